/*
 * Wires the call controller to the login, the call service, the lesson, the ring and the windows.
 * StartCalls fills one shared CallHooks object group by group, then builds the controller, which
 * is handed the address of that same object. Window hooks reach the controller through GetInstance
 * when they run, not when they are filled.
 */
#include "call/call_start_up.h"

#include <QCoreApplication>

#include "call/call_ring_hooks.h"
#include "call/ui/call_window.h"
#include "call/ui/missed_calls_form_ex.h"
#include "call/vendor_call_services.h"
#include "call/vexa_invite_manager.h"
#include "diagnostics/log/log_facade.h"
#include "foundation/log_levels.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/core/lesson_core_start_up.h"
#include "login/login_account_info.h"
#include "login/login_manager.h"
#include "login/third_party_logins.h"
#include "service/api_settings.h"
#include "service/current_user_info.h"
#include "shell/startup/start_up_plan.h"
#include "ui_kit/message_facade.h"

namespace {

// On true neither callback runs, so the caller carries on by itself.
bool EnsureVendorLogin(int type, CallHooks::LoginDone done, CallHooks::LoginFailed failed) {
  BaseThirdPartyLogin* client = GetThirdPartyLogin(type);
  if (!client) {
    return false;
  }
  if (client->IsLogin()) {
    return true;
  }
  LoginManager::GetInstance().LoginByType(
      static_cast<ThirdPartyLoginType>(type), [done](int, const std::u16string&) { done(); },
      [failed](int, const std::u16string& message) { failed(message); });
  return false;
}

// Built afresh from the current user and login records, so a card made after a change of account
// carries the new one.
TeacherCard Teacher() {
  const CurrentUserInfo& user = CurrentUserInfo::GetInstance();
  return TeacherCard{user.GetUserId(), UTF16ToUTF8(user.GetName()), user.GetPortraitUrl(),
                     GetLoginAccountInfo().GetAccid()};
}

void FillServiceHooks(CallHooks& hooks) {
  hooks.startIm = [](const One2OneCallInfo& request, CallApi::StartImCallback callback) {
    // Only the callee and launchFrom are taken from the request; its other fields do not reach the
    // service.
    CallApi::StartIM(request.calleeId, request.launchFrom, 0, std::string(), std::move(callback));
  };
  hooks.channelToken = &CallApi::GetExtImChannelToken;
  hooks.actionIm = &CallApi::ActionIM;
  hooks.ensureVendorLogin = &EnsureVendorLogin;
  // Read when asked, not when filled, because the uid belongs to whoever is logged in then.
  hooks.agoraUid = [] { return static_cast<int32_t>(GetLoginAccountInfo().GetAgoraUid()); };
  hooks.teacher = &Teacher;
  hooks.innerVersion = [] { return ApiSettings::inner_version; };
  hooks.setCallLogFile = [](const std::u16string& name) {
    // Folder and name are joined as they stand, so the separator must already be in one of them.
    LogFacade::GetInstance().SetClassOnlineLogFile(GetClassOnlineLogDir() + name);
  };
  hooks.uploadCallLog = [] { LogFacade::GetInstance().UploadClassOnlineLogAsync(); };
}

// Until the class room and the chat are built, the call record is only logged.
void FillLaterHooks(CallHooks& hooks) {
  hooks.isLessonOpen = [] { return ClassOnlineManager::GetInstance()->IsLessonWindowOpen(); };
  hooks.isClassroomOpen = [] { return false; };
  hooks.openLesson = [](const One2OneCallInfo& info) {
    ClassOnlineManager::GetInstance()->OpenLessonWindow(info);
  };
  hooks.sendCallRecord = [](const std::string& peer, const std::string&, const std::string&) {
    LOG_LINE(LV_INF, u"call record to {0} not sent: no chat yet").AppendString(peer);
  };
}

// The ring's player goes when the application quits, while Qt Multimedia is
// still there; the ring stays and plays nothing from then on.
void FillRingHooks(CallHooks& hooks) {
  // Static because the hooks keep its address and the quit handler uses it without a capture.
  static nim_comp::Ring ring;
  ring.Init();
  // Needs the application object, so this must run after it is built.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                   [] { ring.Destroy(); });
  ConnectRingHooks(&ring, &hooks);
}

void FillWindowHooks(CallHooks& hooks) {
  hooks.showCallWindow = [](const CallWindowInfo& info) {
    ShowCallWindow(info, VexaInviteManager::GetInstance());
  };
  hooks.isCallWindowOpen = [] { return GetCallWindow() != nullptr; };
  hooks.setCallId = [](uint64_t call_id) {
    // The window may have closed before the id arrives; the id is then dropped.
    if (CallWindow* window = GetCallWindow()) {
      window->SetCallId(call_id);
    }
  };
  hooks.showMissedCalls = [](const PeerCallBasicInfo& peer, int64_t time_ms) {
    ShowMissedCallsWindow(peer, time_ms, [](const One2OneCallInfo& request) {
      VexaInviteManager::GetInstance()->StartCalling(request);
    });
  };
  hooks.showTimedBox = &ShowTimedMsgBox;
}

}  // namespace

CallHooks& GetCallHooks() {
  static CallHooks hooks;
  return hooks;
}

// The order matters at exit: statics die in reverse, so the manager goes before the services and
// hooks it was given.
VexaInviteManager* VexaInviteManager::GetInstance() {
  static VendorCallServices services;
  static VexaInviteManager manager(&services, &GetCallHooks());
  return &manager;
}

void StartCalls() {
  CallHooks& hooks = GetCallHooks();
  FillServiceHooks(hooks);
  FillLaterHooks(hooks);
  FillWindowHooks(hooks);
  FillRingHooks(hooks);
  // Called only to build the controller, last, so that it starts with its hooks filled.
  VexaInviteManager::GetInstance();
}

void FillCallSteps(StartUpPlan& plan) {
  // Only registers the work; nothing starts until the plan reaches this step.
  plan.Set(StartUpStep::kCallAndLessonManagers, [] {
    StartLessonManagers();
    StartCalls();
  });
}
