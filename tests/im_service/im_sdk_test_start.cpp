#include "im_sdk_test_start.h"

#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "im/service/callback/login_callback.h"
#include "im/service/callback/session_callback.h"
#include "im/service/callback/team_callback.h"
#include "im/service/manager/rts_manager.h"
#include "platform/nim/nim_callback_poster.h"
#include "platform/nim/nim_msglog.h"
#include "platform/nim/nim_nos.h"
#include "platform/nim/nim_rts.h"
#include "platform/nim/nim_sdk_library.h"
#include "platform/nim/nim_system_msg.h"
#include "platform/nim/nim_talk.h"
#include "platform/nim/nim_team.h"

namespace {

void RegisterRtsEvents() {
  using nim_comp::RtsManager;
  nim::Rts::SetStartNotifyCb(
      [](const std::string& id, int type, const std::string& uid, const std::string& extension) {
        RtsManager::GetInstance()->OnStartNotify(id, type, uid, extension);
      });
  nim::Rts::SetAckNotifyCb(
      [](const std::string& id, int type, bool accept, const std::string& uid) {
        RtsManager::GetInstance()->OnAckNotify(id, type, accept, uid);
      });
  nim::Rts::SetSyncAckNotifyCb(
      [](const std::string& id, int type, bool accept, const std::string& uid) {
        RtsManager::GetInstance()->OnSyncAckNotify(id, type, accept, uid);
      });
  nim::Rts::SetConnectNotifyCb(
      [](const std::string& id, int type, int code, const std::string& json) {
        RtsManager::GetInstance()->OnConnectNotify(id, type, code, json);
      });
  nim::Rts::SetMemberChangeCb(
      [](const std::string& id, int type, const std::string& uid, int change) {
        RtsManager::GetInstance()->OnMemberChange(id, type, uid, change);
      });
  nim::Rts::SetHangupNotifyCb([](const std::string& id, const std::string& uid) {
    RtsManager::GetInstance()->OnHangupNotify(id, uid);
  });
  nim::Rts::SetControlNotifyCb(
      [](const std::string& id, const std::string& info, const std::string& uid) {
        RtsManager::GetInstance()->OnControlNotify(id, info, uid);
      });
  nim::Rts::SetRecDataCb(
      [](const std::string& id, int type, const std::string& uid, const std::string& data) {
        RtsManager::GetInstance()->OnRecData(id, type, uid, data);
      });
}

void WriteSdkLog(int level, const std::string& pattern, const std::vector<std::string>& values) {
  LogLine line(__FILE__, __LINE__);
  line.SetLevel(level).Pattern(UTF8ToUTF16(pattern));
  for (const std::string& value : values) {
    line.AppendString(value);
  }
}

}  // namespace

bool StartImSdkForTest(const nim::SDKConfig& config) {
  nim::SetCallbackPoster(
      [](std::function<void()> callback) { PostTask(kThreadUiHelper, std::move(callback)); });
  nim::SdkLibrary::SetLogHook(&WriteSdkLog);
  if (!nim::Client::Init(kTestAppKey, "Vexalore", "", config)) {
    return false;
  }
  nim::Client::RegReloginCb(&nim_comp::OnReLoginCallback);
  nim::Client::RegKickoutCb(&nim_comp::OnKickoutCallback);
  nim::Client::RegDisconnectCb(&nim_comp::OnDisconnectCallback);
  nim::Client::RegMultispotLoginCb(&nim_comp::OnMultispotLoginCallback);
  nim::Client::RegKickOtherClientCb(&nim_comp::OnKickoutOtherClientCallback);
  nim::Talk::RegSendMsgCb(&nim_comp::OnSendMsgAckCallback);
  nim::Talk::RegReceiveCb(&nim_comp::OnReceiveMsgCallback);
  nim::Talk::RegReceiveMessagesCb(&nim_comp::OnReceiveMsgsCallback);
  nim::SystemMsg::RegSendCustomSysmsgCb(&nim_comp::OnSendCustomSysmsgCallback);
  nim::MsgLog::RegMessageStatusChangedCb(&nim_comp::OnMsgStatusChangedCallback);
  nim::Team::RegTeamEventCb(&nim_comp::TeamCallback::OnTeamEvent);
  nim::SystemMsg::RegSysmsgCb(&nim_comp::TeamCallback::OnReceiveSysMsg);
  nim::NOS::RegDownloadCb(&nim_comp::OnDownloadCallback);
  RegisterRtsEvents();
  return true;
}

void StopImSdkForTest() {
  nim::Client::Cleanup();
  nim::SdkLibrary::SetLogHook(nullptr);
  nim::SetCallbackPoster(nullptr);
}
