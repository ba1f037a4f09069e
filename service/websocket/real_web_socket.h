/*
 * Adapts a WsSession to the WebSockets interface, so that callers can work with the abstract type
 * alone.
 */
#pragma once

#include <memory>

#include "platform/ws_socket/ws_session.h"
#include "service/websocket/web_sockets.h"

namespace easywsclient {

class RealWebSocket : public WebSockets {
 public:
  // Takes ownership of session, which must not be null.
  explicit RealWebSocket(std::unique_ptr<WsSession> session);

  void poll(int timeout) override;
  void send(const std::string& message) override;
  void sendPing() override;
  void close() override;
  readyStateValues getReadyState() const override;
  void dispatch(Callback& callback) override;

 private:
  std::unique_ptr<WsSession> session_;
};

}  // namespace easywsclient
