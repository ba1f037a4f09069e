#pragma once

#include <memory>
#include <string>

#include "platform/ws_socket/ws_options.h"
#include "platform/ws_socket/ws_session.h"

namespace easywsclient {

// The WebSocket client socket for ws:// addresses (RFC 6455, no TLS).
class WebSocket {
 public:
  enum readyStateValues { CLOSING = 0, CLOSED = 1, CONNECTING = 2, OPEN = 3 };

  class Callback {
   public:
    virtual ~Callback() = default;
    virtual void operator()(const std::string& message) = 0;
  };

  using pointer = std::unique_ptr<WebSocket>;

  // A new open socket with masking on, or null on any failure.
  static pointer from_url(const std::string& url, const std::string& origin = std::string());
  static pointer from_url(const std::string& url, const std::string& origin,
                          const WsOptions& options);

  explicit WebSocket(std::unique_ptr<WsSession> session);
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;
  ~WebSocket();

  void poll(int timeout = 0);
  void send(const std::string& message);
  void sendPing();
  void close();
  readyStateValues getReadyState() const;
  void dispatch(Callback& callback);

 private:
  std::unique_ptr<WsSession> session_;
};

}  // namespace easywsclient
