#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ws_socket/utf8_checker.h"

namespace easywsclient {

enum WsOpcode : uint8_t {
  kOpContinuation = 0x0,
  kOpText = 0x1,
  kOpBinary = 0x2,
  kOpClose = 0x8,
  kOpPing = 0x9,
  kOpPong = 0xA,
};

// Close status codes of RFC 6455 section 7.4.1.
enum WsCloseCode : uint16_t {
  kCloseNone = 0,
  kCloseNormal = 1000,
  kCloseProtocolError = 1002,
  kCloseUnsupportedData = 1003,
  kCloseInvalidData = 1007,
  kCloseMessageTooBig = 1009,
};

// Whether a peer may send code in a close frame: the codes RFC 6455 and the
// IANA registry assign, and 3000-4999 for libraries and applications.
bool IsValidCloseCode(uint16_t code);

using MaskKey = std::array<uint8_t, 4>;

// Appends one final frame; with a mask key the length byte carries the mask
// flag, the key follows the length and the payload is XORed with it.
void AppendFrame(std::vector<uint8_t>* out, uint8_t opcode, const uint8_t* payload, size_t length,
                 const MaskKey* mask);

struct FrameHeader {
  bool final = false;
  uint8_t reserved = 0;  // RSV1-3, no extension is negotiated
  uint8_t opcode = 0;
  bool masked = false;
  MaskKey mask{};
  uint64_t payloadLength = 0;
  size_t headerSize = 0;
};

// False while fewer bytes than the whole header are there.
bool ParseFrameHeader(const uint8_t* data, size_t size, FrameHeader* header);

struct FrameEvent {
  enum Type { kNeedMore, kFragment, kMessage, kPing, kPong, kClose, kFailure };
  Type type = kNeedMore;
  // A message, a ping's payload or a close frame's reason.
  std::string payload;
  // kClose: the peer's code (kCloseNone when it gave none); kFailure: the code to close with.
  uint16_t closeCode = kCloseNone;
  int opcode = 0;
};

// Turns a server's bytes into messages, reassembling fragments, and fails on
// anything a server must not send: a masked frame, reserved bits or opcodes,
// fragments out of order, text that is not UTF-8, a malformed close frame. A
// frame or a message longer than its cap is refused from its header alone,
// before any of its payload is buffered; after a failure or a close frame it
// reads nothing more.
class FrameReader {
public:
  FrameReader(size_t max_frame_length, size_t max_message_length, bool binary_as_text);

  // Reads at most one frame from data and tells how many bytes it used.
  FrameEvent Next(const uint8_t* data, size_t size, size_t* used);

  bool finished() const { return finished_; }
  size_t max_frame_length() const { return max_frame_length_; }

private:
  FrameEvent Fail(uint16_t code, int opcode);
  // The code to fail with for a frame that may not come now, or kCloseNone.
  uint16_t HeaderFault(const FrameHeader& header) const;
  FrameEvent DataFrame(const FrameHeader& header, std::string payload);
  FrameEvent CloseFrame(std::string payload);

  size_t max_frame_length_;
  size_t max_message_length_;
  bool binary_as_text_;
  bool finished_ = false;
  // Opcode of the fragmented message being received, or 0 between messages.
  uint8_t message_opcode_ = 0;
  Utf8Checker text_check_;
  std::string received_data_;
};

}  // namespace easywsclient
