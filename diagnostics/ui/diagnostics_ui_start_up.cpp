#include "diagnostics/ui/diagnostics_ui_start_up.h"

#include "diagnostics/diagnostics_start_up.h"
#include "diagnostics/log/log_process_client_controller.h"
#include "diagnostics/ui/crash_form_ex.h"
#include "diagnostics/ui/update_form_ex.h"
#include "diagnostics/update/update_manager.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "shell/startup/hand_over_hooks.h"
#include "shell/startup/start_up_plan.h"

namespace {

void CheckUpdate(const HandOverHooks::UpdateCheckDone& done) {
  UpdateManager::GetInstance().CheckUpdate(
      [done](bool newer, UpdateInfo info) { done(newer, info); });
}

void ShowCrashReport(const CrashReport& report) {
  SendLoginInfoToLogProcess(UTF16ToUTF8(report.user_id));
  ShowCrashForm(report.error_code, report.dump_path, report.user_id, nullptr);
  LogProcessClientController::GetInstance()->SendUploadFile(report.dump_path);
}

}  // namespace

void FillDiagnosticsSteps(StartUpPlan& plan, const std::u16string& config_file) {
  plan.Set(StartUpStep::kLogUpload,
           [config_file] { StartDiagnostics(GetNimDataDir(), config_file); });
  HandOverHooks& hooks = GetHandOverHooks();
  hooks.check_update.Set(&CheckUpdate);
  hooks.show_update_window.Set(
      [] { ShowUpdateForm(UpdateManager::GetInstance().GetUpdateInfo(), nullptr); });
  hooks.show_crash_report.Set(&ShowCrashReport);
}
