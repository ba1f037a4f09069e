/*
 * Each operation holds the one lock for its whole access to the set, so a mark can be taken only
 * once.
 */
#include "classroom/member_entry_reports.h"

void MemberEntryReports::Expect(const std::string& account) {
  std::lock_guard<std::mutex> hold(lock_);
  waiting_.insert(account);
}

bool MemberEntryReports::Take(const std::string& account) {
  std::lock_guard<std::mutex> hold(lock_);
  return waiting_.erase(account) > 0;
}

void MemberEntryReports::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  waiting_.clear();
}
