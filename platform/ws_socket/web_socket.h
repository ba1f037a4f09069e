#pragma once

#include <memory>
#include <string>

#include "platform/ws_socket/ws_options.h"

namespace easywsclient {

// A WebSocket client socket (RFC 6455, client side). from_url here opens
// ws:// addresses over plain TCP.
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

  virtual ~WebSocket() = default;
  // Reads what has arrived and writes what is queued, waiting up to timeout ms.
  virtual void poll(int timeout = 0) = 0;
  virtual void send(const std::string& message) = 0;
  // Writes what is queued as far as the connection takes it, without waiting.
  virtual void flush() = 0;
  virtual void sendPing() = 0;
  // Starts the closing handshake.
  virtual void close() = 0;
  virtual readyStateValues getReadyState() const = 0;
  // Hands every complete received message to callback.
  virtual void dispatch(Callback& callback) = 0;
  // For owners that wait on the connection themselves: -1 once closed.
  virtual int descriptor() const = 0;
  // Queued bytes the connection did not take yet.
  virtual bool wantsWrite() const = 0;
};

}  // namespace easywsclient
