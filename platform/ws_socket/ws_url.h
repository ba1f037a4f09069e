#pragma once

#include <string>

namespace easywsclient {

struct WsUrl {
  bool secure = false;
  std::string host;  // an IPv6 literal without its brackets
  int port = 0;
  std::string path;  // without the leading "/"
};

// Reads "ws[s]://host[:port][/path][?query]", host a name, an IPv4 address or
// an IPv6 literal in brackets. A missing port is 443 for wss and 80 for ws.
// False for any other form, for a fragment, and for control characters or
// blanks anywhere in the text, which would otherwise travel into the request's
// header lines.
bool ParseWsUrl(const std::string& url, WsUrl* result);

// The host as the Host header names it: an IPv6 literal in brackets.
std::string HostHeaderName(const WsUrl& url);

}  // namespace easywsclient
