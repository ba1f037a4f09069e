#include "platform/ws_socket/web_socket.h"

#include "platform/ws_socket/ws_open.h"

namespace easywsclient {

WebSocket::pointer WebSocket::from_url(const std::string& url, const std::string& origin) {
  return from_url(url, origin, WsOptions());
}

WebSocket::pointer WebSocket::from_url(const std::string& url, const std::string& origin,
                                       const WsOptions& options) {
  std::unique_ptr<WsSession> session = OpenWsSession(url, origin, options, SecureLayer());
  return session ? std::make_unique<WebSocket>(std::move(session)) : nullptr;
}

WebSocket::WebSocket(std::unique_ptr<WsSession> session) : session_(std::move(session)) {}

WebSocket::~WebSocket() = default;

void WebSocket::poll(int timeout) { session_->Poll(timeout); }

void WebSocket::send(const std::string& message) { session_->SendText(message); }

void WebSocket::sendPing() { session_->SendPing(); }

void WebSocket::close() { session_->Close(); }

WebSocket::readyStateValues WebSocket::getReadyState() const {
  return static_cast<readyStateValues>(session_->ready_state());
}

void WebSocket::dispatch(Callback& callback) {
  session_->Dispatch([&callback](const std::string& message) { callback(message); });
}

}  // namespace easywsclient
