/*
 * Opens a WebSocket over plain TCP and wraps the finished session in a SessionSocket, which takes
 * it over.
 */
#include "platform/ws_socket/web_socket.h"

#include "platform/ws_socket/session_socket.h"
#include "platform/ws_socket/ws_open.h"

namespace easywsclient {

WebSocket::pointer WebSocket::from_url(const std::string& url, const std::string& origin) {
  return from_url(url, origin, WsOptions());
}

WebSocket::pointer WebSocket::from_url(const std::string& url, const std::string& origin,
                                       const WsOptions& options) {
  // The empty SecureLayer makes OpenWsSession turn down a wss address before it connects.
  std::unique_ptr<WsSession> session = OpenWsSession(url, origin, options, SecureLayer());
  if (!session) {
    return nullptr;
  }
  return std::make_unique<SessionSocket<WebSocket>>(std::move(session));
}

}  // namespace easywsclient
