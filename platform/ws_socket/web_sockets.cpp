/*
 * Opens sessions for ws and wss addresses by giving OpenWsSession a layer that runs TLS over the
 * connected TCP stream. OpenSession returns the bare session, and from_url wraps the same session
 * in a socket.
 */
#include "platform/ws_socket/web_sockets.h"

#include "platform/ws_socket/session_socket.h"
#include "platform/ws_socket/ws_open.h"
#include "platform/ws_socket/tls_connection.h"

namespace easywsclient {

WebSockets::pointer WebSockets::from_url(const std::string& url, const std::string& origin) {
  return from_url(url, origin, WebSocketsOptions());
}

std::unique_ptr<WsSession> OpenSession(const std::string& url, const std::string& origin,
                                       const WebSocketsOptions& options) {
  const std::string ca_file = options.caFile;
  // Runs only for a wss address. The host from the address goes to TlsConnection along with the CA
  // file, and the deadline is the one the upgrade must also meet.
  SecureLayer tls = [ca_file](std::unique_ptr<TcpStream> tcp, const WsUrl& parsed,
                              Deadline deadline) -> std::unique_ptr<ByteStream> {
    return TlsConnection::Open(std::move(tcp), parsed.host, ca_file, deadline);
  };
  return OpenWsSession(url, origin, options.ws, tls);
}

WebSockets::pointer WebSockets::from_url(const std::string& url, const std::string& origin,
                                         const WebSocketsOptions& options) {
  std::unique_ptr<WsSession> session = OpenSession(url, origin, options);
  if (!session) {
    return nullptr;
  }
  return std::make_unique<SessionSocket<WebSockets>>(std::move(session));
}

}  // namespace easywsclient
