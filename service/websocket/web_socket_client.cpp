#include "service/websocket/web_socket_client.h"

#include <chrono>
#include <thread>

#include "foundation/critical_section_holder.h"

class WebSocketClient::Dispatcher : public easywsclient::WebSocket::Callback {
public:
  explicit Dispatcher(WebSocketClient* client) : client_(client) {}
  void operator()(const std::string& message) override { client_->DeliverMessage(message); }

private:
  WebSocketClient* client_;
};

WebSocketClient* WebSocketClient::GetInstance() {
  static WebSocketClient instance;
  return &instance;
}

WebSocketClient::WebSocketClient() = default;

WebSocketClient::~WebSocketClient() = default;

void WebSocketClient::SetOptions(const easywsclient::WebSocketsOptions& options) {
  CriticalSectionHolder holder(socketLock_);
  options_ = options;
}

void WebSocketClient::SetPollIntervalMs(int milliseconds) { pollIntervalMs_ = milliseconds; }

void WebSocketClient::Run(std::string url, std::string /*unused*/) {
  if (url.empty()) {
    return;
  }
  running_ = true;
  url_ = url;
  if (OpenSocket(url)) {
    while (running_ && PollOnce()) {
    }
  }
  {
    CriticalSectionHolder holder(socketLock_);
    plainSocket_.reset();
    tlsSocket_.reset();
  }
  RunCloseCallbacks();
}

bool WebSocketClient::OpenSocket(const std::string& url) {
  easywsclient::WebSocketsOptions options;
  {
    CriticalSectionHolder holder(socketLock_);
    options = options_;
  }
  // Opening blocks for connect, TLS and upgrade, so it runs without the lock.
  const bool tls = url.find("wss://") != std::string::npos;
  easywsclient::WebSockets::pointer tls_socket;
  easywsclient::WebSocket::pointer plain_socket;
  if (tls) {
    tls_socket = easywsclient::WebSockets::from_url(url, std::string(), options);
  } else {
    easywsclient::WsOptions plain = options.ws;
    plain.binaryAsText = true;
    plain_socket = easywsclient::WebSocket::from_url(url, std::string(), plain);
  }
  CriticalSectionHolder holder(socketLock_);
  useTls_ = tls;
  tlsSocket_ = std::move(tls_socket);
  plainSocket_ = std::move(plain_socket);
  return tlsSocket_ || plainSocket_;
}

easywsclient::WebSocket* WebSocketClient::ActiveSocket() const {
  if (useTls_) {
    return tlsSocket_.get();
  }
  return plainSocket_.get();
}

// One pass of the loop; false once the connection has ended.
bool WebSocketClient::PollOnce() {
  {
    CriticalSectionHolder holder(socketLock_);
    if (ActiveSocket()->getReadyState() == easywsclient::WebSocket::CLOSED) {
      return false;
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(pollIntervalMs_.load()));
  CriticalSectionHolder holder(socketLock_);
  Dispatcher dispatcher(this);
  ActiveSocket()->poll(0);
  ActiveSocket()->dispatch(dispatcher);
  return true;
}

void WebSocketClient::Stop() { running_ = false; }

void WebSocketClient::Send(std::string text) {
  CriticalSectionHolder holder(socketLock_);
  if (easywsclient::WebSocket* socket = ActiveSocket()) {
    socket->send(text);
  }
}

void WebSocketClient::SendPing() {
  CriticalSectionHolder holder(socketLock_);
  if (easywsclient::WebSocket* socket = ActiveSocket()) {
    socket->sendPing();
  }
}

ObserverRemover WebSocketClient::AddMessageCallback(const WebSocketMessageCallback& callback) {
  return messageCallbacks_.Add(callback);
}

ObserverRemover WebSocketClient::AddCloseCallback(const WebSocketCloseCallback& callback) {
  return closeCallbacks_.Add(callback);
}

void WebSocketClient::DeliverMessage(const std::string& message) {
  if (message.empty()) {
    return;
  }
  messageCallbacks_.Notify(message);
}

void WebSocketClient::RunCloseCallbacks() { closeCallbacks_.Notify(); }
