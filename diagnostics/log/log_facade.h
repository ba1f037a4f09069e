#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/client_log_event.h"
#include "foundation/log_report_config.h"
#include "foundation/log_singleton_impl.h"
#include "foundation/log_upload_config.h"

class LogFacadeImpl;

// The one entry through which the program sets up its logs and asks for them
// to be uploaded. A handle over an impl of its own; the program uses the
// process-wide instance, tests make their own.
class LogFacade {
public:
  static LogFacade& GetInstance();
  LogFacade();

  // The program log "log.txt" (threshold 1) and the vendor logs in dir, which
  // ends with a slash; starts trimming them on the more-task-helper thread.
  void SetLogDir(const std::u16string& dir);
  std::u16string GetLogDir() const;
  void SetReportApi(const LogReportConfig& setting);
  void SetUploadTokenApi(const LogUploadConfig& config);

  // The lesson log file; its folder is created first.
  void SetClassOnlineLogFile(const std::u16string& path);
  std::u16string GetClassOnlineLogFile() const;
  // The sink sees every line of the lesson log and of the program log.
  void SetLogSink(const LogSink& sink);
  void DeleteAgoraLog();

  // Uploads a copy of the program log "PCLOG_normal_<ms>_<id>.log" and reports it.
  void UploadProgramLog(int64_t id, const std::string& content);
  // Uploads the lesson log once; further requests wait for it to finish.
  void UploadClassOnlineLogAsync();

  void ReportClientLogEvent(const ClientLogEvent& event);
  // Lets foundation code report client log events through this facade.
  void InstallClientLogEventSender();

  LogFacadeImpl& Impl() { return *impl_; }

private:
  std::shared_ptr<LogFacadeImpl> impl_;
};
