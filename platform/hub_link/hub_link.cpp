#include "platform/hub_link/hub_link.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "platform/ws_socket/web_sockets.h"
#include "platform/ws_socket/ws_session.h"

namespace hub {

namespace {

using Clock = std::chrono::steady_clock;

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
  std::unique_ptr<HubLink> link(new HubLink(options, std::move(on_frame), std::move(on_closed)));
  link->thread_ = std::thread([raw = link.get()] { raw->Run(); });
  return link;
}

HubLink::HubLink(const HubLinkOptions& options, FrameHandler on_frame, CloseHandler on_closed)
    : options_(options), on_frame_(std::move(on_frame)), on_closed_(std::move(on_closed)) {}

HubLink::~HubLink() { Close(); }

void HubLink::Send(const std::string& frame) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closing_) {
      return;
    }
    outgoing_.push_back(frame);
  }
  wait_.Wake();
}

void HubLink::Close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  wait_.Wake();
  if (thread_.joinable() && !joined_.exchange(true)) {
    thread_.join();
  }
}

void HubLink::Run() {
  std::unique_ptr<easywsclient::WsSession> session =
      easywsclient::OpenSession(options_.url, std::string(), SessionOptions(options_));
  int code = kCloseLost;
  if (session) {
    Serve(*session);
    const uint16_t peer_code = session->peer_close_code();
    if (peer_code != 0) {
      code = peer_code;
    }
  }
  on_closed_(code);
}

void HubLink::Serve(easywsclient::WsSession& session) {
  auto next_ping = Clock::now() + std::chrono::milliseconds(options_.ping_interval_ms);
  const auto deliver = [this](const std::string& frame) { on_frame_(frame); };
  while (session.ready_state() != easywsclient::kStateClosed) {
    if (!TakeOutgoing(session)) {
      session.Close(1000);
    }
    if (Clock::now() >= next_ping) {
      session.SendPing();
      next_ping = Clock::now() + std::chrono::milliseconds(options_.ping_interval_ms);
    }
    session.Poll(0);
    session.Dispatch(deliver);
    const auto until_ping =
        std::chrono::duration_cast<std::chrono::milliseconds>(next_ping - Clock::now()).count();
    // A bounded wait: a read that stopped at the buffer cap leaves bytes the descriptor
    // does not announce.
    wait_.Wait(session.Descriptor(), session.WantsWrite(),
               static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(until_ping, 50))));
  }
}

bool HubLink::TakeOutgoing(easywsclient::WsSession& session) {
  std::deque<std::string> frames;
  bool open = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frames.swap(outgoing_);
    open = !closing_;
  }
  for (const std::string& frame : frames) {
    session.SendText(frame);
  }
  return open;
}

}  // namespace hub
