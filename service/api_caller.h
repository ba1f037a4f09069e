#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "foundation/secret_mask.h"
#include "service/api_result.h"

struct CHttpRequest;

using ApiParams = std::map<std::string, std::string>;
// Keys that go once per value, each with its values in order.
using RepeatedParams = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Builds one signed service API request and queues it on the HTTP client; the
// result arrives later on the UI-helper thread. Made on the stack per call.
class ApiCaller {
public:
  enum class Completion { kGet, kPost, kSignedPost };

  int AsyncGet(const std::string& path, ApiParams& params, const ApiResultCallback& callback,
               bool urlEncode);
  int AsyncPost(const std::string& path, ApiParams& params, const ApiResultCallback& callback,
                bool urlEncode);
  int AsyncPut(const std::string& path, ApiParams& params, const ApiResultCallback& callback,
               bool urlEncode, bool formContentType);
  int AsyncDelete(const std::string& path, ApiParams& params, const ApiResultCallback& callback,
                  bool urlEncode, bool formContentType);
  // A form POST that sends key once per value after params. The signature
  // covers the values joined by "&key=", the one value the service reads back.
  int AsyncPostRepeated(const std::string& path, ApiParams& params, const std::string& key,
                        const std::vector<std::string>& values, const ApiResultCallback& callback);
  int AsyncPostRepeated(const std::string& path, ApiParams& params, const RepeatedParams& repeated,
                        const ApiResultCallback& callback);
  // A GET that sends each repeated key once per value in the query, signed as
  // AsyncPostRepeated.
  int AsyncGetRepeated(const std::string& path, ApiParams& params, const RepeatedParams& repeated,
                       const ApiResultCallback& callback);
  int AsyncPostSigned(const std::string& path, ApiParams& params, const ApiResultCallback& callback,
                      std::string secretKey);

  // Signed PUT with an empty body, performed on the calling thread (up to 30 s).
  // Empty on success, else the error text; result is filled from the reply.
  std::string SyncPut(const std::string& path, ApiParams& params, ApiResult* result);
  // Multipart uploads through the IM SDK's HTTP tools. The file upload's result
  // and progress (percent) reach the UI-helper thread; the crash upload only logs.
  void AsyncUploadFiles(const std::string& url, const std::u16string& filePath,
                        const std::u16string& fileName, const ApiResultCallback& callback,
                        const std::function<void(double)>& progress);
  void AsyncUploadCrashFile(const std::string& path, const std::string& content,
                            const std::u16string& dumpPath);
  static std::string GetUserAgent();

  std::string BuildUrl(const std::string& path, ApiParams& params);
  std::string BuildPostUrl(const std::string& path, ApiParams& params);
  std::string Sign(const std::string& path, ApiParams& params);
  static std::string BuildFormBody(const ApiParams& params);
  static std::string BuildSignedFormBody(const ApiParams& params, const std::string& secretKey);
  static std::string GetTokenHeader();
  static std::string GetAuthHeader();
  static std::string GetWebUrl(const std::string& path);

  // Reads the finished request into an ApiResult and hands it on (the UI-helper thread).
  static void OnRequestDone(Completion form, const std::string& url,
                            const ApiResultCallback& callback,
                            const std::shared_ptr<CHttpRequest>& request);
  static std::function<void(const std::shared_ptr<CHttpRequest>&)> MakeCompletion(
      Completion form, const std::string& url, const ApiResultCallback& callback);

  // Seconds since 1970 that signing stamps requests with; the system clock
  // unless a test sets another.
  static void SetClock(std::function<int64_t()> clock);

  std::string response;
  std::string apiPath;

protected:
  void EncodeValuesIf(bool urlEncode, ApiParams& params);
  curl_slist* CommonHeaders(const ApiParams& params, bool withAuth, bool emptyExpect) const;

private:
  // Reads the reply of a finished transfer into result; false when the transfer
  // failed or brought no body (result untouched). A non-2xx status whose body
  // says success reads as an unreadable reply.
  static bool ReadDeliveredReply(int transferResult, long status, const std::string& body,
                                 ApiResult& result);
  std::string BaseUrl(const std::string& path) const;
  int QueueWithoutBody(int method, const std::string& path, ApiParams& params,
                       const ApiResultCallback& callback, bool urlEncode, bool formContentType);

  bool values_encoded_ = false;
};

// Signature over the signing key and the parameter values only (signed links).
std::string CalcParamsSign(const ApiParams& params);
// The service's own value encoding (a space becomes "+", a slash %2F).
std::string UrlEncode(const std::string& text);
// RFC 3986 percent-encoding of a query or form component; unreserved kept.
std::string PercentEncode(const std::string& text);
// MD5 of the bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::string& text);
