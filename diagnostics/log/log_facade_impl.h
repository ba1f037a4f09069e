#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/log/log_upload_service.h"
#include "foundation/client_log_event.h"
#include "foundation/log_singleton_interface.h"
#include "foundation/time_fields.h"

// The state behind the log facade: the log folder, the periodic trimming and
// the pipeline that turns logs into an uploaded file plus a report. Its
// asynchronous steps hold it weakly; the upload threads hold it.
class LogFacadeImpl : public std::enable_shared_from_this<LogFacadeImpl> {
public:
  static constexpr int kLogTailBytes = 2097152;
  static constexpr int64_t kTrimEveryUs = 600LL * 1000 * 1000;

  void SetLogDir(const std::u16string& dir);
  std::u16string GetLogDir() const { return log_dir_; }

  // Cuts the program log and the vendor logs back, then again in ten minutes.
  void TrimLogs();

  // Collects the logs into record.uploadFile, uploads it and reports its URL.
  // done gets (true, "") after the report, (false, error) otherwise.
  void UploadLogEvent(const ClientLogEvent& record, const std::vector<LogSingletonInterface*>& logs,
                      LogUploadDone done);
  void UploadProgramLog(int64_t id, const std::string& content);
  void UploadClassOnlineLogAsync();
  bool IsClassOnlineUploadRunning() const { return lesson_upload_running_; }

  // Fills the record from a lesson log's file name
  // "<course>_<vendor>_tea_<user>_<kind>[_<a>_<b>].log"; false (record unchanged) for a name that
  // is not one.
  static bool PrepareClassOnlineLogUpload(ClientLogEvent& record, const std::u16string& path);
  static bool PrepareClassOnlineLogUpload(ClientLogEvent& record, const std::u16string& path,
                                          const TimeFields& localNow);

private:
  void PostTrim(int64_t delayUs);
  void UploadClassOnlineLog();

  std::u16string log_dir_;
  std::atomic<bool> lesson_upload_running_{false};
};
