#include "platform/ws_socket/ws_url.h"

namespace easywsclient {

namespace {

bool HasUnsafeCharacter(const std::string& text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7f) {
      return true;
    }
  }
  return false;
}

bool ParsePort(const std::string& text, int* port) {
  if (text.empty() || text.size() > 5) {
    return false;
  }
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) {
    return false;
  }
  *port = value;
  return true;
}

}  // namespace

bool ParseWsUrl(const std::string& url, WsUrl* result) {
  if (HasUnsafeCharacter(url) || url.empty() || url[0] != 'w') {
    return false;
  }
  size_t scheme_end = url.find("://");
  if (scheme_end == std::string::npos) {
    return false;
  }
  const std::string letters = url.substr(1, scheme_end - 1);
  if (letters != "s" && letters != "ss") {
    return false;
  }
  WsUrl parsed;
  parsed.secure = letters == "ss";
  size_t host_begin = scheme_end + 3;
  size_t host_end = url.find_first_of(":/", host_begin);
  if (host_end == std::string::npos) {
    host_end = url.size();
  }
  parsed.host = url.substr(host_begin, host_end - host_begin);
  if (parsed.host.empty()) {
    return false;
  }
  parsed.port = parsed.secure ? 443 : 80;
  size_t rest = host_end;
  if (rest < url.size() && url[rest] == ':') {
    size_t port_end = url.find('/', rest + 1);
    if (port_end == std::string::npos) {
      port_end = url.size();
    }
    if (!ParsePort(url.substr(rest + 1, port_end - rest - 1), &parsed.port)) {
      return false;
    }
    rest = port_end;
  }
  if (rest < url.size()) {
    parsed.path = url.substr(rest + 1);
  }
  *result = parsed;
  return true;
}

}  // namespace easywsclient
