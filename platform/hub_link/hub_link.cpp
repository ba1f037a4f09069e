/*
 * Carries text frames over one WebSocket session that the serving thread and the senders share
 * under mutex_. Connect runs on thread_, sends what Send queued meanwhile and then publishes
 * session_. From there each Serve takes one Step, which pings, reads and writes; handlers run
 * after mutex_ is released, so they may call Send. Open's thread loops in ServeUntilClosed, while
 * a link from OpenServed is stepped by its owner and uses that loop only inside Close.
 */
#include "platform/hub_link/hub_link.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/ws_socket/web_sockets.h"
#include "platform/ws_socket/ws_session.h"

namespace hub {

namespace {

// A read that stopped at the buffer cap leaves bytes the descriptor does not
// announce, so no wait on a connection is longer.
constexpr int64_t kMaxServeWaitMs = 50;

easywsclient::WebSocketsOptions SessionOptions(const HubLinkOptions& options) {
  easywsclient::WebSocketsOptions result;
  result.caFile = options.ca_file;
  result.ws.connectTimeoutMs = options.connect_timeout_ms;
  result.ws.handshakeTimeoutMs = options.connect_timeout_ms;
  result.ws.maxFrameLength = HubLink::kMaxMessageBytes;
  result.ws.maxMessageLength = HubLink::kMaxMessageBytes;
  result.ws.readTimeoutMs = options.ping_interval_ms * 3;
  return result;
}

}  // namespace

std::unique_ptr<HubLink> HubLink::Open(const HubLinkOptions& options, FrameHandler on_frame,
                                       CloseHandler on_closed) {
  std::unique_ptr<HubLink> link(
      new HubLink(options, std::move(on_frame), std::move(on_closed), WakeHandler()));
  link->thread_ = std::thread([raw = link.get()] {
    raw->Connect();
    raw->ServeUntilClosed(raw->wait_);
  });
  return link;
}

std::unique_ptr<HubLink> HubLink::OpenServed(const HubLinkOptions& options, FrameHandler on_frame,
                                             CloseHandler on_closed, WakeHandler wake_owner) {
  std::unique_ptr<HubLink> link(
      new HubLink(options, std::move(on_frame), std::move(on_closed), std::move(wake_owner)));
  link->thread_ = std::thread([raw = link.get()] { raw->Connect(); });
  return link;
}

HubLink::HubLink(const HubLinkOptions& options, FrameHandler on_frame, CloseHandler on_closed,
                 WakeHandler wake_owner)
    : options_(options),
      handlers_(
          std::make_shared<const Handlers>(Handlers{std::move(on_frame), std::move(on_closed)})),
      wake_owner_(std::move(wake_owner)) {}

HubLink::~HubLink() { Close(); }

void HubLink::ReleaseSenderThread() { easywsclient::WsSession::ReleaseThreadState(); }

void HubLink::SetUpTlsLibrary() { easywsclient::WsSession::SetUpLibrary(); }

void HubLink::Send(const std::string& frame) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closing_) {
      return;
    }
    // Connect sends these under the same lock before it publishes session_, so they go ahead of
    // frames sent later.
    if (!connect_finished_) {
      outgoing_.push_back(frame);
      return;
    }
    // The connection failed or has ended; the frame is dropped, and the caller learns of it only
    // through on_closed.
    if (!session_) {
      return;
    }
    session_->SendText(frame);
    session_->Flush();
    // What the socket did not take, or a write that ended the connection, is the server's.
    wake = session_->WantsWrite() || session_->ready_state() == easywsclient::kStateClosed;
  }
  // Done outside the lock, as wake_owner_ is the owner's code and may call back into the link.
  if (wake) {
    WakeServer();
  }
}

// A reader thread meets closing_ in its next Step and ends by itself. A served link's thread_ only
// connects, so it is joined first and the closing then runs on this thread. Either way a
// connection attempt under way is waited out. On a served link a second Close finds session_ gone
// and the close reported, so no handler runs again.
void HubLink::Close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  if (!wake_owner_) {
    wait_.Wake();
  }
  if (thread_.joinable() && !joined_.exchange(true)) {
    thread_.join();
  }
  if (wake_owner_) {
    ServeUntilClosed(wait_);
  }
}

int HubLink::Descriptor() {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_ ? session_->Descriptor() : -1;
}

bool HubLink::WantsWrite() {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_ && session_->WantsWrite();
}

// The loop goes on using the link after each handler, so a handler run from here must not destroy
// it. Handle and HandleClose touch nothing of the link after their call.
int HubLink::Serve() {
  Received received;
  const int wait_ms = Serve(&received);
  for (const std::string& frame : received.frames) {
    Handle(frame);
  }
  if (received.close_code != 0) {
    HandleClose(received.close_code);
  }
  return wait_ms;
}

void HubLink::Handle(const std::string& frame) {
  const std::shared_ptr<const Handlers> handlers = handlers_;
  handlers->on_frame(frame);
}

void HubLink::HandleClose(int close_code) {
  const std::shared_ptr<const Handlers> handlers = handlers_;
  handlers->on_closed(close_code);
}

int HubLink::Serve(Received* received) {
  std::lock_guard<std::mutex> lock(mutex_);
  return Step(&received->frames, &received->close_code);
}

void HubLink::Connect() {
  std::unique_ptr<easywsclient::WsSession> session =
      easywsclient::OpenSession(options_.url, std::string(), SessionOptions(options_));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connect_finished_ = true;
    if (session) {
      for (const std::string& frame : outgoing_) {
        session->SendText(frame);
      }
      session->Flush();
      session_ = std::move(session);
      next_ping_ = Clock::now() + std::chrono::milliseconds(options_.ping_interval_ms);
    }
    outgoing_.clear();
  }
  WakeServer();
}

// Connect must have finished first: until then Descriptor is -1, and the loop would end with no
// close reported.
void HubLink::ServeUntilClosed(easywsclient::WakeableWait& wait) {
  for (;;) {
    const int wait_ms = Serve();
    const int descriptor = Descriptor();
    if (descriptor < 0) {
      return;  // the close was reported
    }
    wait.Wait(descriptor, WantsWrite(), wait_ms);
  }
}

int HubLink::Step(std::vector<std::string>* frames, int* close_code) {
  if (!session_) {
    // Without a session the link is still connecting, never opened, or has already ended; only the
    // second case is reported here.
    if (connect_finished_ && !close_reported_) {
      close_reported_ = true;
      *close_code = kCloseLost;
    }
    return -1;
  }
  easywsclient::WsSession& session = *session_;
  if (closing_) {
    session.Close(1000);
  }
  if (Clock::now() >= next_ping_) {
    session.SendPing();
    next_ping_ = Clock::now() + std::chrono::milliseconds(options_.ping_interval_ms);
  }
  // The zero timeout keeps mutex_ from being held over a wait, which would block Send. Waiting is
  // done between steps.
  session.Poll(0);
  session.Dispatch([frames](std::string& frame) { frames->push_back(std::move(frame)); });
  // Pongs and the answer to a close leave now.
  session.Flush();
  if (session.ready_state() == easywsclient::kStateClosed) {
    // To the callers 0 means still open, so an end without a peer code becomes 1006, while a
    // peer's 1000 is passed on unchanged.
    const uint16_t peer_code = session.peer_close_code();
    *close_code = peer_code != 0 ? peer_code : kCloseLost;
    close_reported_ = true;
    session_.reset();
    return -1;
  }
  const auto until_ping =
      std::chrono::duration_cast<std::chrono::milliseconds>(next_ping_ - Clock::now()).count();
  // With 12 ms left to the next ping the answer is 12, with 3200 it is 50, and with a ping overdue
  // it is 0.
  return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(until_ping, kMaxServeWaitMs)));
}

void HubLink::WakeServer() {
  if (wake_owner_) {
    wake_owner_();
  } else {
    wait_.Wake();
  }
}

}  // namespace hub
