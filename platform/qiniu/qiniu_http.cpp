/*
 * Sends the store client's requests as HTTP POSTs and turns each outcome into a Qiniu_Error.
 * QiniuPost collects the reply's body and headers in the client's buffers, parses the body as JSON
 * and hands it over only on status 200. The transfer handle is made on the first post and then
 * reused, and buffers and messages live in the client as well, so a client can serve one call at a
 * time.
 */
#include "platform/qiniu/qiniu_http.h"

#include <curl/curl.h>
#include <unistd.h>

#include "platform/qiniu/qiniu_reply.h"
#include "platform/qiniu/qiniu_transport.h"

std::string QINIU_UP_HOST = "https://upload.qiniup.com";
std::string QINIU_CA_FILE;

namespace {

const char kDefaultCaFile[] = "all.pem";
// The store answers with short JSON texts; a longer reply fails the transfer.
constexpr size_t kMaxReplyBytes = 16 * 1024 * 1024;

// libcurl's callback for body and headers alike, each counted against the limit on its own.
// Returning a count other than the bytes offered makes libcurl abort the transfer.
size_t AppendTo(char* data, size_t size, size_t count, void* target) {
  auto* text = static_cast<std::string*>(target);
  if (text->size() + size * count > kMaxReplyBytes) {
    return 0;
  }
  text->append(data, size * count);
  return size * count;
}

}  // namespace

void QiniuHandleRelease::operator()(void* handle) const { curl_easy_cleanup(handle); }

void Qiniu_Global_Init(long /*flags*/) { curl_global_init(CURL_GLOBAL_DEFAULT); }

// libcurl counts these calls, so one that follows Qiniu_Global_Init only raises the count.
void Qiniu_Servend_Init(long /*flags*/) { curl_global_init(CURL_GLOBAL_DEFAULT); }

void Qiniu_Servend_Cleanup() {}

void Qiniu_Rgn_Disable() {}

// The fresh record drops an earlier handle together with its connection. bufSize reserves room and
// does not cap the reply.
void Qiniu_Client_InitNoAuth(Qiniu_Client* self, size_t bufSize) {
  *self = Qiniu_Client();
  self->bufSize = bufSize;
  self->b.text.reserve(bufSize);
}

void Qiniu_Client_Cleanup(Qiniu_Client* self) { *self = Qiniu_Client(); }

const char* Qiniu_Buffer_CStr(Qiniu_Buffer* self) { return self->text.c_str(); }

// Copies the message into the client first, because Qiniu_Error carries a bare pointer and the
// argument may be a temporary.
Qiniu_Error QiniuFailure(Qiniu_Client* self, int code, const std::string& message) {
  self->message = message;
  return Qiniu_Error{code, self->message.c_str()};
}

Qiniu_Error QiniuSuccess() { return Qiniu_Error{200, "OK"}; }

Qiniu_Error QiniuPost(Qiniu_Client* self, const std::string& url,
                      const std::vector<std::string>& headers, const std::string& body,
                      Json::Value* reply) {
  // AppendTo only appends, so without this the last reply would be parsed together with the new
  // one.
  self->b.text.clear();
  self->respHeader.text.clear();
  if (self->handle == nullptr) {
    self->handle.reset(curl_easy_init());
  }
  CURL* easy = self->handle.get();
  if (easy == nullptr) {
    return QiniuFailure(self, kQiniuTransferError, "no transfer handle");
  }
  // Options from the last call go; its connection stays for this one.
  curl_easy_reset(easy);
  curl_slist* list = nullptr;
  for (const auto& header : headers) {
    list = curl_slist_append(list, header.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // Never a local file or another protocol, not even through a redirect.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  // Refuses a reply whose announced length is too large; AppendTo catches those that announce
  // none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  // libcurl keeps the pointer and makes no copy, so body must live until the transfer ends. The
  // size is given because a chunk may hold zero bytes.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // The configured file wins, then the default one if it is readable in the current directory;
  // otherwise libcurl's own default stays.
  const std::string ca_file = !QINIU_CA_FILE.empty()              ? QINIU_CA_FILE
                              : access(kDefaultCaFile, R_OK) == 0 ? std::string(kDefaultCaFile)
                                                                  : std::string();
  if (!ca_file.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.c_str());
  }
  // An empty string also makes libcurl ignore the proxy environment variables.
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  // Keeps libcurl from using signals for its timeouts, which doesn't mix with threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 10L);
  // Seconds for the whole transfer, sending the body included.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 300L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendTo);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &self->b.text);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, AppendTo);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &self->respHeader.text);
  const CURLcode result = curl_easy_perform(easy);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // Freed only now, as the handle refers to the list during the transfer.
  curl_slist_free_all(list);
  if (result != CURLE_OK) {
    return QiniuFailure(self, kQiniuTransferError, curl_easy_strerror(result));
  }
  Json::Value parsed;
  const bool readable = QiniuReadReply(self->b.text, &parsed) && parsed.isObject();
  // Checked before readability, so that a failure with an unreadable body still keeps its HTTP
  // status, with an empty message. Another 2xx status counts as a failure too.
  if (status != 200) {
    const std::string message =
        readable && parsed["error"].isString() ? parsed["error"].asString() : "";
    return QiniuFailure(self, static_cast<int>(status), message);
  }
  if (!readable) {
    return QiniuFailure(self, kQiniuTransferError, "unreadable reply");
  }
  *reply = parsed;
  return QiniuSuccess();
}

std::string QiniuUrlSafeBase64(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Through uint8_t, since a negative char would spread its sign bits over the other digits.
    const uint32_t v =
        (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    text += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63],
             kAlphabet[v & 63]};
  }
  // One byte left gives two digits and two pads: "a" is 0x61, so v is 0x610000, the digits are 24
  // and 16, and the text is "YQ==".
  if (i + 1 == bytes.size()) {
    const uint32_t v = uint8_t(bytes[i]) << 16;
    text += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
    text += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
  }
  return text;
}
