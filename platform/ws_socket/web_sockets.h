#pragma once

#include <memory>
#include <string>

#include "platform/ws_socket/web_socket.h"
#include "platform/ws_socket/ws_options.h"
#include "platform/ws_socket/ws_session.h"

namespace easywsclient {

struct WebSocketsOptions {
  WebSocketsOptions() { ws.binaryAsText = false; }
  WsOptions ws;
  // Trusted CAs for wss; empty: "all.pem" beside the program, else the system's.
  std::string caFile;
};

// The system's own WebSocket socket: the same operations as WebSocket, for
// ws:// and, through OpenSSL with the server's certificate and host name
// checked, wss:// addresses. Binary messages close the connection.
class WebSockets : public WebSocket {
public:
  using pointer = std::unique_ptr<WebSockets>;

  // A new open socket with masking on, or null on any failure. The scheme of
  // url decides between TLS and plain TCP.
  static pointer from_url(const std::string& url, const std::string& origin = std::string());
  static pointer from_url(const std::string& url, const std::string& origin,
                          const WebSocketsOptions& options);
};

// The session under a WebSockets socket, for owners that run their own loop:
// ws:// over TCP, wss:// through OpenSSL with the same checks. Null on any failure.
std::unique_ptr<WsSession> OpenSession(const std::string& url, const std::string& origin,
                                       const WebSocketsOptions& options);

}  // namespace easywsclient
