/*
 * Writes and reads WebSocket frames. On the reading side, FrameReader::Next parses a header,
 * judges it with HeaderFault before looking at the payload, waits until the whole frame is there,
 * and then hands it to CloseFrame or DataFrame or answers a ping or pong itself. Fragments gather
 * in received_data_ until a final frame turns them into one message, while message_opcode_
 * remembers what kind it is. A failure or a close frame sets finished_, which ends reading.
 */
#include "platform/ws_socket/ws_frame.h"

namespace easywsclient {

// The gap holds 1005 and 1006, which only report a missing code or a lost connection locally and
// must not travel in a frame; 1015 is left out for the same reason.
bool IsValidCloseCode(uint16_t code) {
  return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
         (code >= 3000 && code <= 4999);
}

void AppendFrame(std::vector<uint8_t>* out, uint8_t opcode, const uint8_t* payload, size_t length,
                 const MaskKey* mask) {
  const uint8_t mask_flag = mask != nullptr ? 0x80 : 0x00;
  out->push_back(static_cast<uint8_t>(0x80 | opcode));
  // The shortest length form that fits is used, high byte first: 125 is the byte 0x7D, 300 becomes
  // 126, 0x01, 0x2C, and from 65536 on 127 and eight bytes follow.
  if (length < 126) {
    out->push_back(static_cast<uint8_t>(mask_flag | length));
  } else if (length < 65536) {
    out->push_back(mask_flag | 126);
    out->push_back(static_cast<uint8_t>(length >> 8));
    out->push_back(static_cast<uint8_t>(length));
  } else {
    out->push_back(mask_flag | 127);
    const uint64_t wide = length;
    for (int shift = 56; shift >= 0; shift -= 8) {
      out->push_back(static_cast<uint8_t>(wide >> shift));
    }
  }
  if (mask == nullptr) {
    out->insert(out->end(), payload, payload + length);
    return;
  }
  out->insert(out->end(), mask->begin(), mask->end());
  // Masked in place: a byte-wise append costs seconds per few megabytes in a
  // sanitizer build, and the peer hears nothing of the queue meanwhile.
  const size_t start = out->size();
  out->resize(start + length);
  uint8_t* masked = out->data() + start;
  const uint8_t* key = mask->data();
  // The key starts over at its first byte with each frame: payload byte 5 is XORed with key byte
  // 1.
  for (size_t i = 0; i < length; ++i) {
    masked[i] = payload[i] ^ key[i % 4];
  }
}

// After false the header may be filled only in part and must not be used.
bool ParseFrameHeader(const uint8_t* data, size_t size, FrameHeader* header) {
  if (size < 2) {
    return false;
  }
  header->final = (data[0] & 0x80) != 0;
  header->reserved = data[0] & 0x70;
  header->opcode = data[0] & 0x0F;
  header->masked = (data[1] & 0x80) != 0;
  const uint8_t code = data[1] & 0x7F;
  const size_t length_bytes = code == 126 ? 2 : code == 127 ? 8 : 0;
  // A masked frame with length code 126 has 2 + 2 + 4 = 8 header bytes.
  header->headerSize = 2 + length_bytes + (header->masked ? 4 : 0);
  if (size < header->headerSize) {
    return false;
  }
  if (length_bytes == 0) {
    header->payloadLength = code;
  } else {
    header->payloadLength = 0;
    // High byte first: 0x01, 0x2C gives (1 << 8) | 44 = 300.
    for (size_t i = 0; i < length_bytes; ++i) {
      header->payloadLength = (header->payloadLength << 8) | data[2 + i];
    }
  }
  if (header->masked) {
    const uint8_t* key = data + 2 + length_bytes;
    header->mask = {key[0], key[1], key[2], key[3]};
  }
  return true;
}

FrameReader::FrameReader(size_t max_frame_length, size_t max_message_length, bool binary_as_text)
    : max_frame_length_(max_frame_length),
      max_message_length_(max_message_length),
      binary_as_text_(binary_as_text) {}

// Ends the reader for good and frees the fragments held so far, since no later frame can complete
// them.
FrameEvent FrameReader::Fail(uint16_t code, int opcode) {
  finished_ = true;
  received_data_.clear();
  received_data_.shrink_to_fit();
  FrameEvent event;
  event.type = FrameEvent::kFailure;
  event.closeCode = code;
  event.opcode = opcode;
  return event;
}

uint16_t FrameReader::HeaderFault(const FrameHeader& header) const {
  const bool control = (header.opcode & 0x08) != 0;
  const bool known =
      header.opcode <= kOpBinary || (header.opcode >= kOpClose && header.opcode <= kOpPong);
  // Control frames may come between the fragments of a message, so they have to be whole and short
  // themselves.
  if (header.masked || header.reserved != 0 || !known ||
      (control && (!header.final || header.payloadLength > 125))) {
    return kCloseProtocolError;
  }
  // The two sides must agree: a continuation needs a message under way, and a text or binary frame
  // needs none.
  if (!control && (header.opcode == kOpContinuation) != (message_opcode_ != 0)) {
    return kCloseProtocolError;  // a continuation with no start, or a new message inside one
  }
  if (header.payloadLength > max_frame_length_) {
    return kCloseMessageTooBig;
  }
  if (header.opcode == kOpBinary && !binary_as_text_) {
    return kCloseUnsupportedData;
  }
  return kCloseNone;
}

FrameEvent FrameReader::Next(const uint8_t* data, size_t size, size_t* used) {
  *used = 0;
  FrameHeader header;
  // With used left at 0 the caller has to keep its bytes and offer them again with more behind
  // them.
  if (finished_ || !ParseFrameHeader(data, size, &header)) {
    return {};
  }
  const uint16_t fault = HeaderFault(header);
  if (fault != kCloseNone) {
    return Fail(fault, header.opcode);
  }
  // Subtracted rather than added, because a 64-bit length could overflow a sum; ParseFrameHeader
  // has made sure that size covers the header.
  if (size - header.headerSize < header.payloadLength) {
    return {};
  }
  // Nothing is cut off here: HeaderFault has held the length to max_frame_length_, itself a
  // size_t.
  const size_t length = static_cast<size_t>(header.payloadLength);
  std::string payload(reinterpret_cast<const char*>(data + header.headerSize), length);
  *used = header.headerSize + length;
  FrameEvent event;
  event.opcode = header.opcode;
  switch (header.opcode) {
    case kOpClose:
      return CloseFrame(std::move(payload));
    case kOpPing:
      event.type = FrameEvent::kPing;
      event.payload = std::move(payload);
      return event;
    case kOpPong:
      event.type = FrameEvent::kPong;
      return event;
    default:
      return DataFrame(header, std::move(payload));
  }
}

FrameEvent FrameReader::DataFrame(const FrameHeader& header, std::string payload) {
  // The cap counts all fragments together: with a cap of 1000 and 600 bytes held, a frame of 500
  // fails.
  if (received_data_.size() + payload.size() > max_message_length_) {
    return Fail(kCloseMessageTooBig, header.opcode);
  }
  // Continuation frames carry no type, so the first frame's opcode decides whether the whole
  // message is checked as text.
  if (message_opcode_ == 0) {
    message_opcode_ = header.opcode;
  }
  // A code point may be split between two fragments, so an unfinished one is a fault only at the
  // final frame.
  if (message_opcode_ == kOpText &&
      (!text_check_.Feed(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()) ||
       (header.final && !text_check_.Complete()))) {
    return Fail(kCloseInvalidData, header.opcode);
  }
  received_data_ += payload;
  FrameEvent event;
  event.opcode = header.opcode;
  if (!header.final) {
    event.type = FrameEvent::kFragment;
    return event;
  }
  message_opcode_ = 0;
  text_check_.Reset();
  event.type = FrameEvent::kMessage;
  // Moves the text out without a copy and leaves received_data_ empty for the next message.
  event.payload.swap(received_data_);
  return event;
}

FrameEvent FrameReader::CloseFrame(std::string payload) {
  FrameEvent event;
  event.opcode = kOpClose;
  // A close payload is empty or starts with a two-byte code, so a single byte is malformed.
  if (payload.size() == 1) {
    return Fail(kCloseProtocolError, kOpClose);
  }
  if (!payload.empty()) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(payload.data());
    // High byte first: 0x03, 0xE8 gives 1000.
    event.closeCode = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    if (!IsValidCloseCode(event.closeCode)) {
      return Fail(kCloseProtocolError, kOpClose);
    }
    if (!IsValidUtf8(bytes + 2, payload.size() - 2)) {
      return Fail(kCloseInvalidData, kOpClose);
    }
    event.payload = payload.substr(2);
  }
  finished_ = true;
  event.type = FrameEvent::kClose;
  return event;
}

}  // namespace easywsclient
