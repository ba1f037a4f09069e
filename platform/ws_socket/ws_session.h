#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ws_socket/byte_stream.h"
#include "platform/ws_socket/ws_frame.h"
#include "platform/ws_socket/ws_options.h"

namespace easywsclient {

// Ready states, numbered as the sockets report them.
enum WsReadyState { kStateClosing = 0, kStateClosed = 1, kStateConnecting = 2, kStateOpen = 3 };

// One open WebSocket connection over a byte stream: queues outgoing frames,
// reads what has arrived and turns it into messages. After its own close frame
// it keeps reading until the server's close frame, the end of the stream or the
// close time-out, so that the server reads everything sent before the close
// rather than a reset. No locks and no threads: the owner calls everything
// from one thread or under its own lock.
class WsSession {
public:
  // The callback may take the message's text: it is not used after the call.
  using MessageCallback = std::function<void(std::string&)>;

  WsSession(std::unique_ptr<ByteStream> stream, const WsOptions& options);
  WsSession(const WsSession&) = delete;
  WsSession& operator=(const WsSession&) = delete;

  // Waits up to timeout_ms (0: not at all) for the stream, then reads all that
  // has arrived and writes all that the stream takes. Ends the connection when
  // the read or the close time-out has passed.
  void Poll(int timeout_ms);
  void SendText(const std::string& message);
  void SendPing();
  // Writes what the stream takes of the queued bytes now, without reading, so that
  // a sender on another thread (under the owner's lock) need not wait for the loop.
  void Flush();
  // Starts the closing handshake; code 0 sends a close frame without a status.
  void Close(uint16_t code = kCloseNone);
  WsReadyState ready_state() const { return ready_state_; }
  // For owners that wait on the stream themselves: -1 once closed.
  int Descriptor() const { return stream_ ? stream_->Descriptor() : -1; }
  // Queued bytes the stream did not take yet.
  bool WantsWrite() const { return tx_sent_ < txbuf_.size(); }
  // The code of the peer's close frame, kCloseNone before one arrived or when it gave none.
  uint16_t peer_close_code() const { return peer_close_code_; }
  // Hands every complete message to callback, answers pings, answers a close
  // frame with its code and closes with the reader's code on a frame it cannot take.
  void Dispatch(const MessageCallback& callback);

  // Frame masks draw on the TLS library's random state of the sending thread. A
  // thread whose end nobody joins (a Qt thread) calls this last, on itself: the
  // library's own release at thread exit can come after its cleanup at process
  // exit, which then leaves that state behind.
  static void ReleaseThreadState();
  // Sets the TLS library up now, so that its clean-up at process exit comes after
  // the end of any static object made after the call: a thread such an object
  // stops still finds the library to release its state to.
  static void SetUpLibrary();

private:
  void SendFrame(uint8_t opcode, const std::string& payload);
  bool ReadAvailable();
  void WriteQueued();
  // Lets go of the written bytes at the head of the queue when that is cheap.
  void DropWritten();
  void Release(const char* reason);
  void CheckTimeOuts();
  std::chrono::steady_clock::time_point Now() const;
  MaskKey NextMask();
  // Random bytes drawn for the masks of many frames at once: a draw costs far more
  // than the bytes it gives, and each byte still masks one frame only.
  bool TakeMask(MaskKey* mask);

  std::unique_ptr<ByteStream> stream_;
  WsOptions options_;
  FrameReader reader_;
  std::vector<uint8_t> rxbuf_;
  // Bytes queued for the stream; the first tx_sent_ of them are written already.
  // The written part goes only once it outweighs the rest, so that a stream taking
  // a few bytes at a time costs what it takes, not the whole queue each time.
  std::vector<uint8_t> txbuf_;
  size_t tx_sent_ = 0;
  WsReadyState ready_state_ = kStateOpen;
  bool close_received_ = false;
  uint16_t peer_close_code_ = kCloseNone;
  std::chrono::steady_clock::time_point last_receive_;
  std::chrono::steady_clock::time_point close_deadline_;
  std::array<uint8_t, 256> mask_pool_{};
  size_t mask_pool_used_ = sizeof(mask_pool_);
};

}  // namespace easywsclient
