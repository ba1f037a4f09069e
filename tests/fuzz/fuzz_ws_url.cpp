// WebSocket URLs: what parses must name a host and a port, carry nothing that
// could break a header line, survive being written back and parsed again, and
// make an upgrade request of exactly its lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ws_socket/ws_handshake.h"
#include "platform/ws_socket/ws_url.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The bytes are read as unsigned char because a plain char can be negative, and every byte from
// 0x80 up would then pass the <= 0x20 test and count as a control.
bool HasControlOrBlank(const std::string& text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7f) {
      return true;
    }
  }
  return false;
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  easywsclient::WsUrl url;
  if (!easywsclient::ParseWsUrl(text, &url)) {
    return 0;
  }
  Check(!url.host.empty() && url.port >= 1 && url.port <= 65535);
  Check(!HasControlOrBlank(url.host) && !HasControlOrBlank(url.path));
  Check(url.host.find_first_of("/?#[]@") == std::string::npos);
  Check(url.path.find('#') == std::string::npos);

  // The stored path has no leading slash, so one is put back unless the path starts with a query:
  // "chat" becomes "/chat", while "?a=1" follows the port directly. The port is written even when
  // it is the scheme's default.
  const std::string again_text =
      std::string(url.secure ? "wss://" : "ws://") + easywsclient::HostHeaderName(url) + ":" +
      std::to_string(url.port) + (url.path.rfind('?', 0) == 0 ? "" : "/") + url.path;
  easywsclient::WsUrl again;
  Check(easywsclient::ParseWsUrl(again_text, &again));
  Check(again.secure == url.secure && again.host == url.host && again.port == url.port &&
        again.path == url.path);

  const std::string request = easywsclient::BuildUpgradeRequest(url, "http://origin", "KEY");
  Check(request.rfind("GET /", 0) == 0);
  // Equal counts of the pair and of each half prove that no carriage return or line feed stands
  // alone, so the URL added no line.
  Check(Count(request, "\r\n") == 8 && Count(request, "\n") == 8 && Count(request, "\r") == 8);
  const std::string first_line = request.substr(0, request.find("\r\n"));
  Check(Count(first_line, " ") == 2);
  return 0;
}
