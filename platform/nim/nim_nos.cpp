/*
 * Moves media files: uploads go to the SDK's upload operation, while downloads by URL go through
 * the HTTP tools into a local folder. DownloadResource hands a heap-allocated PendingDownload to
 * the HTTP request, and OnDownloaded takes it back, frees it and passes the outcome on through
 * SdkCall::Deliver as JSON with the fields that RegDownloadCb also reads.
 */
#include "platform/nim/nim_nos.h"

#include <filesystem>
#include <memory>

#include "platform/nim/nim_http.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"
#include "platform/nim/nim_tools.h"

namespace nim {

namespace {

// Reported for every failed DownloadResource transfer; the integer the HTTP callback receives is
// not passed on.
constexpr int kDownloadFailed = 500;

// Takes over an SDK buffer: the text must be copied before the buffer is released. Null gives
// empty text.
std::string TakeText(char* text) {
  std::string value = text != nullptr ? text : "";
  nim_global_free_buf(text);
  return value;
}

// Owned by the HTTP request from DownloadResource until OnDownloaded, which needs the path and URL
// for its report.
struct PendingDownload {
  std::string url;
  std::string path;
  NOS::DownloadCallback callback;
};

void OnDownloaded(const void* user_data, bool result, int) {
  // Frees the record on return, so this must run at most once per request.
  std::unique_ptr<PendingDownload> download(
      static_cast<PendingDownload*>(const_cast<void*>(user_data)));
  Json::Value json(Json::objectValue);
  json["file_path"] = result ? download->path : "";
  json["call_id"] = download->url;
  json["res_id"] = "";
  // Copied out because the record is gone when this function returns, and the lambda may run after
  // that.
  auto callback = download->callback;
  SdkCall::Deliver(
      [callback](int code, const Json::Value& fields) {
        callback(code, GetString(fields, "file_path"), GetString(fields, "call_id"),
                 GetString(fields, "res_id"));
      },
      result ? 200 : kDownloadFailed, WriteJson(json));
}

}  // namespace

void NOS::RegDownloadCb(const DownloadCallback& callback, const std::string& json_extension) {
  SdkCall::Register("nim_nos_reg_download_cb", json_extension,
                    ReadInto(callback, [](int code, const Json::Value& json) {
                      return std::make_tuple(GetInt(json, "code", code),
                                             GetString(json, "file_path"),
                                             GetString(json, "call_id"), GetString(json, "res_id"));
                    }));
}

void NOS::DownloadResource(const std::string& url, const DownloadCallback& callback) {
  if (!callback) {
    return;
  }
  // Joined without a separator, so the directory text has to end with one.
  const std::string folder = TakeText(nim_tool_get_local_appdata_dir()) + "nos_download/";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // A fresh UUID as the file name keeps two downloads of one URL apart; the URL's extension is not
  // kept.
  auto* download = new PendingDownload{url, folder + TakeText(nim_tool_get_uuid()), callback};
  HttpRequestHandle request = nim_http_create_download_file_request(
      url.c_str(), download->path.c_str(), &OnDownloaded, download);
  nim_http_post_request(request);
}

void NOS::UploadResourceEx(const std::string& local_file, const std::string& json_extension,
                           const UploadMediaExCallback& result_callback,
                           const ProgressExCallback& progress_callback) {
  SdkCall::UploadOperation(
      "nim_nos_upload_ex", local_file, json_extension,
      ReadInto(result_callback,
               [](int code, const Json::Value& json) {
                 UploadMediaResult result;
                 result.url = GetString(json, "url");
                 result.res_id = GetString(json, "res_id");
                 result.call_id = GetString(json, "call_id");
                 // Uses the code argument directly, without looking for a "code" in the JSON as
                 // RegDownloadCb does.
                 return std::make_tuple(code, result);
               }),
      ReadInto(progress_callback, [](int, const Json::Value& json) {
        // Progress has no result code, so the first argument is dropped; the byte counts are read
        // as 64-bit.
        return std::make_tuple(GetInt64(json, "uploaded"), GetInt64(json, "total"),
                               ProgressData{GetString(json, "res_id")});
      }));
}

}  // namespace nim
