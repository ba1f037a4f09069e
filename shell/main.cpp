/*
 * Starts the client, runs it and takes it down again. The start is a fixed chain: the
 * configuration path is resolved, the file is loaded, and its values feed the services, which
 * start after the task threads. A small window then keeps the event loop running, and once the
 * loop ends the services are stopped in an order of their own.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QLabel>

#include <cstdio>

#include "foundation/app_config_file.h"
#include "foundation/app_resources.h"
#include "foundation/base_thread_manager.h"
#include "foundation/constants.h"
#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/meta_types.h"
#include "foundation/system_report.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/primary_screen_size.h"
#include "diagnostics/diagnostics_start_up.h"
#include "platform/cef/cef_host_policy.h"
#include "platform/cef/cef_manager.h"
#include "rtc/rtc_start_up.h"
#include "shell/startup/service_start_up.h"
#include "shell/startup/transfer_start_up.h"
#include "shell/startup/translation_start_up.h"
#include "ui_kit/service_host_policy.h"

namespace {

// Parsing can end the process here: process() exits by itself on --help or an unknown option. The
// returned path may be relative.
QString ConfigPath(const QApplication& app) {
  QCommandLineParser parser;
  QCommandLineOption config("config", "Configuration file with the service hosts and keys.", "file",
                            QString::fromLatin1(AppConfigFile::kDefaultPath));
  parser.addOption(config);
  parser.addHelpOption();
  parser.process(app);
  return parser.value(config);
}

}  // namespace

int main(int argc, char* argv[]) {
  CefManager::PrepareProcess();
  QApplication app(argc, argv);
  // Resolved before the working folder changes below, so a relative path counts from where the
  // user started: "my.conf" given in /home/a becomes /home/a/my.conf.
  const QString config_path = QDir(QDir::currentPath()).absoluteFilePath(ConfigPath(app));
  // Texts and files beside the program are named relative to its folder.
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  InstallTranslation(&app);
  RegisterMetaTypes();
  SetScreenSizeReader(&PrimaryScreenSize);
  SetAppFolderName(u"Vexalore");
  InitAppResources();

  AppConfigFile config;
  if (config.Load(config_path) != AppConfigFile::Status::kOk) {
    // The log is not open yet, so the reason goes to stderr. No task thread or transfer runs so
    // far, so returning leaves none to stop.
    std::fprintf(stderr, "vexa-tea: %s\n", config.Error().c_str());
    return 1;
  }
  ApplyServiceSettings(config.GetValues());
  config.ApplyToAppConfig();
  InitCurrentUserId();
  SetServiceHostPolicy(&IsConfiguredServiceOrigin);
  CefManager::GetInstance()->Initialize();
  LiteralText::GetInstance();

  BaseThreadManager threads;
  threads.StartThreads(kAllTaskThreadsMask);
  StartServiceSync(config.GetValues().api_cdn_host);
  StartTransfers(config.GetValues().ca_file, config.GetValues().upload_host);
  StartDiagnostics(GetNimDataDir(), config_path.toStdU16String());
  // Once the log is open, so the bridge's lines are kept.
  LoadZegoBridge();
  ConfigureZegoBridge(config.GetValues().zego_app_id, config.GetValues().zego_app_sign,
                      GetNimDataDir());
  LOG_LINE(LV_MSG, u"client started, version {0}").AppendString(PROJECT_VERSION);

  QLabel window(QStringLiteral("vexa-tea %1").arg(QStringLiteral(PROJECT_VERSION)));
  window.setWindowIcon(QIcon(QString::fromLatin1(kAppIconPath)));
  window.setAlignment(Qt::AlignCenter);
  window.resize(480, 320);
  window.show();
  const int result = app.exec();

  // The task threads stop before the HTTP client and the transfers that their work could still
  // call on.
  StopEndpointDetection();
  threads.Stop();
  StopHttpClient();
  StopTransfers();
  CefManager::GetInstance()->UnInitialize();
  UnloadZegoBridge();
  return result;
}
