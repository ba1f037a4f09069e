#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

#include "bill/bill_start_up.h"
#include "call/call_start_up.h"
#include "class_course/class_course_start_up.h"
#include "classroom/classroom_start_up.h"
#include "courseware/courseware_start_up.h"
#include "diagnostics/ui/diagnostics_ui_start_up.h"
#include "foundation/app_config_file.h"
#include "foundation/log_line.h"
#include "homepage/homepage_start_up.h"
#include "im/model/im_model_start_up.h"
#include "im/ui/im_ui_start_up.h"
#include "lesson/board/lesson_board_start_up.h"
#include "lesson/core/lesson_core_start_up.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/lesson_window_start_up.h"
#include "login/ui/login_ui_start_up.h"
#include "my_student/my_student_start_up.h"
#include "platform/cef/cef_manager.h"
#include "platform/player/player_process.h"
#include "rtc/rtc_start_up.h"
#include "settings/settings_start_up.h"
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

}  // namespace

// The composition root: each subsystem fills its steps of the one fixed
// start-up and shut-down order, which the plan then runs around the event loop.
int main(int argc, char* argv[]) {
  PreparePlayerProcess();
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
  const AppConfigFile::Values& values = config.GetValues();
  StartUpPlan& plan = StartUpPlan::GetInstance();
  ShellStartUp shell(config, config_path, QCoreApplication::arguments());
  shell.FillSteps(plan);
  FillDiagnosticsSteps(plan, config_path.toStdU16String());
  FillZegoSteps(plan, values);
  FillImSteps(plan, values);
  FillAgoraSteps(plan, values);
  FillCallSteps(plan);
  StartSignIn();
  StartImModel();
  StartImUi();
  StartLessonCore();
  StartLessonBoards();
  StartLessonWindows();
  StartCourseware(plan);
  StartClassroom();
  StartClassCourse();
  StartMyStudent();
  StartHomepage();
  StartBill();
  StartSettings();
  // Neither side may use the other: the lesson's deck conversion is wired here.
  GetLessonWindowPorts().convert_local_deck = &ConvertLocalDeck;

  plan.RunStartUp();
  LOG_LINE(LV_MSG, u"client started, version {0}").AppendString(PROJECT_VERSION);
  QApplication::exec();
  plan.RunShutDown();
  return 0;
}
