#pragma once

#include <memory>
#include <string>

#include "platform/ws_socket/ws_options.h"

namespace easywsclient {

struct WebSocketsOptions {
  WebSocketsOptions() { ws.binaryAsText = false; }
  WsOptions ws;
  // Trusted CAs for wss; empty: "all.pem" beside the program, else the system's.
  std::string caFile;
};

// The WebSocket client socket that also speaks TLS (wss://).
class WebSockets {
 public:
  enum readyStateValues { CLOSING = 0, CLOSED = 1, CONNECTING = 2, OPEN = 3 };

  class Callback {
   public:
    virtual ~Callback() = default;
    virtual void operator()(const std::string& message) = 0;
  };

  using pointer = std::unique_ptr<WebSockets>;

  // A new open socket with masking on, or null on any failure. The scheme of
  // url decides between TLS and plain TCP.
  static pointer from_url(const std::string& url, const std::string& origin = std::string());
  static pointer from_url(const std::string& url, const std::string& origin,
                          const WebSocketsOptions& options);

  virtual ~WebSockets() = default;
  virtual void poll(int timeout = 0) = 0;
  virtual void send(const std::string& message) = 0;
  virtual void sendPing() = 0;
  virtual void close() = 0;
  virtual readyStateValues getReadyState() const = 0;
  virtual void dispatch(Callback& callback) = 0;
};

}  // namespace easywsclient
