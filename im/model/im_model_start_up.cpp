#include "im/model/im_model_start_up.h"

#include "call/call_start_up.h"
#include "call/vexa_invite_manager.h"
#include "im/model/chat_controller.h"
#include "im/model/im_controller.h"
#include "im/model/im_user_context.h"
#include "im/model/user_cache_adapter.h"
#include "im/model/voice_adapter.h"
#include "im/service/manager/user_cache.h"
#include "shell/main_window/main_window_services.h"

namespace {

ImControllerHooks ControllerHooks() {
  ImControllerHooks hooks;
  hooks.start_call = [](const One2OneCallInfo& call) {
    VexaInviteManager::GetInstance()->StartCalling(call);
  };
  return hooks;
}

// The chat sends the call record from now on; before the IM side starts the
// call start-up's stand-in only logs it.
void FillCallRecordHook() {
  GetCallHooks().sendCallRecord = [](const std::string& peer, const std::string& attachment,
                                     const std::string& body) {
    ChatController::GetInstance()->SendCustomMessage(peer, body, attachment);
  };
}

void InitImController() {
  static UserCacheAdapter user_cache;
  static VoiceAdapter voice;
  UserCacheAccess::Install(&user_cache);
  ImUserContext::GetInstance()->SetVoice(&voice);
  ChatController::GetInstance()->SetVoice(&voice);
  ImController* controller = ImController::GetInstance();
  controller->SetHooks(ControllerHooks());
  controller->Init();
  UserCache::GetInstance()->SetPeerInfoPath(ImUserContext::GetInstance()->GetPeerInfoPath());
  FillCallRecordHook();
}

}  // namespace

void StartImModel() { GetMainWindowServices().init_im_controller.Set(&InitImController); }
