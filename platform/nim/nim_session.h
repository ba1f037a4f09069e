/*
 * Declares the requests on recent sessions: one that fetches the list and three that change a
 * single session. Answers arrive later through the callback passed with the request, and an empty
 * callback sends the request without asking for an answer.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/nim/nim_session_def.h"

namespace nim {

// Recent sessions.
class Session {
public:
  using QueryChangedCallback = std::function<void(int unread_count, const SessionDataList&)>;
  using ChangedCallback =
      std::function<void(int code, const SessionData& session, int total_unread_counts)>;

  // Has no return value because there is no id to reject; unread_count repeats the list's own
  // unread_count field.
  static void QueryAllRecentSessionAsync(const QueryChangedCallback& callback,
                                         const std::string& json_extension = "");
  // These return false, and no reply follows, for an empty session id.
  static bool DeleteRecentSession(int to_type, const std::string& id,
                                  const ChangedCallback& callback,
                                  const std::string& json_extension = "");
  static bool SetSessionTop(int to_type, const std::string& id, bool top,
                            const ChangedCallback& callback,
                            const std::string& json_extension = "");
  static bool SetUnreadCountZeroAsync(int to_type, const std::string& id,
                                      const ChangedCallback& callback,
                                      const std::string& json_extension = "");
};

}  // namespace nim
