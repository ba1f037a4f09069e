/*
 * Prepares the restart after a crash and picks it up in the new instance. InstallCrashDumps gives
 * the crash handler the program, the dump folder and the arguments for the next instance;
 * HandleCrashRestart looks for such arguments among its own and chooses between the update check
 * and the crash report. The last sign-in is read before the report opens.
 */
#include "shell/startup/crash_restart.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/user_folders.h"
#include "platform/os/crash_arguments.h"
#include "platform/os/crash_handler.h"
#include "service/api_settings.h"
#include "service/current_user_info.h"
#include "shell/startup/hand_over_hooks.h"
#include "shell/startup/start_up_window.h"
#include "ui_kit/cef_data_cache.h"

namespace {

constexpr char16_t kCrashFolder[] = u"crash_files/";

struct LastSignIn {
  std::string auth;
  std::string token;
};

// The cache is a file and the credentials are in the secret store: both are
// read on the disk thread.
LastSignIn ReadLastSignIn() {
  CefDataCache* cache = CefDataCache::GetInstance();
  return LastSignIn{cache->GetValue("auth"), cache->GetValue("token")};
}

void ShowCrashReport(const CrashReport& report, const LastSignIn& last) {
  // Restored before the hook runs, so that whatever it opens already finds the credentials in
  // place.
  ApiSettings::SetAuth(last.auth);
  ApiSettings::SetToken(last.token);
  GetHandOverHooks().show_crash_report.Run(report);
}

}  // namespace

void InstallCrashDumps(const QStringList& arguments, const QString& config_path) {
  crash_handler::Settings settings;
  settings.program = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
  settings.dump_folder =
      QFile::encodeName(QString::fromStdU16String(GetAppDataDir() + kCrashFolder)).toStdString();
  settings.retry_time = crash_arguments::NextRetryTime(arguments);
  settings.extra_arguments = {"--config", QFile::encodeName(config_path).toStdString()};
  // Only a warning: the handler is installed either way, with the new count.
  if (!crash_arguments::MayRestart(settings.retry_time)) {
    LOG_LINE(LV_WAR, u"restarted {0} times after crashes, the next crash ends the program")
        .AppendInt64(settings.retry_time);
  }
  crash_handler::Install(settings);
  // Sets an identity with an empty account until sign-in supplies one.
  UpdateCrashIdentity(std::string());
}

void UpdateCrashIdentity(const std::string& account) {
  // The user id is read at this moment, so the current user must be filled in before the call.
  crash_handler::SetIdentity(account, CurrentUserInfo::GetInstance().GetUserId());
}

void HandleCrashRestart(StartUpWindow* splash, const QStringList& arguments) {
  const QString dump_path =
      crash_arguments::FindValue(arguments, QString::fromLatin1(crash_arguments::kAppCrash));
  // The dump path alone decides: without it the start counts as normal, whatever other crash
  // arguments are present.
  if (dump_path.isEmpty()) {
    splash->StartCheckUpdate();
    return;
  }
  LOG_LINE(LV_WAR, u"started after a crash, dump {0}, restart {1}")
      .AppendString(dump_path.toStdString())
      .AppendString(
          crash_arguments::FindValue(arguments, QString::fromLatin1(crash_arguments::kRetryTime))
              .toStdString());
  splash->CloseForCrashReport();
  CrashReport report;
  report.error_code =
      crash_arguments::FindValue(arguments, QString::fromLatin1(crash_arguments::kErrCode));
  report.user_id =
      crash_arguments::FindValue(arguments, QString::fromLatin1(crash_arguments::kUserId))
          .toStdU16String();
  report.dump_path = dump_path.toStdU16String();
  // The report is captured by value because the callback can run after this function has returned.
  const bool posted = PostDiskWork(*splash, &ReadLastSignIn, [report](const LastSignIn& last) {
    ShowCrashReport(report, last);
  });
  if (!posted) {
    LOG_LINE(LV_ERR, u"disk thread not running, the crash report opens without the last sign-in");
    // The empty sign-in sets auth and token to empty strings, and the report still opens.
    ShowCrashReport(report, LastSignIn());
  }
}
