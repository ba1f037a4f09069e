#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ws_socket/wakeable_wait.h"

namespace easywsclient {
class WsSession;
}

namespace hub {

struct HubLinkOptions {
  // "wss://localhost:PORT/hub".
  std::string url;
  // Trusted CAs; empty: "all.pem" beside the program, else the system's.
  std::string ca_file;
  int connect_timeout_ms = 10000;
  // A ping this often keeps an idle connection alive; silence for three times
  // as long counts as a lost connection.
  int ping_interval_ms = 5000;
};

// One WebSocket connection to the hub, served by a reader thread of its own.
// Frames are whole JSON texts; the caller writes their envelope. on_frame and
// on_closed run on the reader thread in arrival order; on_closed runs once, with
// the hub's close code, or 1006 when the connection was lost or never opened.
class HubLink {
public:
  using FrameHandler = std::function<void(const std::string& frame)>;
  using CloseHandler = std::function<void(int close_code)>;

  static constexpr int kCloseLost = 1006;
  // The largest message the hub sends or takes.
  static constexpr size_t kMaxMessageBytes = 1024 * 1024;

  // Returns at once; the connection is made on the reader thread.
  static std::unique_ptr<HubLink> Open(const HubLinkOptions& options, FrameHandler on_frame,
                                       CloseHandler on_closed);

  ~HubLink();
  HubLink(const HubLink&) = delete;
  HubLink& operator=(const HubLink&) = delete;

  // Thread-safe; never waits on the network. Frames sent before the connection
  // is open leave once it is; after Close they are dropped.
  void Send(const std::string& frame);
  // Closes the connection (code 1000) and joins the reader thread. Idempotent;
  // not from on_frame or on_closed.
  void Close();

private:
  HubLink(const HubLinkOptions& options, FrameHandler on_frame, CloseHandler on_closed);
  void Run();
  void Serve(easywsclient::WsSession& session);
  bool TakeOutgoing(easywsclient::WsSession& session);

  const HubLinkOptions options_;
  const FrameHandler on_frame_;
  const CloseHandler on_closed_;
  easywsclient::WakeableWait wait_;

  std::mutex mutex_;
  std::deque<std::string> outgoing_;
  bool closing_ = false;

  std::atomic<bool> joined_{false};
  std::thread thread_;
};

}  // namespace hub
