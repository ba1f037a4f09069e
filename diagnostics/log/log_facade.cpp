#include "diagnostics/log/log_facade.h"

#include "diagnostics/log/log_third_party.h"
#include "diagnostics/log/log_upload_service.h"
#include "foundation/file_util.h"
#include "foundation/log_common.h"
#include "foundation/log_levels.h"
#include "foundation/task_post.h"

#include <ctime>

namespace {

constexpr int64_t kTrimEveryUs = 600LL * 1000 * 1000;
constexpr int kVendorLogTailBytes = 2097152;

void TrimVendorLogs() {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  LogNim::GetInstance().TrimOldFiles(kVendorLogTailBytes, now);
  LogAgora::GetInstance().TrimOldFiles(kVendorLogTailBytes, now);
}

}  // namespace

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
  trimFlag_.Cancel();
  PostRepeatedTask(kThreadMoreTaskHelper, trimFlag_.ToWeakCallback(StdClosure(TrimVendorLogs)), kTrimEveryUs);
}

void LogFacade::DeleteAgoraLog() { LogAgora::GetInstance().DeleteSignallingLog(); }

std::u16string LogFacade::GetLogDir() const { return logDir_; }

void LogFacade::SetReportApi(const LogReportConfig& setting) { SetReportApiSetting(setting); }

void LogFacade::SetUploadTokenApi(const LogUploadConfig& config) { SetLogUploadConfig(config); }

void LogFacade::ReportClientLogEvent(const ClientLogEvent& event) { ReportClientLogEventNow(event); }

void LogFacade::InstallClientLogEventSender() {
  SetClientLogEventSender([](const ClientLogEvent& event) { GetInstance().ReportClientLogEvent(event); });
}
