/*
 * Sends, stops and recalls messages, and registers the callbacks for acknowledgements and incoming
 * messages. Requests are wrapped in a JSON object and go out through SdkCall; the lambdas given to
 * ReadInto unpack the replies into the argument tuples of the typed callbacks.
 */
#include "platform/nim/nim_talk.h"

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"

namespace nim {

void Talk::SendMsg(const std::string& json_msg, const std::string& json_extension,
                   const FileUpPrgCallback& progress) {
  Json::Value params(Json::objectValue);
  params["msg"] = ReadJsonObject(json_msg);
  // Written to text here because UploadOperation passes its first argument on unchanged. The
  // result callback is null as the acknowledgement has its own registration. With progress empty
  // too, the SDK gets no callbacks at all; with progress set, the result handler is still passed
  // to free the pair.
  SdkCall::UploadOperation("nim_talk_send_msg", WriteJson(params), json_extension, nullptr,
                           ReadInto(progress, [](int, const Json::Value& json) {
                             return std::make_tuple(GetInt64(json, "uploaded"),
                                                    GetInt64(json, "total"));
                           }));
}

void Talk::StopSendMsg(const std::string& client_msg_id, int msg_type,
                       const std::string& json_extension) {
  Json::Value params(Json::objectValue);
  params["client_msg_id"] = client_msg_id;
  params["msg_type"] = msg_type;
  // Nothing reports back whether the sending was stopped.
  SdkCall::Operation("nim_talk_stop_send_msg", params, json_extension, nullptr);
}

void Talk::RecallMsg(const IMMessage& message, const std::string& notify,
                     const RecallMsgCallback& callback, const std::string& json_extension) {
  Json::Value params(Json::objectValue);
  params["msg"] = message.ToJsonValue();
  params["notify"] = notify;
  SdkCall::Operation("nim_talk_recall_msg", params, json_extension,
                     ReadInto(callback, [](int code, const Json::Value& json) {
                       // Prefers the code inside the answer, with the SDK's own as the fallback.
                       return std::make_tuple(GetInt(json, "code", code));
                     }));
}

void Talk::RegSendMsgCb(const SendMsgAckCallback& callback, const std::string& json_extension) {
  SdkCall::Register("nim_talk_reg_ack_cb", json_extension,
                    ReadInto(callback, [](int code, const Json::Value& json) {
                      return std::make_tuple(SendMessageArc::FromJson(code, json));
                    }));
}

void Talk::RegReceiveCb(const ReceiveMsgCallback& callback, const std::string& json_extension) {
  SdkCall::Register("nim_talk_reg_receive_cb", json_extension,
                    ReadInto(callback, [](int, const Json::Value& json) {
                      return std::make_tuple(IMMessage::FromNotification(json));
                    }));
}

void Talk::RegReceiveMessagesCb(const ReceiveMsgsCallback& callback,
                                const std::string& json_extension) {
  // Registered under another name than RegReceiveCb, so it has a slot of its own and neither
  // replaces the other's callback. Here one notification carries a whole vector of messages.
  SdkCall::Register("nim_talk_reg_receive_msgs_cb", json_extension,
                    ReadInto(callback, [](int, const Json::Value& json) {
                      return std::make_tuple(MessagesFromJson(json));
                    }));
}

}  // namespace nim
