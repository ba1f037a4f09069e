/*
 * Leads from a student record to an open chat, by way of the service when the record has no
 * session id. A known id goes straight to SlotOpenChat; otherwise an asynchronous post is sent,
 * and its answer leaves through one of two signals that the constructor ties to this object's own
 * slots. The open slot builds a new P2P session and passes it on through TransferStation.
 */
#include "im/model/start_chat_manager.h"

#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api_caller.h"
#include "shell/navigation/transfer_station.h"
#include "shell/startup/meta_type_list.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kPageMessages = 2;
constexpr int kMessageBoxSeconds = 3;

}  // namespace

StartChatManager* StartChatManager::GetInstance() {
  static StartChatManager instance;
  return &instance;
}

StartChatManager::StartChatManager() {
  // Qt can queue a signal to another thread only when its argument types are registered.
  RegisterMetaTypes();
  connect(this, &StartChatManager::SignalShowErrorMessage, this,
          &StartChatManager::SlotShowErrorMessage);
  connect(this, &StartChatManager::SignalOpenChat, this, &StartChatManager::SlotOpenChat);
}

std::string StartChatManager::StartChatPath(int64_t peer_user_id) {
  // User id 42 gives "/v3/common/start-chat/42".
  return "/v3/common/start-chat/" + std::to_string(peer_user_id);
}

void StartChatManager::StartChat(const BaseSessionInfo& record) {
  // With a session id at hand no request is needed, and the slot runs within this call.
  if (!record.GetSessionId().empty()) {
    SlotOpenChat(record.GetSessionId());
    return;
  }
  const int64_t uid = record.GetPeerUserId();
  // Each answer carries what it needs, so two quick requests never mix.
  ApiParams params;
  ApiCaller().AsyncPost(
      StartChatPath(uid), params, ToWeakCallback([this, uid](const ApiResult& result) {
        if (result.code != 0) {
          LOG_LINE(LV_ERR, u"StartChatManager::StartChat failed,uid: {0} ,code: {1}")
              .AppendInt64(uid)
              .AppendInt64(result.code);
          emit SignalShowErrorMessage(UTF8ToUTF16(result.msg));
          return;
        }
        emit SignalOpenChat(result.parsed ? result.GetDataString("peerAccid") : std::string());
      }),
      false);
}

void StartChatManager::SlotShowErrorMessage(std::u16string message) {
  ShowTimedMsgBox(message, u"提示", kMessageBoxSeconds);
}

void StartChatManager::SlotOpenChat(std::string accid) {
  auto* session = new BaseSessionInfo();
  session->session_type = kSessionTypeP2P;
  session->session_id = accid;
  emit TransferStation::GetInstance()->SignalSwitchWidget(kPageMessages, 0, session);
}
