/*
 * Connects the IM side to the program's start-up, main window, call service and lesson window.
 * FillImSteps puts the SDK's start, its clean-up and the message filter into the start-up plan,
 * while StartImModel only leaves InitImController with the main window services to be run later.
 * That function then installs the adapters, starts the controller and points the call and lesson
 * hooks at the chat controller.
 */
#include "im/model/im_model_start_up.h"

#include "call/call_start_up.h"
#include "call/vexa_invite_manager.h"
#include "foundation/app_config.h"
#include "im/model/chat_controller.h"
#include "im/model/im_controller.h"
#include "im/model/im_user_context.h"
#include "im/model/user_cache_adapter.h"
#include "im/model/voice_adapter.h"
#include "im/service/manager/msg_filter_manager.h"
#include "im/service/manager/nim_init_manager.h"
#include "im/service/manager/user_cache.h"
#include "lesson/window/lesson_window_ports.h"
#include "rtc/rtc_start_up.h"
#include "shell/main_window/main_window_services.h"
#include "shell/startup/start_up_plan.h"

namespace {

ImControllerHooks ControllerHooks() {
  ImControllerHooks hooks;
  // Each hook fetches its target when it is called, not when it is built, so a main window service
  // replaced later is still reached.
  hooks.start_call = [](const One2OneCallInfo& call) {
    VexaInviteManager::GetInstance()->StartCalling(call);
  };
  hooks.show_trial_guide = [](const MyStudentInfo& student) {
    GetMainWindowServices().show_trial_guide.Run(student);
  };
  hooks.show_student_homepage = [](int64_t user_id, const std::string& accid) {
    GetMainWindowServices().show_student_homepage.Run(user_id, accid);
  };
  return hooks;
}

// The chat sends the call record from now on; before the IM side starts the
// call start-up's stand-in only logs it.
void FillCallRecordHook() {
  GetCallHooks().sendCallRecord = [](const std::string& peer, const std::string& attachment,
                                     const std::string& body) {
    // The hook delivers the attachment before the body, but SendCustomMessage takes the body
    // first, so the two change places here. Both are strings, so the compiler would not notice a
    // mix-up.
    ChatController::GetInstance()->SendCustomMessage(peer, body, attachment);
  };
}

// The lesson window's end-of-lesson message travels as a custom IM message.
void FillLessonMessagePort() {
  GetLessonWindowPorts().send_custom_message =
      [](const std::string& receiver, const std::string& body, const std::string& attachment) {
        ChatController::GetInstance()->SendCustomMessage(receiver, body, attachment);
      };
}

void InitImController() {
  // Static, because the access points below are given plain pointers to these adapters and go on
  // using them after this function returns.
  static UserCacheAdapter user_cache;
  static VoiceAdapter voice;
  UserCacheAccess::Install(&user_cache);
  ImUserContext::GetInstance()->SetVoice(&voice);
  ChatController::GetInstance()->SetVoice(&voice);
  ImController* controller = ImController::GetInstance();
  // The adapters and hooks are in place before Init starts the listener, so the first request
  // already finds them.
  controller->SetHooks(ControllerHooks());
  controller->Init();
  // Has to follow Init, which gives the user context the path read here.
  UserCache::GetInstance()->SetPeerInfoPath(ImUserContext::GetInstance()->GetPeerInfoPath());
  FillCallRecordHook();
  FillLessonMessagePort();
}

}  // namespace

void FillImSteps(StartUpPlan& plan, const AppConfigFile::Values& values) {
  // The values are captured by copy because the step runs after this function has returned, when
  // the caller's reference may no longer be valid.
  plan.Set(StartUpStep::kImSdk, [values] {
    nim::SDKConfig sdk;
    sdk.hub_address = values.hub_address;
    sdk.ca_file = values.ca_file;
    sdk.db_encrypt_key = values.local_db_key;
    // The configuration is handed over before InitSdk, which starts the SDK.
    NimInitManager::GetInstance()->SetSdkConfig(sdk);
    NimInitManager::GetInstance()->InitSdk(AppConfig::GetAppKey("NIM_APPKEY"), "Vexalore");
    InstallNimChatChannelRooms();
  });
  plan.Set(ShutDownStep::kImSdk, [] { NimInitManager::GetInstance()->CleanupSdk(); });
  plan.Set(StartUpStep::kImMessageFilter,
           [] { MsgFilterManager::GetInstance()->AddFilterAccount("vexa@vexa_admin"); });
}

// Stores the function without calling it, so no controller or adapter is created at this point.
void StartImModel() { GetMainWindowServices().init_im_controller.Set(&InitImController); }
