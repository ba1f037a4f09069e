/*
 * Binds the shell's work to the steps of a StartUpPlan. FillSteps mostly stores functions that the
 * plan runs later, in the plan's own order and not in the order they are set here; the restart and
 * quit services are filled at once. Many of the stored functions use this object's members, so it
 * must outlive both RunStartUp and RunShutDown.
 */
#include "shell/startup/shell_start_up.h"

#include <QCoreApplication>

#include "foundation/app_resources.h"
#include "foundation/cache_cleaner.h"
#include "foundation/constants.h"
#include "foundation/file_util.h"
#include "foundation/global_setting.h"
#include "foundation/literal_text.h"
#include "foundation/system_report.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/primary_screen_size.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/style_sheet.h"
#include "platform/cef/cef_host_policy.h"
#include "platform/cef/cef_manager.h"
#include "shell/main_window/main_window_services.h"
#include "shell/startup/crash_restart.h"
#include "shell/startup/meta_type_list.h"
#include "shell/startup/service_start_up.h"
#include "shell/startup/session_restart.h"
#include "shell/startup/start_up_plan.h"
#include "shell/startup/start_up_window.h"
#include "shell/startup/transfer_start_up.h"
#include "shell/startup/translation_start_up.h"
#include "ui_kit/cef_data_cache.h"
#include "ui_kit/service_host_policy.h"
#include "ui_kit/window_placement.h"
#include "ui_kit/window_title_fallback.h"

namespace {

constexpr char16_t kAppFolderName[] = u"Vexalore";
constexpr int kTeacherClient = 1;
constexpr char kSplashImage[] = "res/images/image_common/splash.png";
constexpr char kStyleSheetFolder[] = "res/qss/qss_default/";

// The main window quits the program itself; its restarts are the session restart's.
void FillProgramServices() {
  GetMainWindowServices().quit_program.Set([] { QCoreApplication::quit(); });
}

}  // namespace

// Config, path and arguments are copied into members, so the caller's own objects need not last
// until the steps run.
ShellStartUp::ShellStartUp(const AppConfigFile& config, const QString& config_path,
                           const QStringList& arguments)
    : config_(config), config_path_(config_path), arguments_(arguments) {}

// Defined here because the header only declares StartUpWindow, and the unique_ptr needs the full
// type to delete the splash.
ShellStartUp::~ShellStartUp() = default;

void ShellStartUp::FillSteps(StartUpPlan& plan) {
  plan.Set(StartUpStep::kMetaTypes, &RegisterMetaTypes);
  plan.Set(StartUpStep::kAppFolder, [] {
    SetAppFolderName(kAppFolderName);
    // Made once, before the settings and the browser's data land in it; later
    // look-ups of the folder are only paths.
    CreateDirectoryRecursive(GetAppDataDir());
    InitAppResources();
    SetScreenSizeReader(&PrimaryScreenSize);
  });
  plan.Set(StartUpStep::kGlobalSettings,
           [] { GlobalSetting::GetInstance()->Load(kTeacherClient); });
  plan.Set(StartUpStep::kBrowserDataCache,
           [] { CefDataCache::GetInstance()->SetDataDir(GetAppDataDir()); });
  plan.Set(StartUpStep::kTranslation, [] {
    InstallTranslation(QCoreApplication::instance());
    // Called only to create the object, after the translation is installed and before the splash
    // asks for its label text.
    LiteralText::GetInstance();
  });
  FillWindowSteps(plan);
  FillServiceSteps(plan);
  plan.Set(StartUpStep::kCrashDumps, [this] { InstallCrashDumps(arguments_, config_path_); });
  // Runs during FillSteps itself, not as a step, so the restart is in place before the plan
  // starts.
  InstallSessionRestart(config_path_);
  plan.Set(ShutDownStep::kCacheCleaning, [] { CacheCleaner::GetInstance().CleanIfDue(); });
  FillProgramServices();
}

void ShellStartUp::FillWindowSteps(StartUpPlan& plan) {
  plan.Set(StartUpStep::kSplash, [this] {
    InstallWindowTitleFallback();
    InstallWindowPlacement();
    // The path is relative, so it resolves only while the program's folder is the working folder.
    splash_pixmap_ = QPixmap(QString::fromLatin1(kSplashImage));
    splash_ = std::make_unique<StartUpWindow>(splash_pixmap_);
    splash_->ShowPainted();
  });
  plan.Set(StartUpStep::kBrowser, [] {
    SetServiceHostPolicy(&IsConfiguredServiceOrigin);
    CefManager::GetInstance()->Initialize();
  });
  plan.Set(StartUpStep::kStyleSheets,
           [] { LoadStyleSheetFolder(QString::fromLatin1(kStyleSheetFolder)); });
  plan.Set(StartUpStep::kShadowTemplates, &InitShadowEffects);
  // The splash pointer is read when the step runs. While the steps are being filled it is still
  // null, since kSplash creates the window.
  plan.Set(StartUpStep::kHandOver, [this] { HandleCrashRestart(splash_.get(), arguments_); });
  plan.Set(ShutDownStep::kBrowser, [] { CefManager::GetInstance()->CefShutDown(); });
}

// The configuration is read inside the functions, when each step runs.
void ShellStartUp::FillServiceSteps(StartUpPlan& plan) {
  plan.Set(StartUpStep::kApiSettings, [this] { ApplyServiceSettings(config_.GetValues()); });
  plan.Set(StartUpStep::kAppConfig, [this] { config_.ApplyToAppConfig(); });
  plan.Set(StartUpStep::kUserIdentity, &InitCurrentUserId);
  plan.Set(StartUpStep::kTaskThreads, [this] { threads_.StartThreads(kAllTaskThreadsMask); });
  plan.Set(StartUpStep::kTransfers, [this] {
    StartTransfers(config_.GetValues().ca_file, config_.GetValues().upload_host);
  });
  plan.Set(StartUpStep::kServerTime, &StartServerTime);
  plan.Set(StartUpStep::kApiHostCheck,
           [this] { StartEndpointDetection(config_.GetValues().api_cdn_host); });
  plan.Set(ShutDownStep::kApiHostCheck, &StopEndpointDetection);
  // Stops the threads that kTaskThreads started, after the endpoint check has ended and before the
  // HTTP client stops.
  plan.Set(ShutDownStep::kTaskThreads, [this] { threads_.Stop(); });
  plan.Set(ShutDownStep::kHttpClient, &StopHttpClient);
  plan.Set(ShutDownStep::kTransfers, &StopTransfers);
}
