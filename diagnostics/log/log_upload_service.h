#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>

#include "foundation/client_log_event.h"
#include "foundation/log_report_config.h"
#include "foundation/log_upload_config.h"
#include "service/api_result.h"

using LogUploadDone = std::function<void(bool ok, const std::string& text)>;
using LogReportParams = std::map<std::string, std::string>;

// One key of the client-log report and the event field it reads (none: the default).
struct LogReportField {
  std::string key;
  std::string ClientLogEvent::*field = nullptr;
  std::string defaultValue;
};

constexpr int kLogReportFieldCount = 7;
using LogReportFields = std::array<LogReportField, kLogReportFieldCount>;

// Process-wide and modifiable: start-up renames the keys to the service's names.
LogReportFields& GetLogReportSetting();
std::string& GetLogUrlsKey();

// The service's key names: biz_id, content, type, source, course_id, log_urls, param1.
void UseServiceReportKeys();

void SetLogUploadConfig(const LogUploadConfig& config);
const LogUploadConfig& GetLogUploadConfig();
void SetReportApiSetting(const LogReportConfig& setting);
const LogReportConfig& GetReportApiSetting();

// Every key of the table is present; a later entry with the same key wins.
LogReportParams ClientLogEventToParams(const ClientLogEvent& event);

// Upload token from the service, then the cloud upload on a detached thread.
// done runs at most once: (true, base URL + key) or (false, the error text).
bool UploadLogFile(const std::u16string& path, LogUploadDone done);
// One report to the report path; the result arrives on the UI-helper thread.
void PostUploadLog(const LogReportParams& params, ApiResultCallback done);
// Reports the event and ignores the answer.
void ReportClientLogEventNow(const ClientLogEvent& event);
