#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ws_socket/wakeable_wait.h"

namespace easywsclient {
class WsSession;
}

namespace hub {

// The "code" of a hub answer that succeeded.
constexpr int kHubOk = 200;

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

// One WebSocket connection to the hub. Frames are whole JSON texts; the caller
// writes their envelope. on_frame and on_closed run on the serving thread in
// arrival order; on_closed runs once, with the hub's close code, or 1006 when the
// connection was lost or never opened.
//
// Served either by a reader thread of its own (Open) or by its owner's loop
// (OpenServed), which saves a thread hand-off per received frame: the owner waits
// on Descriptor() beside its own wake-up, for at most what Serve() last returned,
// and calls Serve() on its thread whenever that wait ends or wake_owner was called.
class HubLink {
public:
  using FrameHandler = std::function<void(const std::string& frame)>;
  using CloseHandler = std::function<void(int close_code)>;
  using WakeHandler = std::function<void()>;

  static constexpr int kCloseLost = 1006;
  // The largest message the hub sends or takes.
  static constexpr size_t kMaxMessageBytes = 1024 * 1024;

  // Returns at once; the connection is made on the reader thread.
  static std::unique_ptr<HubLink> Open(const HubLinkOptions& options, FrameHandler on_frame,
                                       CloseHandler on_closed);
  // Returns at once; the connection is made on a thread that ends once it is.
  // wake_owner runs on any thread when the link needs serving before the owner's
  // wait would end. on_frame and on_closed run inside Serve and Close.
  static std::unique_ptr<HubLink> OpenServed(const HubLinkOptions& options, FrameHandler on_frame,
                                             CloseHandler on_closed, WakeHandler wake_owner);

  ~HubLink();
  HubLink(const HubLink&) = delete;
  HubLink& operator=(const HubLink&) = delete;

  // Thread-safe; never waits on the network: once the connection is open the frame
  // is written on the caller's thread as far as the socket takes it. Frames sent
  // before the connection is open leave once it is; after Close they are dropped.
  void Send(const std::string& frame);
  // For a thread that sent frames and ends unjoined: releases what the sending
  // left on it, as its last call on itself.
  static void ReleaseSenderThread();
  // For such a thread made by a static object: called before it is made, so that
  // its release at process exit comes before the TLS library's clean-up.
  static void SetUpTlsLibrary();
  // Closes the connection (code 1000) and waits for the hub's answer or the close
  // time-out. Idempotent; not from on_frame or on_closed, but for a served link's
  // run by Handle or HandleClose. A served link closes on the caller's thread, which
  // must be its owner's.
  void Close();

  // What a served link read: the frames in arrival order, and the close code once
  // the connection has ended (else 0).
  struct Received {
    std::vector<std::string> frames;
    int close_code = 0;
  };

  // Served links, from the owner's thread. -1 while there is no connection.
  int Descriptor();
  bool WantsWrite();
  // Writes and reads what is ready, pings when due and runs the handlers; returns
  // how long the owner may wait before the next call (negative: until woken).
  int Serve();
  // The same, but what it read is added to *received for the owner to handle, and the
  // handlers hear only what a Close serves: the owner may first run what it had queued
  // before the read, and may close the link while it handles the frames.
  int Serve(Received* received);
  // Runs the handlers on a frame, or on the close, that Serve(Received*) read. The
  // handler may close and destroy the link.
  void Handle(const std::string& frame);
  void HandleClose(int close_code);

private:
  using Clock = std::chrono::steady_clock;

  HubLink(const HubLinkOptions& options, FrameHandler on_frame, CloseHandler on_closed,
          WakeHandler wake_owner);
  void Connect();
  void ServeUntilClosed(easywsclient::WakeableWait& wait);
  // Under mutex_: one step of the connection; frames and the close code go to the caller.
  int Step(std::vector<std::string>* frames, int* close_code);
  void WakeServer();

  const HubLinkOptions options_;
  struct Handlers {
    FrameHandler on_frame;
    CloseHandler on_closed;
  };
  // Held by each handler while it runs: a handler may end the link.
  const std::shared_ptr<const Handlers> handlers_;
  const WakeHandler wake_owner_;
  easywsclient::WakeableWait wait_;

  std::mutex mutex_;
  std::unique_ptr<easywsclient::WsSession> session_;
  std::deque<std::string> outgoing_;
  bool connect_finished_ = false;
  bool closing_ = false;
  bool close_reported_ = false;
  Clock::time_point next_ping_;

  std::atomic<bool> joined_{false};
  // The reader thread, or for a served link the thread that connects.
  std::thread thread_;
};

}  // namespace hub
