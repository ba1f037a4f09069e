#include "tests/support/dev_service_control.h"

#include <curl/curl.h>

namespace {

size_t Append(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

DevServiceControl::DevServiceControl(int port, std::string ca_file)
    : port_(port), ca_file_(std::move(ca_file)) {}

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

std::string DevServiceControl::Perform(const std::string& path, const std::string* body,
                                       long* status) const {
  std::string reply;
  long code = 0;
  CURL* easy = curl_easy_init();
  const std::string url = Url(path);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file_.c_str());
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  if (body != nullptr) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
  }
  if (curl_easy_perform(easy) == CURLE_OK) {
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  }
  curl_easy_cleanup(easy);
  if (status != nullptr) {
    *status = code;
  }
  return reply;
}
