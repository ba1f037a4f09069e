#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include "diagnostics/log/log_upload_service.h"
#include "diagnostics/log_process/log_process_server.h"
#include "foundation/app_config_file.h"
#include "foundation/base_thread_manager.h"
#include "foundation/log_common.h"
#include "foundation/log_line.h"
#include "platform/qiniu/qiniu_http.h"
#include "service/https_client.h"

namespace {

constexpr int kOwnerCheckMs = 5000;

// The hosts' CA file and the storage host come from the program's configuration
// file, by default the one beside us.
void ApplyTransferConfig(const QString& file) {
  AppConfigFile config;
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(file);
  if (config.Load(path) != AppConfigFile::Status::kOk) {
    return;
  }
  config.ApplyToAppConfig();
  const AppConfigFile::Values& values = config.GetValues();
  if (!values.ca_file.empty()) {
    CHttpClient::SetCaFile(values.ca_file);
    QINIU_CA_FILE = values.ca_file;
  }
  if (!values.upload_host.empty()) {
    QINIU_UP_HOST = values.upload_host;
  }
}

}  // namespace

// log_process <channel name> <log folder> <program's process id> [configuration file]
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) {
    return 2;
  }
  const qint64 owner = args[3].toLongLong();
  LogCommon::GetInstance().Impl().SetLevel(LV_INF);
  LogCommon::GetInstance().Impl().SetFilePath(
      QDir(args[2]).filePath("log_process.txt").toStdU16String());
  ApplyTransferConfig(args.size() > 4 ? args[4] : QString::fromLatin1(AppConfigFile::kDefaultPath));
  UseServiceReportKeys();

  BaseThreadManager threads;
  threads.StartThreads(kAllTaskThreadsMask);
  LogProcessServer server(args[1], owner);
  if (!server.Listen()) {
    LOG_LINE(LV_ERR, u"log channel cannot listen");
    threads.Stop();
    return 1;
  }
  // Uploads finish on their own threads; the process ends with its program.
  QTimer ownerCheck;
  QObject::connect(&ownerCheck, &QTimer::timeout, &app, [owner, &app]() {
    if (owner > 0 && ::kill(static_cast<pid_t>(owner), 0) != 0) {
      app.quit();
    }
  });
  ownerCheck.start(kOwnerCheckMs);
  const int code = app.exec();
  threads.Stop();
  CHttpClient::GetInstance().Stop();
  return code;
}
