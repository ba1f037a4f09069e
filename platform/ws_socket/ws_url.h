#pragma once

#include <string>

namespace easywsclient {

struct WsUrl {
  bool secure = false;
  std::string host;
  int port = 0;
  std::string path;  // without the leading "/"
};

// Reads "ws[s]://host[:port][/path]". A missing port is 443 for wss and 80 for ws.
// False for any other form, and for control characters or blanks anywhere in
// the text, which would otherwise travel into the request's header lines.
bool ParseWsUrl(const std::string& url, WsUrl* result);

}  // namespace easywsclient
