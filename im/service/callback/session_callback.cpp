/*
 * Hands the SDK's message events to the SessionManager singleton by direct calls on the delivering
 * thread. Most pass through unchanged; the acknowledgement of a custom system message is filtered
 * and the download result is reduced to a flag.
 */
#include "im/service/callback/session_callback.h"

#include "foundation/log_line.h"
#include "im/service/manager/session_manager.h"
#include "platform/nim/nim_res_code_def.h"

namespace nim_comp {

void OnSendMsgAckCallback(const nim::SendMessageArc& arc) {
  SessionManager::GetInstance()->OnSendMsgAck(arc);
}

void OnReceiveMsgCallback(const nim::IMMessage& message) {
  SessionManager::GetInstance()->OnReceiveMsg(message);
}

void OnReceiveMsgsCallback(const std::vector<nim::IMMessage>& messages) {
  SessionManager::GetInstance()->OnReceiveMsgs(messages);
}

// Only failures reach the manager, after being logged with the talk id, message id and code; a
// successful send ends here silently.
void OnSendCustomSysmsgCallback(const nim::SendMessageArc& arc) {
  if (arc.rescode == nim::kNIMResSuccess) {
    return;
  }
  LOG_LINE(LV_ERR, u"OnSendCustomSysmsgCallback: id={0} msg_id={1} code={2}")
      .AppendString(arc.talk_id)
      .AppendString(arc.msg_id)
      .AppendInt64(arc.rescode);
  SessionManager::GetInstance()->OnSendCustomSysmsgAck(arc);
}

void OnMsgStatusChangedCallback(const nim::MessageStatusChangedResult& result) {
  SessionManager::GetInstance()->OnMsgStatusChanged(result);
}

// The manager finds the download by res_id alone, and every code other than kNIMResSuccess counts
// as failure.
void OnDownloadCallback(int code, const std::string& /*file_path*/, const std::string& /*call_id*/,
                        const std::string& res_id) {
  SessionManager::GetInstance()->OnDownload(res_id, code == nim::kNIMResSuccess);
}

}  // namespace nim_comp
