/*
 * Brings the IM SDK up and takes it down again. InitSdk first installs the route by which SDK
 * callbacks leave the SDK's thread, then the log hook, then starts the client and the chat rooms,
 * and finally binds the SDK's events to the nim_comp callback functions. CleanupSdk stops the
 * modules before it removes the hook and the route. The configuration is read when InitSdk runs,
 * so SetSdkConfig has no effect on a client already started.
 */
#include "im/service/manager/nim_init_manager.h"

#include "foundation/ordered_hand_off.h"
#include "foundation/task_thread_ids.h"
#include "im/service/callback/doc_trans_callback.h"
#include "im/service/callback/login_callback.h"
#include "im/service/callback/rts_callback.h"
#include "im/service/callback/sdk_log_callback.h"
#include "im/service/callback/session_callback.h"
#include "im/service/callback/team_callback.h"
#include "im/service/callback/vchat_callback.h"
#include "im/service/manager/chatroom_manager.h"
#include "im/service/manager/vchat_manager.h"
#include "im/service/video/media_camera_device.h"
#include "platform/nim/nim_audio.h"
#include "platform/nim/nim_callback_poster.h"
#include "platform/nim/nim_chatroom.h"
#include "platform/nim/nim_doc_trans.h"
#include "platform/nim/nim_http.h"
#include "platform/nim/nim_msglog.h"
#include "platform/nim/nim_nos.h"
#include "platform/nim/nim_rts.h"
#include "platform/nim/nim_sdk_library.h"
#include "platform/nim/nim_system_msg.h"
#include "platform/nim/nim_talk.h"
#include "platform/nim/nim_team.h"
#include "platform/nim/nim_vchat.h"

namespace {

// The SDK's results and notifications, in the SDK's order; outlives every callback,
// also those that come while the process exits.
OrderedHandOff& CallbackHandOff() {
  // Allocated with new and not deleted, so no static destructor can tear the queue down during
  // exit while a callback is still being posted.
  static OrderedHandOff* hand_off = new OrderedHandOff(kThreadUiHelper);
  return *hand_off;
}

// The real-time session events are bound in one place. An event left out here would not reach
// RtsManager or the handlers registered there.
void RegisterRtsEvents() {
  nim::Rts::SetStartNotifyCb(&nim_comp::OnRtsStartNotify);
  nim::Rts::SetAckNotifyCb(&nim_comp::OnRtsAckNotify);
  nim::Rts::SetSyncAckNotifyCb(&nim_comp::OnRtsSyncAckNotify);
  nim::Rts::SetConnectNotifyCb(&nim_comp::OnRtsConnectNotify);
  nim::Rts::SetMemberChangeCb(&nim_comp::OnRtsMemberChange);
  nim::Rts::SetHangupNotifyCb(&nim_comp::OnRtsHangupNotify);
  nim::Rts::SetControlNotifyCb(&nim_comp::OnRtsControlNotify);
  nim::Rts::SetRecDataCb(&nim_comp::OnRtsRecData);
}

}  // namespace

NimInitManager* NimInitManager::GetInstance() {
  static NimInitManager instance;
  return &instance;
}

bool NimInitManager::InitSdk(std::string app_key, std::string app_data_dir) {
  // Must come before the client starts, so that the first callbacks already find their route. The
  // first function queues a callback behind those waiting; the second may run it at once on the
  // calling thread when nothing before it waits, which keeps the SDK's order in both cases.
  nim::SetCallbackPoster(
      [](std::function<void()> callback) { CallbackHandOff().Post(std::move(callback)); },
      [](std::function<void()> callback) { CallbackHandOff().RunOrPost(std::move(callback)); });
  // Set ahead of Client::Init so that the log lines of the start itself are caught.
  nim::SdkLibrary::SetLogHook(&nim_comp::OnSdkLog);
  // The outcome is kept rather than tested: the chat rooms and the registrations below go ahead
  // even when this is false, and the caller decides what a failed start means.
  const bool started = nim::Client::Init(app_key, app_data_dir, "", config_);
  nim_chatroom::ChatRoom::Init("");
  RegisterGlobalCallbacks();
  return started;
}

void NimInitManager::RegisterGlobalCallbacks() {
  nim::VChat::Init("");
  // The camera is attached after VChat::Init, so the voice and video module is set up before it is
  // given a device.
  nim::VChat::SetCamera(nim_comp::MediaCameraDevice::Instance()->Camera());
  // The HTTP tools are built into the program, so they are always loaded; a
  // second start (the transfers start them too) leaves them running as they are.
  nim_http_init();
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
  nim_comp::RegisterVChatCallbacks();
  RegisterRtsEvents();
  nim::DocTrans::RegNotifyCb(&nim_comp::OnDocTransNotify);
  nim_comp::ChatroomManager::GetInstance()->RegisterSdkCallbacks();
}

void NimInitManager::CleanupSdk() {
  // The audio level callback is dropped before the audio and call modules go down, so no level
  // report is delivered to its receiver during the shutdown.
  nim_comp::VChatManager::GetInstance()->SetAudioLevelCallback(nullptr);
  nim_audio::Audio::Cleanup();
  nim::VChat::Cleanup("");
  nim::Client::Cleanup();
  // The hook and the poster go last: the clean-up calls above can still log or deliver callbacks,
  // and those need both in place.
  nim::SdkLibrary::SetLogHook(nullptr);
  nim::SetCallbackPoster(nullptr);
}
