/*
 * Turns an address into an open session in fixed steps: check the inputs, parse, connect over TCP,
 * add TLS if the address asks for it, and perform the upgrade. Each step hands its stream to the
 * next, and a failure returns null, which closes nothing by hand because the stream is held by a
 * unique_ptr.
 */
#include "platform/ws_socket/ws_open.h"

#include "platform/ws_socket/ws_handshake.h"
#include "platform/ws_socket/ws_log.h"

namespace easywsclient {

namespace {

const size_t kMaxUrl = 128;
const size_t kMaxOrigin = 200;

// The origin is copied into the request, where a CR LF would end its line and begin another
// header. The unsigned type keeps bytes from 0x80 up from counting as negative and being refused.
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
  // The limit itself is already too long: 127 characters pass, 128 do not.
  if (url.size() >= kMaxUrl) {
    WriteLog("WebSocket address too long: " + url.substr(0, kMaxUrl));
    return nullptr;
  }
  if (origin.size() >= kMaxOrigin) {
    WriteLog("WebSocket origin too long");
    return nullptr;
  }
  if (!IsSafeHeaderValue(origin)) {
    WriteLog("WebSocket origin with a control character refused");
    return nullptr;
  }
  WsUrl parsed;
  if (!ParseWsUrl(url, &parsed) || (parsed.secure && !secure_layer)) {
    WriteLog("ERROR: Could not parse WebSocket url: " + url);
    return nullptr;
  }
  std::unique_ptr<TcpStream> tcp =
      TcpStream::ConnectHost(parsed.host, parsed.port, DeadlineAfter(options.connectTimeoutMs));
  if (!tcp) {
    return nullptr;
  }
  // Started after the connect, so time spent there does not shorten it; TLS and the upgrade share
  // it.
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
  return std::make_unique<WsSession>(std::move(stream), options);
}

}  // namespace easywsclient
