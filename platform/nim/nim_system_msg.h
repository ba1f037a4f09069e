#pragma once

#include <functional>
#include <string>

#include "platform/nim/nim_msg_def.h"
#include "platform/nim/nim_sysmsg_def.h"

namespace nim {

// System messages: received ones and the acknowledgements of custom notifications.
class SystemMsg {
public:
  using ReceiveSysmsgCallback = std::function<void(const SysMessage&)>;
  using SendCustomSysmsgCallback = std::function<void(const SendMessageArc&)>;

  static void RegSysmsgCb(const ReceiveSysmsgCallback& callback,
                          const std::string& json_extension = "");
  static void RegSendCustomSysmsgCb(const SendCustomSysmsgCallback& callback,
                                    const std::string& json_extension = "");
  // A custom notification (a system message as JSON text); its acknowledgement
  // goes to the RegSendCustomSysmsgCb registration.
  static void SendCustomNotificationMsg(const std::string& json_msg,
                                        const std::string& json_extension = "");
};

}  // namespace nim
