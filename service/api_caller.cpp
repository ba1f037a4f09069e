/*
 * Builds, signs and queues HTTP requests and turns finished transfers into an ApiResult. An Async
 * method prepares the values, has Sign add "ts" and "sign", builds URL, body and headers, and
 * gives them to CHttpClient with a completion. OnRequestDone then reads the reply and posts the
 * result to the callback on kResultThread. The order of the steps matters: the signature covers
 * the values as they stand at that moment, and the headers read "ts" and "sign" back from the
 * signed map. values_encoded_ carries the choice made in EncodeValuesIf to the joining of the
 * pairs.
 */
#include "service/api_caller.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

// Must come before md5.h: Crypto++ offers the CryptoPP::Weak namespace only when this is defined.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/md5.h>

#include "foundation/app_config.h"
#include "foundation/log_line.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "service/api_road_answers.h"
#include "service/api_settings.h"
#include "service/https_client.h"

using api_road::kNoAnswerMsg;
using api_road::kResultThread;

namespace {

// A host on this port is addressed without naming it.
constexpr int kDefaultHttpPort = 80;
constexpr char kConnectFailedMsg[] = "连接服务器失败";
constexpr char kServerErrorMsg[] = "服务器异常";
constexpr char kFormContentType[] = "application/x-www-form-urlencoded";

std::mutex& ClockLock() {
  static std::mutex lock;
  return lock;
}

// The returned reference is to shared state, so callers hold ClockLock while they use it.
std::function<int64_t()>& Clock() {
  static std::function<int64_t()> clock = []() { return static_cast<int64_t>(std::time(nullptr)); };
  return clock;
}

// The clock runs with the lock held; one that called SetClock or signed a request itself would
// deadlock.
int64_t Now() {
  std::lock_guard<std::mutex> hold(ClockLock());
  return Clock()();
}

// Six digits padded with zeros, then the seconds, then the MAC address: prefix 1234 at 1700000000
// gives "0012341700000000" before the address.
std::string MakeTimeStamp() {
  auto seconds = static_cast<uint32_t>(Now());
  std::srand(seconds);
  int prefix = std::rand() % 999999;
  char text[32];
  std::snprintf(text, sizeof(text), "%06d%u", prefix, seconds);
  return text + GetMacAddress();
}

// Sorting makes the digest independent of the order in which the items arrive. They are joined
// without separators in byte order: "b", "a" and "10" are hashed as "10ab".
std::string SortedDigest(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  std::string joined;
  for (const auto& item : items) {
    joined += item;
  }
  return Md5Hex(joined);
}

// Uses find, so asking for a missing key yields an empty text without adding an entry.
std::string ValueOf(const ApiParams& params, const std::string& key) {
  auto it = params.find(key);
  return it == params.end() ? std::string() : it->second;
}

void EncodeValues(ApiParams& params) {
  for (auto& entry : params) {
    entry.second = UrlEncode(entry.second);
  }
}

// With encoding, a = "1 2" and b = "x" give "a=1%202&b=x"; without it the space stays. An empty
// map gives an empty text. Every pair adds at least "=", so a non-empty body means that a
// separator is due.
std::string JoinPairs(const ApiParams& params, bool encode) {
  std::string body;
  for (const auto& entry : params) {
    if (!body.empty()) {
      body += '&';
    }
    body += encode ? PercentEncode(entry.first) + "=" + PercentEncode(entry.second)
                   : entry.first + "=" + entry.second;
  }
  return body;
}

// Each repeated key's values joined by "&key=": the one value the service reads
// back, which the signature covers.
ApiParams WithJoinedRepeated(const ApiParams& params, const RepeatedParams& repeated) {
  // Works on a copy. For "ids" with the values 1 and 2 the entry becomes "1&ids=2", replacing any
  // plain parameter of that name.
  ApiParams joined_params = params;
  for (const auto& [key, values] : repeated) {
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
      joined += (i == 0 ? "" : "&" + key + "=") + values[i];
    }
    joined_params[key] = joined;
  }
  return joined_params;
}

// Every value of every repeated key as a pair of its own, encoded.
std::string RepeatedPairs(bool first, const RepeatedParams& repeated) {
  // first says that no pair stands before these, so the leading "&" is left out once. With false,
  // "ids" with 1 and 2 gives "&ids=1&ids=2". A key without values adds no pair, and its empty
  // joined value adds nothing to the digest either.
  std::string pairs;
  for (const auto& [key, values] : repeated) {
    for (const std::string& value : values) {
      pairs += (first && pairs.empty() ? "" : "&") + PercentEncode(key) + "=" + PercentEncode(value);
    }
  }
  return pairs;
}

// Log texts for one form of request. Successes whose URL contains quietFilter are not logged; null
// means that none are left out.
struct CompletionTexts {
  const char16_t* success;
  const char16_t* failure;
  const char* quietFilter;
};

CompletionTexts TextsOf(ApiCaller::Completion form) {
  switch (form) {
    case ApiCaller::Completion::kGet:
      return {u"aysnc get api {0} result ok", u"aysnc get api {0} result {1}", "/demand/list"};
    case ApiCaller::Completion::kPost:
      return {u"aysnc post api {0} result ok", u"aysnc post api {0} result {1}", nullptr};
    default:
      return {u"aysnc post api {0} result ok", u"aysnc post api {0} result {1}",
              "/logger/external/vexa/windows"};
  }
}

}  // namespace

// The new clock must not be empty, since Now calls it without a check. It governs the time stamps
// of later requests.
void ApiCaller::SetClock(std::function<int64_t()> clock) {
  std::lock_guard<std::mutex> hold(ClockLock());
  Clock() = std::move(clock);
}

// Hashes the sign key, the path and the parameter values, but not their names. emplace keeps a
// "ts" the caller has already put in. "sign" is added after the values are collected, so that it
// does not cover itself.
std::string ApiCaller::Sign(const std::string& path, ApiParams& params) {
  params.emplace("ts", MakeTimeStamp());
  std::vector<std::string> items{ApiSettings::sign_key, path};
  for (const auto& entry : params) {
    items.push_back(entry.second);
  }
  std::string sign = SortedDigest(std::move(items));
  params.emplace("sign", sign);
  return sign;
}

std::string ApiCaller::BaseUrl(const std::string& path) const {
  // Only a whole URL is taken as it is; "https://" inside a query is a value.
  if (path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0) {
    return path;
  }
  std::string url = AppConfig::GetApiHost();
  // A host that names its own port (a local service) keeps it.
  const size_t authority = url.find("://");
  const bool hasPort =
      authority != std::string::npos && url.find(':', authority + 3) != std::string::npos;
  if (ApiSettings::port != kDefaultHttpPort && !hasPort) {
    url += ":" + std::to_string(ApiSettings::port);
  }
  return url + ApiSettings::context + path;
}

// Signs before joining, so "ts" and "sign" become part of the query. The path is signed as the
// caller gave it, without host or context.
std::string ApiCaller::BuildUrl(const std::string& path, ApiParams& params) {
  apiPath = path;
  Sign(path, params);
  return BaseUrl(path) + "?" + JoinPairs(params, !values_encoded_);
}

// Values the service's own encoding has made safe go on the wire as they are;
// encoding them again would hand the service the encoded text.
void ApiCaller::EncodeValuesIf(bool urlEncode, ApiParams& params) {
  // Has to run before Sign, so that signature and wire carry the same text: "a b" is signed and
  // sent as "a+b". Without urlEncode it is signed as "a b" and sent as "a%20b". The flag is set on
  // each call, so an earlier request's choice does not linger.
  if (urlEncode) {
    EncodeValues(params);
  }
  values_encoded_ = urlEncode;
}

// Puts only the time stamp, the signature and the content type into the URL; the parameters
// themselves travel in the body.
std::string ApiCaller::BuildPostUrl(const std::string& path, ApiParams& params) {
  apiPath = path;
  Sign(path, params);
  return BaseUrl(path) + "?ts=" + PercentEncode(ValueOf(params, "ts")) +
         "&sign=" + PercentEncode(ValueOf(params, "sign")) +
         "&content-type=" + PercentEncode(kFormContentType);
}

std::string ApiCaller::BuildFormBody(const ApiParams& params) { return JoinPairs(params, true); }

std::string ApiCaller::BuildSignedFormBody(const ApiParams& params, const std::string& secretKey) {
  // The signature covers the values as they are, before the transport encoding.
  std::string signature = Md5Hex(JoinPairs(params, false) + "&secret_key=" + secretKey);
  return BuildFormBody(params) + "&signature=" + signature;
}

std::string ApiCaller::GetTokenHeader() { return "token: " + ApiSettings::GetToken(); }

std::string ApiCaller::GetAuthHeader() { return "auth: " + ApiSettings::GetAuth(); }

std::string ApiCaller::GetWebUrl(const std::string& path) {
  return AppConfig::GetHost("API_WEB_HOST") + path;
}

// Needs params already signed, as both tv- headers take their values from it. curl_slist_append
// copies its text, so the temporary strings may go at once.
curl_slist* ApiCaller::CommonHeaders(const ApiParams& params, bool withAuth,
                                     bool emptyExpect) const {
  curl_slist* headers = curl_slist_append(nullptr, "Accept: */*");
  headers = curl_slist_append(headers, GetTokenHeader().c_str());
  if (withAuth) {
    headers = curl_slist_append(headers, GetAuthHeader().c_str());
  }
  if (emptyExpect) {
    // A header name without a value makes libcurl leave out its own "Expect: 100-continue".
    headers = curl_slist_append(headers, "Expect:");
  }
  headers = curl_slist_append(headers, ("tv-nonce: " + ValueOf(params, "ts")).c_str());
  headers = curl_slist_append(headers, ("tv-sign: " + ValueOf(params, "sign")).c_str());
  return curl_slist_append(headers, "tv-access-key: vexa");
}

// The common way of GET, PUT and DELETE, whose parameters travel in the query. The caller's map
// comes back changed: values perhaps encoded, "ts" and "sign" added. The result is always 0, so
// these requests yield no id.
int ApiCaller::QueueWithoutBody(int method, const std::string& path, ApiParams& params,
                                const ApiResultCallback& callback, bool urlEncode,
                                bool formContentType) {
  EncodeValuesIf(urlEncode, params);
  std::string url = BuildUrl(path, params);
  curl_slist* headers = CommonHeaders(params, true, false);
  if (formContentType) {
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  }
  // PUT and DELETE share this form too, so their outcomes are logged with the texts for GET.
  auto completion = MakeCompletion(Completion::kGet, url, callback);
  CHttpClient& client = CHttpClient::GetInstance();
  switch (method) {
    case CHttpRequest::kPut:
      client.AddPutRequest(url, headers, completion);
      break;
    case CHttpRequest::kDelete:
      client.AddDeleteRequest(url, headers, completion);
      break;
    default:
      client.AddGetRequest(url, headers, completion);
      break;
  }
  return 0;
}

int ApiCaller::AsyncGet(const std::string& path, ApiParams& params,
                        const ApiResultCallback& callback, bool urlEncode) {
  return QueueWithoutBody(CHttpRequest::kGet, path, params, callback, urlEncode, false);
}

int ApiCaller::AsyncPut(const std::string& path, ApiParams& params,
                        const ApiResultCallback& callback, bool urlEncode, bool formContentType) {
  return QueueWithoutBody(CHttpRequest::kPut, path, params, callback, urlEncode, formContentType);
}

int ApiCaller::AsyncDelete(const std::string& path, ApiParams& params,
                           const ApiResultCallback& callback, bool urlEncode,
                           bool formContentType) {
  return QueueWithoutBody(CHttpRequest::kDelete, path, params, callback, urlEncode,
                          formContentType);
}

int ApiCaller::AsyncPost(const std::string& path, ApiParams& params,
                         const ApiResultCallback& callback, bool urlEncode) {
  EncodeValuesIf(urlEncode, params);
  // Joined before BuildPostUrl, which adds "ts" and "sign" to params; they would otherwise end up
  // in the body as well.
  std::string body = JoinPairs(params, !values_encoded_);
  std::string url = BuildPostUrl(path, params);
  curl_slist* headers = CommonHeaders(params, true, true);
  int64_t id = CHttpClient::GetInstance().AddPostRequest(
      url, body, headers, MakeCompletion(Completion::kPost, url, callback));
  // Keeps the low 32 bits of the queue's id: 0x100000005 is returned as 5.
  return static_cast<int>(id & 0xffffffff);
}

int ApiCaller::AsyncGetRepeated(const std::string& path, ApiParams& params,
                                const RepeatedParams& repeated,
                                const ApiResultCallback& callback) {
  // Signing happens on a copy that holds the joined values, so the caller's params stay as they
  // were.
  ApiParams signed_params = WithJoinedRepeated(params, repeated);
  apiPath = path;
  Sign(path, signed_params);
  // Taken after signing to include "ts" and "sign". The joined entries are then removed, because
  // the repeated keys follow as separate pairs. The query is never empty here, hence the false
  // given to RepeatedPairs.
  ApiParams query = signed_params;
  for (const auto& entry : repeated) {
    query.erase(entry.first);
  }
  values_encoded_ = false;
  const std::string url =
      BaseUrl(path) + "?" + JoinPairs(query, true) + RepeatedPairs(false, repeated);
  curl_slist* headers = CommonHeaders(signed_params, true, false);
  CHttpClient::GetInstance().AddGetRequest(url, headers,
                                           MakeCompletion(Completion::kGet, url, callback));
  return 0;
}

int ApiCaller::AsyncPostRepeated(const std::string& path, ApiParams& params, const std::string& key,
                                 const std::vector<std::string>& values,
                                 const ApiResultCallback& callback) {
  return AsyncPostRepeated(path, params, RepeatedParams{{key, values}}, callback);
}

int ApiCaller::AsyncPostRepeated(const std::string& path, ApiParams& params,
                                 const RepeatedParams& repeated,
                                 const ApiResultCallback& callback) {
  // Built from the unsigned params, so "ts" and "sign" stay out of the body; an empty map means
  // that the first repeated pair needs no "&".
  std::string body = JoinPairs(params, true) + RepeatedPairs(params.empty(), repeated);
  ApiParams signed_params = WithJoinedRepeated(params, repeated);
  std::string url = BuildPostUrl(path, signed_params);
  curl_slist* headers = CommonHeaders(signed_params, true, true);
  int64_t id = CHttpClient::GetInstance().AddPostRequest(
      url, body, headers, MakeCompletion(Completion::kPost, url, callback));
  return static_cast<int>(id & 0xffffffff);
}

int ApiCaller::AsyncPostSigned(const std::string& path, ApiParams& params,
                               const ApiResultCallback& callback, std::string secretKey) {
  // Two signatures are made: "signature" in the body, over the name=value pairs and secretKey, and
  // "sign" in the URL from Sign. The body comes first, before "ts" and "sign" enter params. No
  // auth header is sent.
  std::string body = BuildSignedFormBody(params, secretKey);
  std::string url = BuildPostUrl(path, params);
  curl_slist* headers = CommonHeaders(params, false, true);
  headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  int64_t id = CHttpClient::GetInstance().AddPostRequest(
      url, body, headers, MakeCompletion(Completion::kSignedPost, url, callback));
  return static_cast<int>(id & 0xffffffff);
}

std::function<void(const std::shared_ptr<CHttpRequest>&)> ApiCaller::MakeCompletion(
    Completion form, const std::string& url, const ApiResultCallback& callback) {
  // Captures copies and not this, so the ApiCaller may be a temporary that is gone when the
  // transfer ends.
  return [form, url, callback](const std::shared_ptr<CHttpRequest>& request) {
    OnRequestDone(form, url, callback, request);
  };
}

// Runs when a transfer ends. A missing request or undelivered reply becomes code -1 with
// kConnectFailedMsg; a delivered one keeps the code and message that ReadDeliveredReply left.
void ApiCaller::OnRequestDone(Completion form, const std::string& url,
                              const ApiResultCallback& callback,
                              const std::shared_ptr<CHttpRequest>& request) {
  CompletionTexts texts = TextsOf(form);
  ApiResult result;
  if (request && ReadDeliveredReply(request->result, request->status, request->response, result)) {
    if (!result.IsSuccess()) {
      LOG_LINE(LV_ERR, texts.failure)
          .AppendString(MaskSecrets(url))
          .AppendString(MaskSecrets(request->response));
    } else if (texts.quietFilter == nullptr || url.find(texts.quietFilter) == std::string::npos) {
      LOG_LINE(LV_MSG, texts.success).AppendString(MaskSecrets(url));
    }
  } else {
    result.code = -1;
    result.msg = kConnectFailedMsg;
    LOG_LINE(LV_ERR, u"ayscn get api {0} result EXCEPTION").AppendString(MaskSecrets(url));
  }
  if (callback) {
    // An HTML page in place of a message is swapped for a short text before the callback sees it.
    if (result.msg.find("<html>") != std::string::npos) {
      result.msg = kServerErrorMsg;
    }
    PostTask(kResultThread, [callback, result]() { callback(result); });
  }
  // Signed posts reach only their own callback; other results also go to PostApiCallback.
  if (form != Completion::kSignedPost) {
    PostApiCallback(result);
  }
}

// True means that a reply was read, not that it succeeded. A success body with status 500 returns
// true with code -1 and kNoAnswerMsg, so OnRequestDone does not put its connect message over it. A
// failure code that came with status 404 is kept unchanged.
bool ApiCaller::ReadDeliveredReply(int transferResult, long status, const std::string& body,
                                   ApiResult& result) {
  // A body that came with a failed transfer may look whole and still be cut
  // short or followed by a stall: it is no reply.
  if (transferResult != CURLE_OK || body.empty()) {
    return false;
  }
  ParseApiResult(body, result);
  // An error status never carries a success; the service's own failure code
  // and message stand.
  if (result.IsSuccess() && (status < 200 || status > 299)) {
    LOG_LINE(LV_ERR, u"success reply with status {0}").AppendInt64(status);
    result = ApiResult();
    result.code = -1;
    result.msg = kNoAnswerMsg;
    result.parsed = false;
  }
  return true;
}

// Like Sign but without a path, and params stays untouched: no "ts" or "sign" is added.
std::string CalcParamsSign(const ApiParams& params) {
  std::vector<std::string> items{ApiSettings::sign_key};
  for (const auto& entry : params) {
    items.push_back(entry.second);
  }
  return SortedDigest(std::move(items));
}

// Form-style encoding with its own set of kept characters: "=" stays, while "-", "." and "_" are
// escaped, so "a b-c" becomes "a+b%2Dc". A zero byte ends the text.
std::string UrlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // As unsigned, a byte above 127 gives a table index from 0 to 15 when shifted; a negative char
    // would not.
    auto c = static_cast<unsigned char>(ch);
    if (c == 0) {
      break;
    }
    bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (alnum || std::string("=!~*'()").find(ch) != std::string::npos) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    }
  }
  return out;
}

// Keeps the unreserved characters of RFC 3986 and escapes the other bytes one by one: a space
// becomes "%20" and the two UTF-8 bytes C3 A9 become "%C3%A9". A zero byte is written as "%00" and
// does not end the text.
std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    }
  }
  return out;
}

// Gives 32 lower-case digits. Each byte yields two, so leading zeros survive: 0x0a becomes "0a".
std::string Md5Hex(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
  CryptoPP::Weak::MD5().CalculateDigest(
      digest, reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
  std::string hex;
  for (CryptoPP::byte b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 0x0f];
  }
  return hex;
}
