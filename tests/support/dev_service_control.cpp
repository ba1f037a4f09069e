/*
 * Talks to a running development service over HTTPS so that tests can steer it and read what it
 * served. The public calls end in Perform, which does one blocking libcurl transfer with the
 * service's CA file and control key; the JSON calls then pass the reply through ParseReply. A
 * failure surfaces as a status other than 200, a null value or a fallback such as -1, not as an
 * exception from the transfer.
 */
#include "tests/support/dev_service_control.h"

#include <curl/curl.h>
#include <json/json.h>

#include "foundation/json_parse.h"
#include "tests/support/dev_service_process.h"

namespace {

// Null stands for both a status other than 200 and a body that does not parse.
Json::Value ParseReply(const std::string& reply, long status) {
  Json::Value value;
  return status == 200 && ParseJson(reply, &value) ? value : Json::Value();
}

// libcurl may call this several times for one reply, and treats a return value other than the size
// it offered as a failed write.
size_t Append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

DevServiceControl::DevServiceControl(const DevServiceProcess& service)
    : port_(service.port()),
      ca_file_(service.caFile()),
      key_header_("X-Control-Key: " + service.controlKey()) {}

std::string DevServiceControl::Url(const std::string& path) const {
  return "https://localhost:" + std::to_string(port_) + path;
}

std::string DevServiceControl::Get(const std::string& path, long* status) const {
  return Perform(path, nullptr, status);
}

std::string DevServiceControl::Post(const std::string& path, const std::string& body,
                                    long* status) const {
  return Perform(path, &body, status);
}

// A null body sends a GET; a body that is given, even an empty one, sends a POST.
std::string DevServiceControl::Perform(const std::string& path, const std::string* body,
                                       long* status) const {
  std::string reply;
  // Stays 0 when the transfer fails, so a caller testing for 200 also catches a lost connection.
  long code = 0;
  CURL* easy = curl_easy_init();
  const std::string url = Url(path);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file_.c_str());
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  // Keeps libcurl from using signals for its timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  curl_slist* headers = curl_slist_append(nullptr, key_header_.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  if (body != nullptr) {
    // libcurl does not copy these bytes, so body must live until the transfer ends. The explicit
    // size lets it contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
  }
  if (curl_easy_perform(easy) == CURLE_OK) {
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  }
  curl_easy_cleanup(easy);
  // Freed only after the handle is gone, because the handle refers to the list without copying it.
  curl_slist_free_all(headers);
  if (status != nullptr) {
    *status = code;
  }
  return reply;
}

Json::Value DevServiceControl::GetJson(const std::string& path) const {
  long status = 0;
  const std::string reply = Get(path, &status);
  return ParseReply(reply, status);
}

Json::Value DevServiceControl::PostJson(const std::string& path, const std::string& body) const {
  long status = 0;
  const std::string reply = Post(path, body, &status);
  return ParseReply(reply, status);
}

std::string DevServiceControl::HubToken(const std::string& account) const {
  Json::Value body;
  body["account"] = account;
  // A failed request gives a null value, whose token reads as an empty string.
  return PostJson("/_control/hub/token",
                  Json::writeString(Json::StreamWriterBuilder(), body))["token"]
      .asString();
}

bool DevServiceControl::Misbehave(const std::string& path, const std::string& mode, int count,
                                  const Json::Value& extra) const {
  // The three named fields are written after the copy, so they win over fields of the same name in
  // extra.
  Json::Value rule = extra.isObject() ? extra : Json::Value(Json::objectValue);
  rule["path"] = path;
  rule["mode"] = mode;
  rule["count"] = count;
  long status = 0;
  Post("/_control/misbehave", Json::writeString(Json::StreamWriterBuilder(), rule), &status);
  return status == 200;
}

Json::Value DevServiceControl::Events() const {
  const Json::Value events = GetJson("/_control/events");
  // A failed request looks the same as no events: an empty array.
  return events.isArray() ? events : Json::Value(Json::arrayValue);
}

int DevServiceControl::Served() const {
  const Json::Value stats = GetJson("/_control/stats");
  return stats.isObject() ? stats["served"].asInt() : -1;
}

int DevServiceControl::ServedAt(const std::string& path) const {
  const Json::Value stats = GetJson("/_control/stats");
  // A path the stats do not list reads as null and gives 0, while -1 means the stats could not be
  // had.
  return stats.isObject() ? stats["paths"][path].asInt() : -1;
}

int DevServiceControl::ServedUnder(const std::string& prefix) const {
  const Json::Value stats = GetJson("/_control/stats");
  if (!stats.isObject()) {
    return -1;
  }
  int count = 0;
  for (const std::string& path : stats["paths"].getMemberNames()) {
    // Matches plain text at the start, not whole path segments: with "/a", counts of 2 for "/a/x"
    // and 3 for "/ab" add up to 5.
    if (path.rfind(prefix, 0) == 0) {
      count += stats["paths"][path].asInt();
    }
  }
  return count;
}
