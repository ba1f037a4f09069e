/*
 * Forwards the calls of a socket interface to the one WsSession it owns and keeps no other state.
 * The interface type supplies the ready-state enum and the callback type.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ws_socket/ws_session.h"

namespace easywsclient {

// Implements a socket interface shaped like WebSocket over one WsSession.
template <typename Interface>
class SessionSocket final : public Interface {
public:
  using ReadyState = typename Interface::readyStateValues;
  using Callback = typename Interface::Callback;

  // The methods use the session without a null check, so it must not be null.
  explicit SessionSocket(std::unique_ptr<WsSession> session) : session_(std::move(session)) {}

  void poll(int timeout) override { session_->Poll(timeout); }
  void send(const std::string& message) override { session_->SendText(message); }
  void flush() override { session_->Flush(); }
  void sendPing() override { session_->SendPing(); }
  void close() override { session_->Close(); }
  ReadyState getReadyState() const override {
    // Carries the number over unchanged: both enums must give the same state the same value.
    return static_cast<ReadyState>(session_->ready_state());
  }
  void dispatch(Callback& callback) override {
    // Holds the callback by reference, so the lambda is valid only during this call.
    session_->Dispatch([&callback](const std::string& message) { callback(message); });
  }
  int descriptor() const override { return session_->Descriptor(); }
  bool wantsWrite() const override { return session_->WantsWrite(); }

private:
  std::unique_ptr<WsSession> session_;
};

}  // namespace easywsclient
