#include "diagnostics/log/log_facade.h"

#include "diagnostics/log/log_third_party.h"
#include "diagnostics/log/log_upload_service.h"
#include "foundation/file_util.h"
#include "foundation/log_common.h"
#include "foundation/log_levels.h"

LogFacade& LogFacade::GetInstance() {
  static LogFacade facade;
  return facade;
}

void LogFacade::SetLogDir(const std::u16string& dir) {
  logDir_ = dir;
  CreateDirectoryRecursive(dir);
  LogCommon::GetInstance().Impl().SetLevel(LV_INF);
  LogCommon::GetInstance().Impl().SetFilePath(dir + u"log.txt");
  LogNim::GetInstance().PrepareLogFiles(dir);
  LogAgora::GetInstance().PrepareLogFiles(dir);
  LogAgora::GetInstance().SetSignallingLogPath(dir + u"AgoraSignalling.log");
}

void LogFacade::DeleteAgoraLog() { LogAgora::GetInstance().DeleteSignallingLog(); }

std::u16string LogFacade::GetLogDir() const { return logDir_; }

void LogFacade::SetReportApi(const LogReportConfig& setting) { SetReportApiSetting(setting); }

void LogFacade::SetUploadTokenApi(const LogUploadConfig& config) { SetLogUploadConfig(config); }

void LogFacade::ReportClientLogEvent(const ClientLogEvent& event) { ReportClientLogEventNow(event); }

void LogFacade::InstallClientLogEventSender() {
  SetClientLogEventSender([](const ClientLogEvent& event) { GetInstance().ReportClientLogEvent(event); });
}
