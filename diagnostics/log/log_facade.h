#pragma once

#include <memory>
#include <string>

#include "foundation/client_log_event.h"
#include "foundation/log_report_config.h"
#include "foundation/log_upload_config.h"
#include "platform/nbase/weak_callback.h"

// The one entry through which the program sets up its logs and reports.
class LogFacade {
 public:
  static LogFacade& GetInstance();

  // The program log "log.txt" (threshold 1) in dir; dir ends with a slash.
  void SetLogDir(const std::u16string& dir);
  std::u16string GetLogDir() const;
  void DeleteAgoraLog();
  void SetReportApi(const LogReportConfig& setting);
  void SetUploadTokenApi(const LogUploadConfig& config);
  void ReportClientLogEvent(const ClientLogEvent& event);
  // Lets foundation code report client log events through this facade.
  void InstallClientLogEventSender();

 private:
  LogFacade() = default;
  std::u16string logDir_;
  // The vendor logs are trimmed every ten minutes on task thread 4.
  nbase::WeakCallbackFlag trimFlag_;
};
