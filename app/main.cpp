#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>
#include <thread>

#include "call/call_start_up.h"
#include "diagnostics/log/log_process_client_controller.h"
#include "diagnostics/ui/diagnostics_ui_start_up.h"
#include "diagnostics/ui/feedback_form_ex.h"
#include "foundation/app_config.h"
#include "foundation/app_config_file.h"
#include "foundation/file_util.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "im/model/im_model_start_up.h"
#include "im/service/manager/msg_filter_manager.h"
#include "im/service/manager/nim_init_manager.h"
#include "im/ui/im_ui_start_up.h"
#include "lesson/core/lesson_core_start_up.h"
#include "login/login_account_info.h"
#include "login/login_manager.h"
#include "login/login_start_up.h"
#include "login/ui/main_login_form.h"
#include "platform/agora_signal/i_agora_api.h"
#include "platform/cef/cef_manager.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/rtc_start_up.h"
#include "service/api_caller.h"
#include "service/current_user_info.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_services.h"
#include "shell/startup/hand_over_hooks.h"
#include "shell/startup/shell_start_up.h"
#include "shell/startup/start_up_plan.h"

namespace {

QString ConfigPath(const QApplication& app) {
  QCommandLineParser parser;
  QCommandLineOption config("config", "Configuration file with the service hosts and keys.", "file",
                            QString::fromLatin1(AppConfigFile::kDefaultPath));
  parser.addOption(config);
  parser.addHelpOption();
  // A crash restart adds its own key and value pairs.
  parser.addPositionalArgument("restart", "Key and value pairs of a restart after a crash.");
  parser.process(app);
  return parser.value(config);
}

// The bridge loads right after the splash and learns the application's id and sign
// once server time and the hosts are settled; it is unloaded last.
void FillZegoSteps(StartUpPlan& plan, const AppConfigFile::Values& values) {
  plan.Set(StartUpStep::kZegoBridge, &LoadZegoBridge);
  plan.Set(StartUpStep::kZegoAppInfo, [values] {
    ConfigureZegoBridge(values.zego_app_id, values.zego_app_sign, GetNimDataDir());
  });
  plan.Set(ShutDownStep::kZegoBridge, &UnloadZegoBridge);
}

// The IM SDK meets other parties through the hub the configuration names; the
// administrator's messages go to the windows that asked for them, not the chats.
void FillImSteps(StartUpPlan& plan, const AppConfigFile::Values& values) {
  plan.Set(StartUpStep::kImSdk, [values] {
    nim::SDKConfig sdk;
    sdk.hub_address = values.hub_address;
    sdk.ca_file = values.ca_file;
    sdk.db_encrypt_key = values.local_db_key;
    NimInitManager::GetInstance()->SetSdkConfig(sdk);
    NimInitManager::GetInstance()->InitSdk(AppConfig::GetAppKey("NIM_APPKEY"), "Vexalore");
    InstallNimChatChannelRooms();
  });
  plan.Set(ShutDownStep::kImSdk, [] { NimInitManager::GetInstance()->CleanupSdk(); });
  plan.Set(StartUpStep::kImMessageFilter,
           [] { MsgFilterManager::GetInstance()->AddFilterAccount("vexa@vexa_admin"); });
}

// Signalling reaches other parties through the same hub.
void FillAgoraSteps(StartUpPlan& plan, const AppConfigFile::Values& values) {
  plan.Set(StartUpStep::kAgora, [values] {
    agoraSdkSetHubAddress(values.hub_address.c_str(), values.ca_file.c_str());
    SetAgoraMediaHub(values.hub_address, values.ca_file);
    SetAgoraAppId(AppConfig::GetAppKey("AGORA_APP_ID"));
    std::thread([] { AGLoginManager::GetInstance().Start(); }).detach();
  });
}

// After the splash (and no newer version) the sign-in window opens; closing it
// before a sign-in ends the program.
// From here on a student's call rings.
void FillCallSteps(StartUpPlan& plan) {
  plan.Set(StartUpStep::kCallAndLessonManagers, [] { StartLessonManagers(); StartCalls(); });
}

void FillSignInSteps() {
  InstallVendorLoginClients();
  MainLoginForm::SetQuitHandler([] { QCoreApplication::quit(); });
  GetHandOverHooks().show_login_window.Set(&ShowLoginWindow);
  MainLoginForm::SetMainWindowOpener(&ShowMainWindow);
}

MainWindowServices::Registration AccountRegistration(
    ObserverRemover (LoginManager::*registration)(ThirdPartyLoginObserver)) {
  return [registration](AccountObserver observer) {
    return (LoginManager::GetInstance().*registration)(
        [observer](int code, const std::u16string& message, ThirdPartyLoginType type) {
          observer(code, message, static_cast<int>(type));
        });
  };
}

void InitAgoraEngine() {
  const LoginAccountInfo::VendorAccounts vendors = GetLoginAccountInfo().GetVendorAccounts();
  StartAgoraEngine(AppConfig::GetAppKey("AGORA_APP_ID"), vendors.agora_user,
                   vendors.agora_signal_key, GetNimDataDir() + u"AgoraSDK.log");
}

void InitLogReport() {
  int64_t user_id = 0;
  StringToInt64(CurrentUserInfo::GetInstance().GetUserId(), &user_id);
  LogReportInfo info;
  info.api_path = "/logger/external/";
  info.server_time_api = "/v3/common/ts";
  info.user_id = user_id;
  info.user_agent = ApiCaller::GetUserAgent();
  info.user_type = CurrentUserInfo::GetInstance().GetUserType();
  auto controller = LogProcessClientController::GetInstance();
  controller->InitLogReport(info);
  controller->SendClassOnlineLogDir(user_id, GetClassOnlineLogDir());
  controller->UploadCrashDumps(GetAppDataDir() + u"crash_files/");
}

// What the main window starts and ends in the subsystems that exist so far.
void FillMainWindowServices() {
  MainWindowServices& services = GetMainWindowServices();
  services.init_agora_engine.Set(&InitAgoraEngine);
  services.register_login_result = AccountRegistration(&LoginManager::RegisterLoginResultCallback);
  services.register_logout = AccountRegistration(&LoginManager::RegisterLogoutCallback);
  services.init_log_report.Set(&InitLogReport);
  services.logout_all_clients.Set([] { LoginManager::GetInstance().LogoutAllClients(); });
  services.show_feedback.Set([] { ShowFeedbackForm(); });
  services.quit_program.Set([] { QCoreApplication::quit(); });
}

}  // namespace

// The composition root: each subsystem fills its steps of the one fixed
// start-up and shut-down order, which the plan then runs around the event loop.
int main(int argc, char* argv[]) {
  CefManager::PrepareProcess();
  QApplication app(argc, argv);
  // Only an explicit quit ends the program; closing its windows does not.
  QApplication::setQuitOnLastWindowClosed(false);
  const QString config_path = QDir(QDir::currentPath()).absoluteFilePath(ConfigPath(app));
  // Texts and files beside the program are named relative to its folder.
  QDir::setCurrent(QCoreApplication::applicationDirPath());

  AppConfigFile config;
  if (config.Load(config_path) != AppConfigFile::Status::kOk) {
    std::fprintf(stderr, "vexa-tea: %s\n", config.Error().c_str());
    return 1;
  }
  StartUpPlan& plan = StartUpPlan::GetInstance();
  ShellStartUp shell(config, config_path, QCoreApplication::arguments());
  shell.FillSteps(plan);
  FillDiagnosticsSteps(plan, config_path.toStdU16String());
  FillZegoSteps(plan, config.GetValues());
  FillImSteps(plan, config.GetValues());
  FillAgoraSteps(plan, config.GetValues());
  FillCallSteps(plan);
  FillSignInSteps();
  FillMainWindowServices();
  StartImModel();
  StartImUi();

  plan.RunStartUp();
  LOG_LINE(LV_MSG, u"client started, version {0}").AppendString(PROJECT_VERSION);
  QApplication::exec();
  plan.RunShutDown();
  return 0;
}
