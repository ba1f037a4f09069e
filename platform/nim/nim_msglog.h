/*
 * Declares the calls that read, mark, delete and add entries in the message log, along with the
 * callback types that carry their results. The functions are static and keep no state in the
 * class. A request's bool tells only whether it was accepted and passed on; the outcome comes
 * later as the callback's code. Status changes are reported through a separately registered
 * callback.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/nim/nim_msg_def.h"

namespace nim {

// The message log: history pages, read marks and status changes.
class MsgLog {
public:
  using QueryMsgCallback = std::function<void(int code, const std::string& id, int to_type,
                                              const QueryMsglogResult& result)>;
  using BatchStatusReadCallback = std::function<void(int code, const std::string& id, int to_type)>;
  using BatchStatusDeleteCallback =
      std::function<void(int code, const std::string& id, int to_type)>;
  using WriteMsglogCallback = std::function<void(int code, const std::string& msg_id)>;
  using MessageStatusChangedCallback = std::function<void(const MessageStatusChangedResult&)>;

  // False, and no reply, for an empty session id or a limit below 1.
  static bool QueryMsgAsync(const std::string& id, int to_type, int limit, int64_t anchor_time,
                            const QueryMsgCallback& callback,
                            const std::string& json_extension = "");
  // Has the same checks as QueryMsgAsync and shares its callback type. The time range and
  // end_msg_id are not compared or checked.
  static bool QueryMsgOnlineAsync(const std::string& id, int to_type, int limit, int64_t from_time,
                                  int64_t end_time, int64_t end_msg_id, bool reverse,
                                  bool need_save_to_local, const QueryMsgCallback& callback,
                                  const std::string& json_extension = "");
  // False for an empty session id, with no reply. The callback gets back the id and to_type of the
  // call.
  static bool BatchStatusReadAsync(const std::string& id, int to_type,
                                   const BatchStatusReadCallback& callback,
                                   const std::string& json_extension = "");
  // Deletes the session's messages from the local log.
  static bool BatchStatusDeleteAsync(const std::string& id, int to_type,
                                     const BatchStatusDeleteCallback& callback,
                                     const std::string& json_extension = "");
  // False for an empty account_id. The id sent with the entry is message.client_msg_id; msg_id
  // only comes back in the callback, so set both to the same value if they must agree.
  static bool WriteMsglogOnlyAsync(const std::string& account_id, int to_type,
                                   const std::string& msg_id, const IMMessage& message,
                                   bool need_update_session, const WriteMsglogCallback& callback,
                                   const std::string& json_extension = "");
  // One report can hold changes for several messages, each with its own talk_id, time and status.
  static void RegMessageStatusChangedCb(const MessageStatusChangedCallback& callback,
                                        const std::string& json_extension = "");
};

}  // namespace nim
