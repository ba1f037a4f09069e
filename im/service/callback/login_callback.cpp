/*
 * Turns the SDK's login-state notifications into calls on the login manager. Each handler first
 * writes a log line on the calling thread; those with something to report then go through
 * PostToManager, which moves the call to the UI-helper thread. Login and relogin share one filter
 * and differ only in the flag they pass, while kickout, disconnect and logout become one observer
 * notification told apart by its reason.
 */
#include "im/service/callback/login_callback.h"

#include "foundation/log_line.h"
#include "foundation/task_post.h"
#include "im/service/manager/login_manager.h"
#include "platform/nim/nim_res_code_def.h"

namespace nim_comp {

namespace {

// The weak wrapper ties the queued task to the manager, so the raw pointer inside is not used once
// the manager is gone.
void PostToManager(std::function<void(LoginManager*)> call) {
  LoginManager* manager = LoginManager::GetInstance();
  PostTask(kThreadUiHelper, manager->ToWeakCallback([manager, call] { call(manager); }));
}

// Passes on a failure at any step and the success of the last step.
void PassLoginResult(const nim::LoginRes& login_res, bool relogin) {
  if (login_res.res_code != nim::kNIMResSuccess || login_res.login_step == nim::kLoginStepDone) {
    // Copied out because login_res is only a reference and the task runs after this handler may
    // have returned.
    const int code = login_res.res_code;
    PostToManager(
        [code, relogin](LoginManager* manager) { manager->HandleLoginResult(code, relogin); });
  }
}

void PostLogoutReason(int reason) {
  PostToManager([reason](LoginManager* manager) { manager->NotifyLogoutObservers(reason); });
}

}  // namespace

void OnLoginCallback(const nim::LoginRes& login_res) {
  LOG_LINE(LV_INF, u"OnLoginCallback: {0} - {1}")
      .AppendInt64(login_res.login_step)
      .AppendInt64(login_res.res_code);
  PassLoginResult(login_res, false);
}

void OnReLoginCallback(const nim::LoginRes& login_res) {
  LOG_LINE(LV_INF, u"OnReLoginCallback: {0} - {1}")
      .AppendInt64(login_res.login_step)
      .AppendInt64(login_res.res_code);
  PassLoginResult(login_res, true);
}

void OnKickoutCallback(const nim::KickoutRes& res) {
  LOG_LINE(LV_INF, u"OnKickoutCallback: {0} - {1}")
      .AppendInt64(res.client_type)
      .AppendInt64(res.kick_reason);
  PostLogoutReason(kLogoutReasonKickout);
}

void OnDisconnectCallback() {
  LOG_LINE(LV_INF, u"OnDisconnectCallback");
  PostLogoutReason(kLogoutReasonDisconnect);
}

void OnLogoutCallback(int code) {
  LOG_LINE(LV_INF, u"OnLogoutCallback: {0}").AppendInt64(code);
  LOG_LINE(LV_INF, u"-----logout end-----");
  PostLogoutReason(kLogoutReasonLogout);
}

// Logs only the notify type and the number of other clients; the login manager is not told.
void OnMultispotLoginCallback(const nim::MultiSpotLoginRes& res) {
  LOG_LINE(LV_INF, u"OnMultispotLoginCallback: {0} - {1}")
      .AppendInt64(res.notify_type)
      .AppendInt64(static_cast<int64_t>(res.other_clients.size()));
}

void OnKickoutOtherClientCallback(const nim::KickOtherRes& /*res*/) {}

}  // namespace nim_comp
