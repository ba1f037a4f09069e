/*
 * Connects system-message events to typed callbacks and sends custom notifications. Both
 * registrations wrap the callback with ReadInto, so registering an empty one replaces the earlier
 * callback with nothing.
 */
#include "platform/nim/nim_system_msg.h"

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"

namespace nim {

void SystemMsg::RegSysmsgCb(const ReceiveSysmsgCallback& callback,
                            const std::string& json_extension) {
  SdkCall::Register("nim_sysmsg_reg_sysmsg_cb", json_extension,
                    ReadInto(callback, [](int code, const Json::Value& json) {
                      return std::make_tuple(SysMessage::FromJson(code, json));
                    }));
}

void SystemMsg::RegSendCustomSysmsgCb(const SendCustomSysmsgCallback& callback,
                                      const std::string& json_extension) {
  SdkCall::Register("nim_sysmsg_reg_custom_notification_ack_cb", json_extension,
                    ReadInto(callback, [](int code, const Json::Value& json) {
                      return std::make_tuple(SendMessageArc::FromJson(code, json));
                    }));
}

void SystemMsg::SendCustomNotificationMsg(const std::string& json_msg,
                                          const std::string& json_extension) {
  Json::Value params(Json::objectValue);
  // Parsed first so that the message is nested as an object; assigning the text itself would send
  // a quoted string.
  params["sysmsg"] = ReadJsonObject(json_msg);
  // No callback here, so the SDK gets a null one for this call.
  SdkCall::Operation("nim_sysmsg_send_custom_notification", params, json_extension, nullptr);
}

}  // namespace nim
