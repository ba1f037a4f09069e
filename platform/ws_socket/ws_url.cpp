/*
 * Splits a ws or wss URL from left to right into scheme, host, port and path, with rest marking
 * where the unread part begins. The parts gather in a local record that is copied out at the very
 * end, so a refused URL leaves the caller's record untouched.
 */
#include "platform/ws_socket/ws_url.h"

#include <algorithm>

namespace easywsclient {

namespace {

bool HasUnsafeCharacter(const std::string& text) {
  // Read as unsigned: a signed char would make UTF-8 bytes negative and refuse them as control
  // characters.
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7f) {
      return true;
    }
  }
  return false;
}

bool ParsePort(const std::string& text, int* port) {
  // Five digits keep the value at 99999 or less, so it cannot overflow before the range check.
  // Leading zeros pass: "00080" is 80.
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
  if (HasUnsafeCharacter(url) || url.find('#') != std::string::npos || url.empty() ||
      url[0] != 'w') {
    return false;
  }
  size_t scheme_end = url.find("://");
  if (scheme_end == std::string::npos) {
    return false;
  }
  // What follows the "w": "s" for ws, "ss" for wss.
  const std::string letters = url.substr(1, scheme_end - 1);
  if (letters != "s" && letters != "ss") {
    return false;
  }
  WsUrl parsed;
  parsed.secure = letters == "ss";
  const size_t host_begin = scheme_end + 3;
  size_t rest = 0;
  if (host_begin < url.size() && url[host_begin] == '[') {
    // An IPv6 literal; the brackets are not part of the address.
    const size_t close = url.find(']', host_begin);
    if (close == std::string::npos) {
      return false;
    }
    parsed.host = url.substr(host_begin + 1, close - host_begin - 1);
    // The colon is required, so "[1234]" is refused.
    if (parsed.host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos ||
        parsed.host.find(':') == std::string::npos) {
      return false;
    }
    rest = close + 1;
  } else {
    rest = std::min(url.find_first_of(":/?", host_begin), url.size());
    parsed.host = url.substr(host_begin, rest - host_begin);
    if (parsed.host.find_first_of("[]@") != std::string::npos) {
      return false;
    }
  }
  if (parsed.host.empty()) {
    return false;
  }
  parsed.port = parsed.secure ? 443 : 80;
  if (rest < url.size() && url[rest] == ':') {
    const size_t port_end = std::min(url.find_first_of("/?", rest + 1), url.size());
    if (!ParsePort(url.substr(rest + 1, port_end - rest - 1), &parsed.port)) {
      return false;
    }
    rest = port_end;
  }
  // Only a bracketed host can get here with another character, as in "[::1]x".
  if (rest < url.size() && url[rest] != '/' && url[rest] != '?') {
    return false;
  }
  // The request line adds the leading "/" back; a query alone keeps its "?".
  if (rest < url.size()) {
    parsed.path = url.substr(url[rest] == '/' ? rest + 1 : rest);
  }
  *result = parsed;
  return true;
}

std::string HostHeaderName(const WsUrl& url) {
  return url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
}

}  // namespace easywsclient
