/*
 * Orders session records and builds team titles. The set made here sorts through the comparison
 * operator, so a change to its keys also changes which records the set keeps apart.
 */
#include "im/model/base_session_info.h"

#include <tuple>

bool BaseSessionInfo::operator<(const BaseSessionInfo& other) const {
  // Larger pinned, time and unread count come first, hence the swapped sides.
  return std::tie(other.pinned, other.last_message_time, other.unread_count, session_id) <
         std::tie(pinned, last_message_time, unread_count, other.session_id);
}

SessionInfoSet OrderSessions(const SessionInfoMap& sessions) {
  SessionInfoSet ordered;
  for (const auto& entry : sessions) {
    ordered.insert(entry.second);
  }
  return ordered;
}

std::u16string BaseSessionInfo::TeamTitle() const {
  const std::string count = std::to_string(member_count);
  // The count is plain ASCII digits, so widening it char by char is exact: "Math" with 12 members
  // gives "Math(12)".
  return name + u"(" + std::u16string(count.begin(), count.end()) + u")";
}
