/*
 * Passes the program's log requests on to their owners. The log folder and the upload state belong
 * to this handle's impl, while endpoints, sinks and the lesson log path go to process-wide objects
 * and so are shared by all handles.
 */
#include "diagnostics/log/log_facade.h"

#include "diagnostics/log/log_facade_impl.h"
#include "diagnostics/log/log_third_party.h"
#include "foundation/file_util.h"
#include "foundation/log_class_online.h"
#include "foundation/log_common.h"

LogFacade& LogFacade::GetInstance() {
  static LogFacade facade;
  return facade;
}

// The impl has to be owned by a shared_ptr, because it takes weak and shared pointers to itself
// for its background work.
LogFacade::LogFacade() : impl_(std::make_shared<LogFacadeImpl>()) {}

void LogFacade::SetLogDir(const std::u16string& dir) { impl_->SetLogDir(dir); }

std::u16string LogFacade::GetLogDir() const { return impl_->GetLogDir(); }

void LogFacade::SetReportApi(const LogReportConfig& setting) { SetReportApiSetting(setting); }

void LogFacade::SetUploadTokenApi(const LogUploadConfig& config) { SetLogUploadConfig(config); }

void LogFacade::SetClassOnlineLogFile(const std::u16string& path) {
  std::u16string folder;
  // A path without a folder part skips the creation, and the path is still set.
  if (GetDirectoryFromPath(path, folder)) {
    CreateDirectoryRecursive(folder);
  }
  LogClassOnline::GetInstance().Impl().SetFilePath(path);
}

std::u16string LogFacade::GetClassOnlineLogFile() const {
  return LogClassOnline::GetInstance().Impl().GetFilePath();
}

void LogFacade::SetLogSink(const LogSink& sink) {
  LogClassOnline::GetInstance().Impl().SetSink(sink);
  LogCommon::GetInstance().Impl().SetSink(sink);
}

void LogFacade::DeleteAgoraLog() { LogAgora::GetInstance().DeleteSignallingLog(); }

// Returns without waiting; the log is collected and uploaded on another thread.
void LogFacade::UploadProgramLog(int64_t id, const std::string& content) {
  impl_->UploadProgramLog(id, content);
}

void LogFacade::UploadClassOnlineLogAsync() { impl_->UploadClassOnlineLogAsync(); }

void LogFacade::ReportClientLogEvent(const ClientLogEvent& event) {
  ReportClientLogEventNow(event);
}

void LogFacade::InstallClientLogEventSender() {
  // Goes through GetInstance instead of capturing this, so the sender does not depend on the life
  // of the handle that installed it.
  SetClientLogEventSender(
      [](const ClientLogEvent& event) { GetInstance().ReportClientLogEvent(event); });
}
