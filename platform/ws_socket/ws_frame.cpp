#include "platform/ws_socket/ws_frame.h"

namespace easywsclient {

void AppendFrame(std::vector<uint8_t>* out, uint8_t opcode, const uint8_t* payload, size_t length,
                 const MaskKey* mask) {
  const uint8_t mask_flag = mask != nullptr ? 0x80 : 0x00;
  out->push_back(static_cast<uint8_t>(0x80 | opcode));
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
  for (size_t i = 0; i < length; ++i) {
    out->push_back(payload[i] ^ (*mask)[i % 4]);
  }
}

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
  header->headerSize = 2 + length_bytes + (header->masked ? 4 : 0);
  if (size < header->headerSize) {
    return false;
  }
  if (length_bytes == 0) {
    header->payloadLength = code;
  } else {
    header->payloadLength = 0;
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

FrameEvent FrameReader::Next(const uint8_t* data, size_t size, size_t* used) {
  *used = 0;
  FrameHeader header;
  if (finished_ || !ParseFrameHeader(data, size, &header)) {
    return {};
  }
  const bool control = (header.opcode & 0x08) != 0;
  if (header.reserved != 0 || (control && (!header.final || header.payloadLength > 125))) {
    return Fail(kCloseProtocolError, header.opcode);
  }
  if (header.payloadLength > max_frame_length_) {
    return Fail(kCloseMessageTooBig, header.opcode);
  }
  if (size - header.headerSize < header.payloadLength) {
    return {};
  }
  const size_t length = static_cast<size_t>(header.payloadLength);
  std::string payload(reinterpret_cast<const char*>(data + header.headerSize), length);
  if (header.masked) {
    for (size_t i = 0; i < length; ++i) {
      payload[i] = static_cast<char>(payload[i] ^ header.mask[i % 4]);
    }
  }
  *used = header.headerSize + length;
  FrameEvent event;
  event.opcode = header.opcode;
  switch (header.opcode) {
    case kOpContinuation:
    case kOpText:
      return DataFrame(header, std::move(payload));
    case kOpBinary:
      if (binary_as_text_) {
        return DataFrame(header, std::move(payload));
      }
      return Fail(kCloseUnsupportedData, header.opcode);
    case kOpClose:
      finished_ = true;
      event.type = FrameEvent::kClose;
      event.payload = std::move(payload);
      return event;
    case kOpPing:
      event.type = FrameEvent::kPing;
      event.payload = std::move(payload);
      return event;
    case kOpPong:
      event.type = FrameEvent::kPong;
      return event;
    default:
      return Fail(kCloseProtocolError, header.opcode);
  }
}

FrameEvent FrameReader::DataFrame(const FrameHeader& header, std::string payload) {
  if (received_data_.size() + payload.size() > max_message_length_) {
    return Fail(kCloseMessageTooBig, header.opcode);
  }
  received_data_ += payload;
  FrameEvent event;
  event.opcode = header.opcode;
  if (!header.final) {
    event.type = FrameEvent::kFragment;
    return event;
  }
  event.type = FrameEvent::kMessage;
  event.payload.swap(received_data_);
  return event;
}

}  // namespace easywsclient
