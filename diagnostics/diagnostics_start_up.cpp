/*
 * Configures the logs of this process through LogFacade, then passes the matching settings to the
 * log process client and starts it.
 */
#include "diagnostics/diagnostics_start_up.h"

#include <QCoreApplication>

#include "diagnostics/log/log_facade.h"
#include "diagnostics/log/log_process_client_controller.h"
#include "diagnostics/log/log_upload_service.h"

void StartDiagnostics(const std::u16string& logDir, const std::u16string& configFile) {
  // Both settings objects go to the facade and to the log process, so an endpoint changed here
  // changes for both.
  const LogReportConfig report{"/log/client-logs", LogReportConfig::kPost};
  const LogUploadConfig upload{
      "/file-upload/token", LogReportConfig::kPost, "filename", {{"type", "course-note"}}};
  LogFacade& facade = LogFacade::GetInstance();
  facade.SetLogDir(logDir);
  facade.SetReportApi(report);
  facade.SetUploadTokenApi(upload);
  UseServiceReportKeys();
  // Installed after the endpoints are set, so events routed through the facade find them in place.
  facade.InstallClientLogEventSender();

  const auto client = LogProcessClientController::GetInstance();
  client->SendApiSetting();
  client->SendUploadSetting(report);
  client->SendUploadApiSetting(upload);
  client->SetConfigFile(configFile);
  client->Start(logDir, static_cast<int>(QCoreApplication::applicationPid()));
}
