/*
 * Opens a WebSocket session from a URL and wraps it in a RealWebSocket, which forwards each call
 * to that session. TLS is handed to OpenWsSession as a function that turns a TCP stream into an
 * encrypted one.
 */
#include "service/websocket/real_web_socket.h"

#include "platform/ws_socket/ws_open.h"
#include "service/websocket/tls_connection.h"

namespace easywsclient {

WebSockets::pointer WebSockets::from_url(const std::string& url, const std::string& origin) {
  return from_url(url, origin, WebSocketsOptions());
}

WebSockets::pointer WebSockets::from_url(const std::string& url, const std::string& origin,
                                         const WebSocketsOptions& options) {
  // The lambda holds its own copy, so it does not depend on the lifetime of options.
  const std::string ca_file = options.caFile;
  SecureLayer tls = [ca_file](std::unique_ptr<TcpStream> tcp, const WsUrl& parsed,
                              Deadline deadline) -> std::unique_ptr<ByteStream> {
    return TlsConnection::Open(std::move(tcp), parsed.host, ca_file, deadline);
  };
  std::unique_ptr<WsSession> session = OpenWsSession(url, origin, options.ws, tls);
  // A failed open gives null here, because the wrapper's methods use the session unchecked.
  return session ? std::make_unique<RealWebSocket>(std::move(session)) : nullptr;
}

RealWebSocket::RealWebSocket(std::unique_ptr<WsSession> session)
    : session_(std::move(session)) {}

void RealWebSocket::poll(int timeout) { session_->Poll(timeout); }

void RealWebSocket::send(const std::string& message) { session_->SendText(message); }

void RealWebSocket::sendPing() { session_->SendPing(); }

void RealWebSocket::close() { session_->Close(); }

WebSockets::readyStateValues RealWebSocket::getReadyState() const {
  // Relies on both enums using the same numbers, for example OPEN as 3.
  return static_cast<readyStateValues>(session_->ready_state());
}

void RealWebSocket::dispatch(Callback& callback) {
  session_->Dispatch([&callback](const std::string& message) { callback(message); });
}

}  // namespace easywsclient
