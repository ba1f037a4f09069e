/*
 * Connects the diagnostics functions to the program's start-up plan, hand-over hooks and
 * main-window services. FillDiagnosticsSteps only stores callables; the update check, crash
 * report, log report and feedback window run when their hook is called. The crash and log reports
 * both go through the log process client.
 */
#include "diagnostics/ui/diagnostics_ui_start_up.h"

#include "diagnostics/diagnostics_start_up.h"
#include "diagnostics/log/log_process_client_controller.h"
#include "diagnostics/ui/crash_form_ex.h"
#include "diagnostics/ui/feedback_form_ex.h"
#include "diagnostics/ui/update_form_ex.h"
#include "diagnostics/update/update_manager.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "service/api_caller.h"
#include "service/current_user_info.h"
#include "shell/main_window/main_window_services.h"
#include "shell/startup/hand_over_hooks.h"
#include "shell/startup/start_up_plan.h"

namespace {

void CheckUpdate(const HandOverHooks::UpdateCheckDone& done) {
  UpdateManager::GetInstance().CheckUpdate(
      [done](bool newer, UpdateInfo info) { done(newer, info); });
}

void ShowCrashReport(const CrashReport& report) {
  // The login goes first because the log process puts the user id it knows at that moment into its
  // report of the file.
  SendLoginInfoToLogProcess(UTF16ToUTF8(report.user_id));
  ShowCrashForm(report.error_code, report.dump_path, report.user_id, nullptr);
  LogProcessClientController::GetInstance()->SendUploadFile(report.dump_path);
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

}  // namespace

void FillDiagnosticsSteps(StartUpPlan& plan, const std::u16string& config_file) {
  // config_file is copied into the step, as the reference may be gone by the time the plan runs.
  plan.Set(StartUpStep::kLogUpload,
           [config_file] { StartDiagnostics(GetNimDataDir(), config_file); });
  HandOverHooks& hooks = GetHandOverHooks();
  hooks.check_update.Set(&CheckUpdate);
  // The update information is read when the window is requested, not when the hook is set.
  hooks.show_update_window.Set(
      [] { ShowUpdateForm(UpdateManager::GetInstance().GetUpdateInfo(), nullptr); });
  hooks.show_crash_report.Set(&ShowCrashReport);
  MainWindowServices& services = GetMainWindowServices();
  services.init_log_report.Set(&InitLogReport);
  services.show_feedback.Set([] { ShowFeedbackForm(); });
}
