#pragma once

#include <mutex>
#include <set>
#include <string>

// Entered accounts that still owe the service their one enter-room report:
// marked by the account's entry notification, taken by the first member-query
// result that holds that account. Kept per account, so a query result crossing
// another entry reports the right member. Any thread.
class MemberEntryReports {
public:
  void Expect(const std::string& account);
  // True once per Expect of the account.
  bool Take(const std::string& account);
  void Clear();

private:
  std::mutex lock_;
  std::set<std::string> waiting_;
};
