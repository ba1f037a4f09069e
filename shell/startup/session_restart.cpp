/*
 * Rebuilds the command line for a new instance so that it names the configuration exactly once,
 * and installs that restart in the main window's services.
 */
#include "shell/startup/session_restart.h"

#include "foundation/log_line.h"
#include "foundation/process_util.h"
#include "shell/main_window/main_window_services.h"

namespace {

constexpr char kConfigOption[] = "--config";

}  // namespace

QStringList SessionRestartArguments(const QStringList& arguments, const QString& config_path) {
  const QString option = QString::fromLatin1(kConfigOption);
  QStringList kept;
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == option) {
      // Skips the option's value as well: app, --config, a, -x, --config=b keeps only -x before
      // the option and config_path are appended.
      ++i;
    } else if (!arguments[i].startsWith(option + '=')) {
      kept << arguments[i];
    }
  }
  return kept << option << config_path;
}

void InstallSessionRestart(const QString& config_path) {
  GetMainWindowServices().restart_program.Set([config_path](const QStringList& arguments) {
    if (!StartNewInstance(SessionRestartArguments(arguments, config_path))) {
      LOG_LINE(LV_ERR, u"the program could not start again after its session ended");
    }
  });
}
