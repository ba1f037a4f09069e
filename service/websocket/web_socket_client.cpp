#include "service/websocket/web_socket_client.h"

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
  CriticalSectionHolder holder(socket_lock_);
  options_ = options;
}

void WebSocketClient::SetPollIntervalMs(int milliseconds) { poll_interval_ms_ = milliseconds; }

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
    CriticalSectionHolder holder(socket_lock_);
    plain_socket_.reset();
    tls_socket_.reset();
  }
  RunCloseCallbacks();
}

bool WebSocketClient::OpenSocket(const std::string& url) {
  easywsclient::WebSocketsOptions options;
  {
    CriticalSectionHolder holder(socket_lock_);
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
  CriticalSectionHolder holder(socket_lock_);
  use_tls_ = tls;
  tls_socket_ = std::move(tls_socket);
  plain_socket_ = std::move(plain_socket);
  return tls_socket_ || plain_socket_;
}

easywsclient::WebSocket* WebSocketClient::ActiveSocket() const {
  if (use_tls_) {
    return tls_socket_.get();
  }
  return plain_socket_.get();
}

// One pass of the loop; false once the connection has ended.
bool WebSocketClient::PollOnce() {
  int descriptor = -1;
  bool wants_write = false;
  {
    CriticalSectionHolder holder(socket_lock_);
    easywsclient::WebSocket* socket = ActiveSocket();
    if (socket->getReadyState() == easywsclient::WebSocket::CLOSED) {
      return false;
    }
    descriptor = socket->descriptor();
    wants_write = socket->wantsWrite();
  }
  // Without the lock, so that Send can write and wake it. A write that ended the
  // connection closes the descriptor under this wait; the wake that follows ends it.
  wait_.Wait(descriptor, wants_write, poll_interval_ms_.load());
  CriticalSectionHolder holder(socket_lock_);
  Dispatcher dispatcher(this);
  ActiveSocket()->poll(0);
  ActiveSocket()->dispatch(dispatcher);
  return true;
}

void WebSocketClient::Stop() {
  running_ = false;
  wait_.Wake();
}

void WebSocketClient::Send(std::string text) {
  CriticalSectionHolder holder(socket_lock_);
  if (easywsclient::WebSocket* socket = ActiveSocket()) {
    socket->send(text);
    // Written on the sender's thread: waking the loop for it costs a thread hop per
    // command. The loop writes what the socket did not take, and sees a write that
    // ended the connection.
    socket->flush();
    if (socket->wantsWrite() || socket->getReadyState() == easywsclient::WebSocket::CLOSED) {
      wait_.Wake();
    }
  }
}

void WebSocketClient::SendPing() {
  CriticalSectionHolder holder(socket_lock_);
  if (easywsclient::WebSocket* socket = ActiveSocket()) {
    socket->sendPing();
    wait_.Wake();
  }
}

ObserverRemover WebSocketClient::AddMessageCallback(const WebSocketMessageCallback& callback) {
  return message_callbacks_.Add(callback);
}

ObserverRemover WebSocketClient::AddCloseCallback(const WebSocketCloseCallback& callback) {
  return close_callbacks_.Add(callback);
}

void WebSocketClient::DeliverMessage(const std::string& message) {
  if (message.empty()) {
    return;
  }
  message_callbacks_.Notify(message);
}

void WebSocketClient::RunCloseCallbacks() { close_callbacks_.Notify(); }
