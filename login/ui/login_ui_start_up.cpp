/*
 * Connects the sign-in code to the rest of the program by storing functions in hooks, so the login
 * window, the main window and start-up can call each other without direct links. StartSignIn opens
 * no window itself; the stored functions run later, when start-up hands over or the main window
 * asks.
 */
#include "login/ui/login_ui_start_up.h"

#include <QCoreApplication>

#include "login/login_account_info.h"
#include "login/login_manager.h"
#include "login/login_start_up.h"
#include "login/ui/main_login_form.h"
#include "rtc/rtc_start_up.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_services.h"
#include "shell/startup/hand_over_hooks.h"

namespace {

// Turns a LoginManager registration method into one the main window can use, with the login type
// passed as a plain int. The remover returned by the manager goes back to the caller.
MainWindowServices::Registration AccountRegistration(
    ObserverRemover (LoginManager::*registration)(ThirdPartyLoginObserver)) {
  return [registration](AccountObserver observer) {
    return (LoginManager::GetInstance().*registration)(
        [observer](int code, const std::u16string& message, ThirdPartyLoginType type) {
          observer(code, message, static_cast<int>(type));
        });
  };
}

void FillAccountServices() {
  MainWindowServices& services = GetMainWindowServices();
  services.register_login_result = AccountRegistration(&LoginManager::RegisterLoginResultCallback);
  services.register_logout = AccountRegistration(&LoginManager::RegisterLogoutCallback);
  services.logout_all_clients.Set([] { LoginManager::GetInstance().LogoutAllClients(); });
  // The media engine joins the hub as the signed-in teacher's Agora user.
  services.init_agora_engine.Set([] {
    // Read when the engine is started and not when the hook is set, so the values are those of the
    // account signed in by then.
    const LoginAccountInfo::VendorAccounts vendors = GetLoginAccountInfo().GetVendorAccounts();
    StartAgoraEngine(vendors.agora_user, vendors.agora_signal_key);
  });
}

}  // namespace

void StartSignIn() {
  InstallVendorLoginClients();
  MainLoginForm::SetQuitHandler([] { QCoreApplication::quit(); });
  GetHandOverHooks().show_login_window.Set(&ShowLoginWindow);
  MainLoginForm::SetMainWindowOpener(&ShowMainWindow);
  FillAccountServices();
}
