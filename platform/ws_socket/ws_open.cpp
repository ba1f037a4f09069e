#include "platform/ws_socket/ws_open.h"

#include <cstdio>

#include "platform/ws_socket/ws_handshake.h"

namespace easywsclient {

namespace {

const size_t kMaxUrl = 128;
const size_t kMaxOrigin = 200;

bool IsSafeHeaderValue(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<WsSession> OpenWsSession(const std::string& url, const std::string& origin,
                                         const WsOptions& options,
                                         const SecureLayer& secure_layer) {
  if (url.size() >= kMaxUrl) {
    fprintf(stderr, "ERROR: url size limit exceeded: %s\n", url.c_str());
    return nullptr;
  }
  if (origin.size() >= kMaxOrigin) {
    fprintf(stderr, "ERROR: origin size limit exceeded: %s\n", origin.c_str());
    return nullptr;
  }
  if (!IsSafeHeaderValue(origin)) {
    fprintf(stderr, "ERROR: control character in origin refused\n");
    return nullptr;
  }
  WsUrl parsed;
  if (!ParseWsUrl(url, &parsed) || (parsed.secure && !secure_layer)) {
    fprintf(stderr, "ERROR: Could not parse WebSocket url: %s\n", url.c_str());
    return nullptr;
  }
  fprintf(stderr, "easywsclient: connecting: ssl=%s, host=%s port=%d path=/%s\n",
          parsed.secure ? "true" : "false", parsed.host.c_str(), parsed.port, parsed.path.c_str());
  std::unique_ptr<TcpStream> tcp =
      TcpStream::ConnectHost(parsed.host, parsed.port, DeadlineAfter(options.connectTimeoutMs));
  if (!tcp) {
    return nullptr;
  }
  const Deadline deadline = DeadlineAfter(options.handshakeTimeoutMs);
  std::unique_ptr<ByteStream> stream;
  if (parsed.secure) {
    stream = secure_layer(std::move(tcp), parsed, deadline);
  } else {
    stream = std::move(tcp);
  }
  if (!stream || !PerformHandshake(stream.get(), url, parsed, origin, deadline)) {
    return nullptr;
  }
  fprintf(stderr, "Connected to: %s\n", url.c_str());
  return std::make_unique<WsSession>(std::move(stream), options);
}

}  // namespace easywsclient
