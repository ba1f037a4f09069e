#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/nim/nim_msg_def.h"

namespace nim {

// Sending and receiving messages.
class Talk {
public:
  using FileUpPrgCallback = std::function<void(int64_t uploaded_size, int64_t file_size)>;
  using SendMsgAckCallback = std::function<void(const SendMessageArc&)>;
  using ReceiveMsgCallback = std::function<void(const IMMessage&)>;
  using ReceiveMsgsCallback = std::function<void(const std::vector<IMMessage>&)>;
  using RecallMsgCallback = std::function<void(int code)>;

  // The acknowledgement comes to the callback of RegSendMsgCb. A picture, voice
  // message or file is uploaded first; progress (may be empty) hears how far.
  static void SendMsg(const std::string& json_msg, const std::string& json_extension = "",
                      const FileUpPrgCallback& progress = nullptr);
  static void StopSendMsg(const std::string& client_msg_id, int msg_type,
                          const std::string& json_extension = "");
  static void RecallMsg(const IMMessage& message, const std::string& notify,
                        const RecallMsgCallback& callback, const std::string& json_extension = "");

  static void RegSendMsgCb(const SendMsgAckCallback& callback,
                           const std::string& json_extension = "");
  static void RegReceiveCb(const ReceiveMsgCallback& callback,
                           const std::string& json_extension = "");
  static void RegReceiveMessagesCb(const ReceiveMsgsCallback& callback,
                                   const std::string& json_extension = "");
};

}  // namespace nim
