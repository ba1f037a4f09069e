/*
 * Uploads a log file in two asynchronous steps and, separately, reports log events to a service.
 * UploadLogFile asks the configured API for a token, and the reply starts a storage upload on its
 * own thread, whose outcome goes to the caller's callback. For a report, an event is turned into
 * named parameters through a field table and sent with the configured method. Both paths read
 * process-wide settings that have no lock, so set these up before the first upload or report.
 */
#include "diagnostics/log/log_upload_service.h"

#include <thread>

#include "foundation/string_util.h"
#include "foundation/log_line.h"
#include "service/api_caller.h"
#include "service/transfer/qiniu_multi_upload.h"

namespace {

LogUploadConfig& UploadConfig() {
  static LogUploadConfig config;
  return config;
}

LogReportConfig& ReportConfig() {
  static LogReportConfig config;
  return config;
}

// Accepts both kinds of slash: "logs/a.log" gives "a.log". A path without a slash gives an empty
// name, which UploadLogFile handles for its parameter.
std::u16string FileNameOf(const std::u16string& path) {
  const auto slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string() : path.substr(slash + 1);
}

void StartStorageUpload(const std::u16string& key, const std::u16string& path,
                        const std::string& token, const std::string& baseUrl,
                        const LogUploadDone& done) {
  // Everything is captured by value, because the detached thread outlives this call and the token
  // reply that its arguments come from.
  std::thread([key, path, token, baseUrl, done]() {
    QiNiuUploadInfo info{key, path, std::u16string(), token, baseUrl, std::string()};
    QiniuMultiUpload().UploadFile(info, [done](bool ok, const std::string& text) {
      if (done) {
        done(ok, text);
      }
    });
  }).detach();
}

}  // namespace

// Each entry pairs a parameter name with the event member that supplies its value. The table is
// returned by reference so that names can be changed in place, which affects later conversions.
LogReportFields& GetLogReportSetting() {
  static LogReportFields fields{{
      {"bizId", &ClientLogEvent::bizId, ""},
      {"content", &ClientLogEvent::content, ""},
      {"type", &ClientLogEvent::type, ""},
      {"source", &ClientLogEvent::source, ""},
      {"courseId", &ClientLogEvent::courseId, ""},
      {"logUrls", &ClientLogEvent::logUrls, ""},
      {"param1", &ClientLogEvent::param1, ""},
  }};
  return fields;
}

std::string& GetLogUrlsKey() {
  static std::string key = "logUrls";
  return key;
}

// The names are matched to the table by position, so both must keep the same order: entry 0 turns
// from "bizId" into "biz_id", while "param1" stays.
void UseServiceReportKeys() {
  // An empty name keeps the entry's own name.
  static const char* const kNames[kLogReportFieldCount] = {
      "biz_id", "content", "type", "source", "course_id", "log_urls", ""};
  LogReportFields& fields = GetLogReportSetting();
  for (int i = 0; i < kLogReportFieldCount; ++i) {
    if (*kNames[i]) {
      fields[i].key = kNames[i];
    }
  }
  // Changed together with the table entry, so that both give the same name for the URLs.
  GetLogUrlsKey() = "log_urls";
}

void SetLogUploadConfig(const LogUploadConfig& config) {
  // GetLogUploadConfig hands out this very object, so a caller may pass it straight back; there is
  // nothing to copy then.
  if (&config != &UploadConfig()) {
    UploadConfig() = config;
  }
}

const LogUploadConfig& GetLogUploadConfig() { return UploadConfig(); }

void SetReportApiSetting(const LogReportConfig& setting) { ReportConfig() = setting; }

const LogReportConfig& GetReportApiSetting() { return ReportConfig(); }

LogReportParams ClientLogEventToParams(const ClientLogEvent& event) {
  LogReportParams params;
  for (const LogReportField& entry : GetLogReportSetting()) {
    // An entry without a member pointer sends its default value. If two entries share a key, the
    // later one wins.
    params[entry.key] = entry.field ? event.*entry.field : entry.defaultValue;
  }
  return params;
}

bool UploadLogFile(const std::u16string& path, LogUploadDone done) {
  // A copy, so the request is built from one consistent set of values.
  const LogUploadConfig config = UploadConfig();
  const std::u16string name = FileNameOf(path);
  std::string paramName = UTF16ToUTF8(name);
  if (paramName.empty()) {
    paramName = UTF16ToUTF8(path);
  }
  ApiParams params = config.extra_fields;
  // Set after the extra fields, so the file's name wins if one of them uses the same key.
  params[config.file_field_name] = paramName;
  ApiResultCallback onToken = [name, path, done](const ApiResult& result) {
    // Without a token no upload starts, and the caller hears of it through done.
    if (!result.IsSuccess()) {
      if (done) {
        done(false, "get upload token failed!");
      }
      return;
    }
    StartStorageUpload(name, path, result.GetDataString("token"), result.GetDataString("baseUrl"),
                       done);
  };
  if (config.option == LogReportConfig::kGet) {
    ApiCaller().AsyncGet(config.token_api_path, params, onToken, true);
  } else if (config.option == LogReportConfig::kPost) {
    ApiCaller().AsyncPost(config.token_api_path, params, onToken, true);
  }
  // Says nothing about the upload itself, which is still under way; its outcome comes through
  // done.
  return true;
}

void PostUploadLog(const LogReportParams& params, ApiResultCallback done) {
  const LogReportConfig setting = ReportConfig();
  ApiParams copy = params;
  // The wrapper lets callers pass an empty callback, as ReportClientLogEventNow does; calling an
  // empty std::function would throw.
  ApiResultCallback onResult = [done](const ApiResult& result) {
    if (done) {
      done(result);
    }
  };
  if (setting.method == LogReportConfig::kPost) {
    LogLine("util\\log_upload_util", 121).SetLevel(LV_DBG).Pattern(u"Post Upload Log");
    ApiCaller().AsyncPost(setting.api_path, copy, onResult, false);
  } else if (setting.method == LogReportConfig::kGet) {
    ApiCaller().AsyncGet(setting.api_path, copy, onResult, false);
  }
}

// Sends the report without waiting for it, and the result is ignored.
void ReportClientLogEventNow(const ClientLogEvent& event) {
  PostUploadLog(ClientLogEventToParams(event), ApiResultCallback());
}
