#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "foundation/critical_section_lock.h"
#include "foundation/observer_list.h"
#include "platform/ws_socket/wakeable_wait.h"
#include "platform/ws_socket/web_socket.h"
#include "platform/ws_socket/web_sockets.h"

using WebSocketMessageCallback = std::function<void(std::string message)>;
using WebSocketCloseCallback = std::function<void()>;

// The one WebSocket connection of the lesson data channel. Run blocks its
// thread (the WebSocket task thread) while connected and delivers messages
// and the end of the connection through the registered callbacks.
class WebSocketClient {
public:
  static WebSocketClient* GetInstance();

  WebSocketClient();
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Connects and polls until the connection ends or Stop is called, then runs
  // the close callbacks. An empty url returns at once.
  void Run(std::string url, std::string unused);
  // Ends the loop after its current pass, without waiting out the interval.
  void Stop();
  // Both queue a frame on the open connection and wake the loop, which writes
  // it at once; nothing when none is open.
  void Send(std::string text);
  void SendPing();
  // Each returns the closure that removes that one callback again.
  ObserverRemover AddMessageCallback(const WebSocketMessageCallback& callback);
  ObserverRemover AddCloseCallback(const WebSocketCloseCallback& callback);

  // Time-outs, frame caps and the CA file of the next connections.
  void SetOptions(const easywsclient::WebSocketsOptions& options);
  // The longest wait between two polls of the open connection, which checks its
  // time-outs; arriving bytes, Send, SendPing and Stop end a wait at once.
  void SetPollIntervalMs(int milliseconds);

private:
  class Dispatcher;

  bool OpenSocket(const std::string& url);
  // The socket of the current scheme, or null; under socket_lock_.
  easywsclient::WebSocket* ActiveSocket() const;
  bool PollOnce();
  void DeliverMessage(const std::string& message);
  void RunCloseCallbacks();

  std::unique_ptr<easywsclient::WebSocket> plain_socket_;
  std::unique_ptr<easywsclient::WebSockets> tls_socket_;
  std::atomic<bool> running_{false};
  bool use_tls_ = false;
  std::string url_;
  ObserverList<WebSocketMessageCallback> message_callbacks_;
  ObserverList<WebSocketCloseCallback> close_callbacks_;
  CriticalSectionLock socket_lock_;
  easywsclient::WebSocketsOptions options_;
  std::atomic<int> poll_interval_ms_{50};
  easywsclient::WakeableWait wait_;
};
