/*
 * Sends one blocking PUT through libcurl and two multipart uploads through the SDK's HTTP tools.
 * SyncPut builds its URL first, since the nonce and sign headers are read from the same params
 * afterwards, and CollectReply gathers the reply into the caller's response before it is read into
 * the result. The file upload shares one heap-allocated UploadCallbacks between its progress and
 * completion functions; the completion frees it, and both hand their work to the UI-helper thread.
 * The crash upload needs no such state, because its completion only writes log lines.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <curl/curl.h>
#include <json/json.h>

#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "platform/nim/nim_http.h"
#include "service/api_caller.h"
#include "service/api_settings.h"
#include "service/https_client.h"
#include "service/transfer/multipart_body.h"

namespace {

const char kNoReply[] =
    "\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE6\x9C\xAA\xE5\x93\x8D\xE5\xBA\x94";  // 服务器未响应
const char kConnectFailed[] =
    "\xE8\xBF\x9E\xE6\x8E\xA5\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8\xE5\xA4\xB1\xE8\xB4\xA5";  // 连接服务器失败

// In milliseconds: 1800000 is 30 minutes for a file upload, 300000 is 5 minutes for a crash
// upload.
constexpr int kFileUploadTimeoutMs = 1800000;
constexpr int kCrashUploadTimeoutMs = 300000;

bool HasControlCharacter(const std::string& text) {
  // The bytes are compared as unsigned: a UTF-8 byte such as 0xE6 is 230 here and passes, while as
  // a signed char it would be -26 and count as a control character.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      return true;
    }
  }
  return false;
}

// Zero bytes tells libcurl that the request body has ended, which gives the PUT its empty body.
size_t SupplyNothing(char*, size_t, size_t, void*) { return 0; }

// libcurl calls this for each piece of the reply, so the limit is checked against what has been
// gathered so far plus the new piece. Returning 0 for a piece that holds data makes libcurl abort
// with a write error, which SyncPut then handles as a failed transfer.
size_t CollectReply(char* data, size_t size, size_t count, void* target) {
  auto* caller = static_cast<ApiCaller*>(target);
  if (caller->response.size() + size * count > CHttpClient::kMaxReplyBytes) {
    return 0;
  }
  const std::string chunk(data, size * count);
  LOG_LINE(LV_INF, u"call api {0} result {1}")
      .AppendString(caller->apiPath)
      .AppendString(MaskSecrets(chunk));
  caller->response += chunk;
  return size * count;
}

// The file upload's callbacks, alive until its completion has run.
struct UploadCallbacks {
  ApiResultCallback callback;
  std::function<void(double)> progress;
};

void OnUploadProgress(const void* user_data, double upload_total, double uploaded, double, double) {
  const auto* callbacks = static_cast<const UploadCallbacks*>(user_data);
  // Until the transfer knows its size there is no share to report.
  if (!callbacks->progress || upload_total <= 0) {
    return;
  }
  // The task gets its own copy of the function, because the completion may free callbacks before
  // the task runs. With 50 of 200 bytes uploaded it reports 25.
  const std::function<void(double)> progress = callbacks->progress;
  const double percent = uploaded / upload_total * 100;
  PostTask(kThreadUiHelper, [progress, percent]() { progress(percent); });
}

ApiResult ReadUploadReply(const std::string& text) {
  Json::Value reply;
  if (!ParseJson(text, &reply)) {
    ApiResult unreadable;
    unreadable.code = -1;
    unreadable.msg = kNoReply;
    unreadable.parsed = false;
    return unreadable;
  }
  return ApiResult(reply);
}

// Takes ownership of user_data, so it must run once per upload and after the last progress call;
// AsyncUploadFiles also calls it directly when the file head is refused. The response code is only
// logged: ok alone decides whether the text is read as a reply or the result becomes -1 with the
// connection message. The callback is copied into the task, since the struct is gone when this
// returns.
void OnFilesUploaded(const void* user_data, bool ok, int response_code, const char* content) {
  std::unique_ptr<const UploadCallbacks> callbacks(static_cast<const UploadCallbacks*>(user_data));
  const std::string text = content != nullptr ? content : "";
  LOG_LINE(LV_INF, u"async upload server ppt {0}, {1}, {2}")
      .AppendInt64(ok ? 1 : 0)
      .AppendInt64(response_code)
      .AppendString(MaskSecrets(text));
  ApiResult result;
  if (ok) {
    result = ReadUploadReply(text);
  } else {
    LOG_LINE(LV_ERR, u"upload img failed {0}").AppendInt64(response_code);
    result.code = -1;
    result.msg = kConnectFailed;
  }
  if (callbacks->callback) {
    const ApiResultCallback callback = callbacks->callback;
    PostTask(kThreadUiHelper, [callback, result]() { callback(result); });
  }
}

void OnCrashUploaded(const void*, bool ok, int response_code, const char* content) {
  LOG_LINE(LV_INF, u"async upload crash dump: {0}, {1}, {2}")
      .AppendInt64(ok ? 1 : 0)
      .AppendInt64(response_code)
      .AppendString(MaskSecrets(content != nullptr ? content : ""));
}

void IgnoreProgress(const void*, double, double, double, double) {}

std::string UploadParamValue(const ApiParams& params, const std::string& name) {
  auto found = params.find(name);
  return found == params.end() ? std::string() : found->second;
}

}  // namespace

std::string ApiCaller::GetUserAgent() { return BuildUserAgent(); }

std::string ApiCaller::SyncPut(const std::string& path, ApiParams& params, ApiResult* result) {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    return std::string();
  }
  // BuildUrl must run before the header lines: it takes params by mutable reference, and ts and
  // sign are looked up in them below.
  const std::string url = BuildUrl(path, params);
  const std::string userAgent = GetUserAgent();
  LOG_LINE(LV_INF, u"call api {0}").AppendString(MaskSecrets(url));
  const std::vector<std::string> lines{"Accept: */*",
                                       "Content-Type: text/plain",
                                       GetTokenHeader(),
                                       GetAuthHeader(),
                                       "tv-nonce: " + UploadParamValue(params, "ts"),
                                       "tv-sign: " + UploadParamValue(params, "sign"),
                                       "tv-access-key: vexa"};
  bool refused = false;
  curl_slist* headers = nullptr;
  // Lines are appended even after one is refused, so the list is built and freed the same way on
  // both paths. libcurl copies each line but not the finished list, which must live until the
  // transfer is over.
  for (const auto& line : lines) {
    refused = refused || HasControlCharacter(line);
    headers = curl_slist_append(headers, line.c_str());
  }
  ApplyTransferRules(easy);
  // This limit works on the size the server announces; CollectReply counts the bytes that really
  // arrive and so covers a reply with no announced size.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(CHttpClient::kMaxReplyBytes));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // Upload mode makes the request a PUT. The declared size 0 and SupplyNothing agree on an empty
  // body; without a read function libcurl would read from standard input.
  curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(easy, CURLOPT_READFUNCTION, SupplyNothing);
  curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(0));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, CollectReply);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  // A header line with a control character in it is never sent.
  const CURLcode code = refused ? CURLE_BAD_FUNCTION_ARGUMENT : curl_easy_perform(easy);
  std::string errorText;
  if (code != CURLE_OK) {
    errorText = curl_easy_strerror(code);
    LOG_LINE(LV_ERR, u"call api {0} error {1} {2}")
        .AppendString(path)
        .AppendInt64(code)
        .AppendString(errorText);
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // A transfer that brought no usable reply still goes through ParseApiResult, with empty text, so
  // that result is filled by the same code that reads other replies.
  if (!ReadDeliveredReply(code, status, response, *result)) {
    ParseApiResult(std::string(), *result);
  }
  if (!result->IsSuccess()) {
    errorText = result->msg;
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  return errorText;
}

// The file goes out as it is read from disk, so a deck of any size costs no memory
// of its size; a missing file leaves only the closing delimiter.
void ApiCaller::AsyncUploadFiles(const std::string& url, const std::u16string& filePath,
                                 const std::u16string& fileName, const ApiResultCallback& callback,
                                 const std::function<void(double)>& progress) {
  // Freed by OnFilesUploaded, on the early return below as well as after the transfer.
  auto* callbacks = new UploadCallbacks{callback, progress};
  MultipartBody body;
  const bool withFile = FilePathExists(filePath, false);
  if (withFile && !body.AddFileHead("upload_files", UTF16ToUTF8(fileName),
                                    "application/x-www-form-urlencoded")) {
    // Not sent: the caller hears of it as of any failed transfer.
    OnFilesUploaded(callbacks, false, 0, nullptr);
    return;
  }
  HttpRequestHandle request;
  if (withFile) {
    const std::string tail = MultipartBody::AfterFileContent();
    // The body is assembled in sending order: part head, file content, closing tail. Another order
    // would break the multipart framing.
    request = nim_http_create_request(url.c_str(), body.Head().data(), body.Head().size(),
                                      OnFilesUploaded, callbacks);
    nim_http_append_request_body_file(request, NativePath(filePath).c_str());
    nim_http_append_request_body(request, tail.data(), tail.size());
  } else {
    const std::string bytes = body.Finish();
    request = nim_http_create_request(url.c_str(), bytes.data(), bytes.size(), OnFilesUploaded,
                                      callbacks);
  }
  nim_http_set_request_progress_cb(request, OnUploadProgress, callbacks);
  nim_http_add_request_header(request, "Content-Type", MultipartBody::ContentType().c_str());
  nim_http_add_request_header(request, "token", ApiSettings::GetToken().c_str());
  nim_http_add_request_header(request, "auth", ApiSettings::GetAuth().c_str());
  nim_http_add_request_header(request, "tv-access-key", "vexa");
  nim_http_set_request_method_as_post(request);
  nim_http_set_timeout(request, kFileUploadTimeoutMs);
  nim_http_post_request(request);
}

void ApiCaller::AsyncUploadCrashFile(const std::string& path, const std::string& content,
                                     const std::u16string& dumpPath) {
  MultipartBody body;
  body.AddField("type", "Crash");
  body.AddField("content", content);
  body.AddField("biz_id", "0");
  body.AddField("courseId", "0");
  body.AddField("source", "server");
  if (!dumpPath.empty()) {
    std::string dump;
    ReadFileToString(dumpPath, dump);
    const std::string name =
        FormatString("PC_LOGFILE_%s_%lld%s", GetMacAddress(),
                     static_cast<long long>(GetCurrentTimeMs()), std::string(".dmp"));
    body.AddFile("file", name, "application/octet-stream", dump);
  }
  const std::string bytes = body.Finish();
  // The finished body travels as a parameter so that BuildPostUrl gets the same bytes that are
  // sent. Nothing may be added to the body after this point, and ts and sign are read from params
  // only after the call.
  ApiParams params{{"_body__", bytes}};
  const std::string url = BuildPostUrl(path, params);
  HttpRequestHandle request =
      nim_http_create_request(url.c_str(), bytes.data(), bytes.size(), OnCrashUploaded, nullptr);
  nim_http_set_request_progress_cb(request, IgnoreProgress, nullptr);
  nim_http_add_request_header(request, "User-Agent", GetUserAgent().c_str());
  nim_http_add_request_header(request, "Content-Type", MultipartBody::ContentType().c_str());
  nim_http_add_request_header(request, "token", ApiSettings::GetToken().c_str());
  nim_http_add_request_header(request, "auth", ApiSettings::GetAuth().c_str());
  nim_http_add_request_header(request, "tv-nonce", UploadParamValue(params, "ts").c_str());
  nim_http_add_request_header(request, "tv-sign", UploadParamValue(params, "sign").c_str());
  nim_http_add_request_header(request, "tv-access-key", "vexa");
  nim_http_set_request_method_as_post(request);
  nim_http_set_timeout(request, kCrashUploadTimeoutMs);
  nim_http_post_request(request);
}
