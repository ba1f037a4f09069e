/*
 * Runs an open WebSocket connection as two byte queues around one stream. Poll fills rxbuf_ from
 * the stream and empties txbuf_ into it; Dispatch parses rxbuf_ and may queue pongs or a close
 * frame, which leave with a later Poll or Flush. An owner therefore alternates Poll and Dispatch:
 * without Dispatch the receive queue reaches its limit, reading stops and the peer's close goes
 * unseen. The state moves from open through closing to closed, or straight to closed on a failure,
 * and Release is the one step that enters closed and destroys the stream.
 */
#include "platform/ws_socket/ws_session.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <poll.h>

#include <algorithm>
#include <random>
#include <thread>

#include "platform/ws_socket/ws_log.h"

namespace easywsclient {

namespace {

const size_t kReadChunk = 1500;
// The longest header the WebSocket protocol allows: 2 fixed bytes, 8 of extended length and 4 of
// masking key.
const size_t kMaxHeaderSize = 14;

}  // namespace

// Now() reads options_, so options_ has to stay declared before last_receive_. The read time-out
// counts from construction.
WsSession::WsSession(std::unique_ptr<ByteStream> stream, const WsOptions& options)
    : stream_(std::move(stream)),
      options_(options),
      reader_(options.maxFrameLength, options.maxMessageLength, options.binaryAsText),
      last_receive_(Now()) {}

std::chrono::steady_clock::time_point WsSession::Now() const {
  return options_.clock ? options_.clock() : std::chrono::steady_clock::now();
}

void WsSession::Poll(int timeout_ms) {
  if (ready_state_ == kStateClosed) {
    // A closed session still uses up the time asked for, so that an owner polling in a loop does
    // not spin.
    if (timeout_ms > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    }
    return;
  }
  if (timeout_ms > 0) {
    pollfd entry{};
    entry.fd = stream_->Descriptor();
    // POLLOUT is asked for only while bytes are queued: a socket with room to write would
    // otherwise end every wait at once.
    entry.events = static_cast<short>(POLLIN | (WantsWrite() ? POLLOUT : 0));
    ::poll(&entry, 1, timeout_ms);
  }
  if (ReadAvailable()) {
    WriteQueued();
  }
  // Both close frames have crossed: Dispatch has seen the peer's and ours is written out in full.
  // Releasing with bytes still queued would lose our answer.
  if (ready_state_ == kStateClosing && close_received_ && !WantsWrite()) {
    Release(nullptr);
  }
  // Judged after the read, so that input which came during the wait can restart the clock first.
  CheckTimeOuts();
}

void WsSession::CheckTimeOuts() {
  const auto now = Now();
  if (ready_state_ == kStateOpen &&
      now - last_receive_ >= std::chrono::milliseconds(options_.readTimeoutMs)) {
    Release("WebSocket server silent too long");
  } else if (ready_state_ == kStateClosing && now >= close_deadline_) {
    Release("WebSocket server did not answer the close");
  }
}

bool WsSession::ReadAvailable() {
  // Buffering stops one whole frame past the cap: what lies beyond waits for
  // the next poll, after Dispatch has taken the frames before it.
  const size_t limit = reader_.max_frame_length() + kMaxHeaderSize + kReadChunk;
  // With the default cap the limit is 4194304 + 14 + 1500 = 4195818 bytes. The size is tested
  // before a read, so the buffer can end up to 1499 bytes above it.
  while (ready_state_ != kStateClosed && rxbuf_.size() < limit) {
    const size_t used = rxbuf_.size();
    // The buffer grows by a chunk for the read and shrinks to what came. Bytes that arrive
    // together with an end or error status thus stay for Dispatch.
    rxbuf_.resize(used + kReadChunk);
    IoResult result = stream_->Read(rxbuf_.data() + used, kReadChunk);
    rxbuf_.resize(used + result.bytes);
    // The wait restarts when a frame begins or ends, not with every byte: a
    // server that trickles one frame for ever is as gone as a silent one.
    if (result.bytes > 0 && used == 0) {
      last_receive_ = Now();
    }
    if (result.status == IoStatus::kClosed) {
      // The end of the stream is what a close of ours waits for.
      Release(ready_state_ == kStateClosing ? nullptr : "WebSocket connection ended by the server");
    } else if (result.status == IoStatus::kError) {
      Release("WebSocket connection failed while reading");
    } else if (result.status != IoStatus::kOk) {
      break;
    } else if (reader_.finished()) {
      rxbuf_.clear();  // nothing after a close frame or a failure is read
    } else if (result.bytes < kReadChunk && !stream_->MayHoldInput()) {
      // A short read took what had come; the descriptor announces the rest, which
      // saves the read that would only have said so.
      break;
    }
  }
  return ready_state_ != kStateClosed;
}

// A partial write only advances tx_sent_, and the loop offers the rest again. Release empties the
// queue, so DropWritten then finds zero of zero bytes and does nothing harmful.
void WsSession::WriteQueued() {
  while (WantsWrite() && ready_state_ != kStateClosed) {
    IoResult result = stream_->Write(txbuf_.data() + tx_sent_, txbuf_.size() - tx_sent_);
    if (result.status == IoStatus::kOk) {
      tx_sent_ += result.bytes;
    } else if (result.status == IoStatus::kClosed) {
      Release("WebSocket connection ended by the server");
    } else if (result.status == IoStatus::kError) {
      Release("WebSocket connection failed while writing");
    } else {
      break;
    }
  }
  DropWritten();
}

void WsSession::DropWritten() {
  if (tx_sent_ == txbuf_.size()) {
    txbuf_.clear();
    // Of 1000 queued bytes with 400 written, nothing moves, as 400 is less than the 600 left; at
    // 500 written the front half goes. An erase thus never moves more bytes than it removes.
    tx_sent_ = 0;
  } else if (tx_sent_ >= txbuf_.size() - tx_sent_) {
    txbuf_.erase(txbuf_.begin(), txbuf_.begin() + static_cast<std::ptrdiff_t>(tx_sent_));
    tx_sent_ = 0;
  }
}

// A null reason marks an orderly end and is not logged. rxbuf_ is left alone so that Dispatch can
// still deliver what arrived; stream_ is null from here on, which is why the read and write loops
// test the state before each use.
void WsSession::Release(const char* reason) {
  if (reason != nullptr) {
    WriteLog(reason);
  }
  stream_.reset();
  txbuf_.clear();
  tx_sent_ = 0;
  ready_state_ = kStateClosed;
}

void WsSession::SendText(const std::string& message) { SendFrame(kOpText, message); }

void WsSession::SendPing() { SendFrame(kOpPing, std::string()); }

void WsSession::Flush() { WriteQueued(); }

void WsSession::Close(uint16_t code) {
  if (ready_state_ == kStateClosing || ready_state_ == kStateClosed) {
    return;
  }
  std::string status;
  if (code != kCloseNone) {
    // The status travels high byte first: 1000 is 0x03E8 and goes out as 03 E8.
    status.push_back(static_cast<char>(code >> 8));
    status.push_back(static_cast<char>(code & 0xFF));
  }
  // Queued before the state changes, because SendFrame drops whatever comes once the session is
  // closing.
  SendFrame(kOpClose, status);
  ready_state_ = kStateClosing;
  close_deadline_ = Now() + std::chrono::milliseconds(options_.closeTimeoutMs);
}

// Only queues the frame; a later Poll or Flush writes it. Once closing or closed, the frame is
// dropped without a sign to the caller.
void WsSession::SendFrame(uint8_t opcode, const std::string& payload) {
  if (ready_state_ == kStateClosing || ready_state_ == kStateClosed) {
    return;
  }
  const MaskKey mask = NextMask();
  AppendFrame(&txbuf_, opcode, reinterpret_cast<const uint8_t*>(payload.data()), payload.size(),
              &mask);
}

MaskKey WsSession::NextMask() {
  if (options_.maskSource) {
    return options_.maskSource();
  }
  // A client has to mask its frames with unpredictable keys, so when the pool cannot be filled the
  // system's random device steps in.
  MaskKey mask{};
  if (!TakeMask(&mask)) {
    std::random_device device;
    for (uint8_t& byte : mask) {
      byte = static_cast<uint8_t>(device());
    }
  }
  return mask;
}

bool WsSession::TakeMask(MaskKey* mask) {
  // With the protocol's 4-byte keys, one draw of 256 bytes serves 64 frames. mask_pool_used_
  // starts at 256, so the first call draws; after a failed draw it is unchanged and the next call
  // tries again.
  if (mask_pool_used_ + mask->size() > mask_pool_.size()) {
    if (RAND_bytes(mask_pool_.data(), static_cast<int>(mask_pool_.size())) != 1) {
      return false;
    }
    mask_pool_used_ = 0;
  }
  std::copy_n(mask_pool_.begin() + static_cast<std::ptrdiff_t>(mask_pool_used_), mask->size(),
              mask->begin());
  mask_pool_used_ += mask->size();
  return true;
}

void WsSession::ReleaseThreadState() { OPENSSL_thread_stop(); }

void WsSession::SetUpLibrary() { OPENSSL_init_ssl(0, nullptr); }

// The callback may send or close, which leaves rxbuf_ alone, but it must not call Poll or
// Dispatch: offset counts into rxbuf_, and both change it.
void WsSession::Dispatch(const MessageCallback& callback) {
  // Bytes that arrived before the connection ended are still delivered.
  size_t offset = 0;
  for (;;) {
    size_t used = 0;
    FrameEvent event = reader_.Next(rxbuf_.data() + offset, rxbuf_.size() - offset, &used);
    offset += used;
    if (event.type == FrameEvent::kNeedMore) {
      break;
    }
    last_receive_ = Now();
    if (event.type == FrameEvent::kMessage) {
      callback(event.payload);
    } else if (event.type == FrameEvent::kPing) {
      SendFrame(kOpPong, event.payload);
    } else if (event.type == FrameEvent::kClose) {
      close_received_ = true;
      peer_close_code_ = event.closeCode;
      // If our close went out first, this call does nothing and the next Poll with an empty send
      // queue releases the stream.
      Close(event.closeCode);
    } else if (event.type == FrameEvent::kFailure) {
      if (event.closeCode != kCloseMessageTooBig) {
        WriteLog("WebSocket frame refused: opcode " + std::to_string(event.opcode) +
                 ", closing with " + std::to_string(event.closeCode));
      } else {
        WriteLog("WebSocket frame over " + std::to_string(reader_.max_frame_length()) +
                 " bytes refused");
      }
      // close_received_ stays false here, so the connection ends with the stream or at the close
      // time-out.
      Close(event.closeCode);
    }
  }
  if (reader_.finished()) {
    rxbuf_.clear();
  } else {
    rxbuf_.erase(rxbuf_.begin(), rxbuf_.begin() + static_cast<std::ptrdiff_t>(offset));
  }
}

}  // namespace easywsclient
