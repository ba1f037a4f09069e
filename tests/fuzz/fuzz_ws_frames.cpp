// Received WebSocket bytes: the frame reader on its own, then a whole session
// reading them in pieces. A small model of what RFC 6455 lets a server send
// says what the session must deliver and answer: the messages, a pong per
// ping, and the close frame with the code of the first fault or the server's
// own code. Allocations past 1 MiB fail the run: with a 4 KiB frame cap
// nothing announced in a header may be allocated whole.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ws_socket/byte_stream.h"
#include "platform/ws_socket/ws_frame.h"
#include "platform/ws_socket/ws_session.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

const size_t kCap = 4096;
const int kNoClose = -1;
const int kCloseWithoutCode = 0;

// Serves the input in pieces of a size the input chooses and keeps every
// write. The end of the input reads as "nothing yet" twice, so that the
// session writes what it queued, and then as the end of the stream.
class ScriptedStream : public easywsclient::ByteStream {
public:
  ScriptedStream(const uint8_t* data, size_t size, size_t piece, std::string* written)
      : data_(data), size_(size), piece_(piece), written_(written) {}
  easywsclient::IoResult Read(uint8_t* buffer, size_t length) override {
    if (offset_ == size_) {
      return {
          ++quiet_reads_ > 2 ? easywsclient::IoStatus::kClosed : easywsclient::IoStatus::kWantRead,
          0};
    }
    size_t count = std::min({length, piece_, size_ - offset_});
    std::copy(data_ + offset_, data_ + offset_ + count, buffer);
    offset_ += count;
    return {easywsclient::IoStatus::kOk, count};
  }
  easywsclient::IoResult Write(const uint8_t* buffer, size_t length) override {
    written_->append(reinterpret_cast<const char*>(buffer), length);
    return {easywsclient::IoStatus::kOk, length};
  }
  int Descriptor() const override { return -1; }

private:
  const uint8_t* data_;
  size_t size_;
  size_t piece_;
  std::string* written_;
  size_t offset_ = 0;
  int quiet_reads_ = 0;
};

// One whole sequence of 1 to 4 bytes, judged by the value it encodes.
bool SequenceValid(const std::string& sequence) {
  const uint8_t lead = static_cast<uint8_t>(sequence[0]);
  const size_t length = sequence.size();
  uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const uint8_t next = static_cast<uint8_t>(sequence[k]);
    if ((next & 0xC0) != 0x80) {
      return false;
    }
    value = (value << 6) | (next & 0x3F);
  }
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  return value >= smallest[length] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// UTF-8 by code point values. A prefix is valid when its last, unfinished
// sequence can still be completed by some continuation bytes; only the
// second byte narrows what may follow a lead byte, so trying each second
// byte with the lowest bytes after it is enough.
bool Utf8Valid(const std::string& text, bool prefix) {
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC0 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF8 ? 4
                                                        : 0;
    if (length == 0) {
      return false;
    }
    const std::string sequence = text.substr(i, length);
    if (sequence.size() == length) {
      if (!SequenceValid(sequence)) {
        return false;
      }
      i += length;
      continue;
    }
    if (!prefix) {
      return false;
    }
    for (int second = 0x80; second <= 0xBF; ++second) {
      std::string completed =
          sequence.size() == 1 ? sequence + static_cast<char>(second) : sequence;
      completed.resize(length, '\x80');
      if (SequenceValid(completed)) {
        return true;
      }
    }
    return false;
  }
  return true;
}

bool CloseCodeAllowed(uint32_t code) {
  static const uint32_t kAssigned[] = {1000, 1001, 1002, 1003, 1007, 1008,
                                       1009, 1010, 1011, 1012, 1013, 1014};
  for (uint32_t assigned : kAssigned) {
    if (code == assigned) {
      return true;
    }
  }
  return code >= 3000 && code <= 4999;
}

struct Expected {
  std::vector<std::string> messages;
  std::vector<std::string> pongs;
  int close = kNoClose;
};

// What a client must do with these server bytes; faults found in one header
// rank as the session ranks them: protocol, then size, then binary.
Expected Model(const uint8_t* data, size_t size, bool binary_as_text) {
  Expected expected;
  std::string partial;
  int message_opcode = -1;
  size_t at = 0;
  for (;;) {
    if (size - at < 2) {
      return expected;
    }
    const uint8_t* head = data + at;
    const bool final = (head[0] & 0x80) != 0;
    const int opcode = head[0] & 0x0F;
    const bool masked = (head[1] & 0x80) != 0;
    const size_t length_bytes = (head[1] & 0x7F) == 126 ? 2 : (head[1] & 0x7F) == 127 ? 8 : 0;
    const size_t header = 2 + length_bytes + (masked ? 4 : 0);
    if (size - at < header) {
      return expected;
    }
    uint64_t length = length_bytes == 0 ? head[1] & 0x7F : 0;
    for (size_t k = 0; k < length_bytes; ++k) {
      length = (length << 8) | head[2 + k];
    }
    const bool control = opcode >= 8;
    const bool known = opcode <= 2 || (opcode >= 8 && opcode <= 10);
    if (masked || (head[0] & 0x70) != 0 || !known || (control && (!final || length > 125)) ||
        (!control && (opcode == 0) != (message_opcode >= 0))) {
      expected.close = 1002;
      return expected;
    }
    if (length > kCap) {
      expected.close = 1009;
      return expected;
    }
    if (opcode == 2 && !binary_as_text) {
      expected.close = 1003;
      return expected;
    }
    if (size - at - header < length) {
      return expected;
    }
    const std::string payload(reinterpret_cast<const char*>(head + header), length);
    at += header + length;
    if (opcode == 8) {
      if (payload.empty()) {
        expected.close = kCloseWithoutCode;
      } else if (payload.size() == 1) {
        expected.close = 1002;
      } else {
        const uint32_t code =
            (static_cast<uint8_t>(payload[0]) << 8) | static_cast<uint8_t>(payload[1]);
        expected.close = !CloseCodeAllowed(code)                ? 1002
                         : !Utf8Valid(payload.substr(2), false) ? 1007
                                                                : static_cast<int>(code);
      }
      return expected;
    }
    if (opcode == 9) {
      expected.pongs.push_back(payload);
      continue;
    }
    if (opcode == 10) {
      continue;
    }
    if (partial.size() + payload.size() > 2 * kCap) {
      expected.close = 1009;
      return expected;
    }
    if (message_opcode < 0) {
      message_opcode = opcode;
    }
    partial += payload;
    if (message_opcode == 1 && !Utf8Valid(partial, !final)) {
      expected.close = 1007;
      return expected;
    }
    if (final) {
      expected.messages.push_back(partial);
      partial.clear();
      message_opcode = -1;
    }
  }
}

struct ClientFrames {
  std::vector<std::string> pongs;
  int close = kNoClose;
};

// The client's frames: all masked, pongs and at most one close, nothing after it.
ClientFrames ReadClientFrames(const std::string& written) {
  ClientFrames frames;
  size_t at = 0;
  while (at < written.size()) {
    Check(frames.close == kNoClose && written.size() - at >= 6);
    const uint8_t* head = reinterpret_cast<const uint8_t*>(written.data()) + at;
    Check((head[1] & 0x80) != 0 && (head[1] & 0x7F) <= 125 && (head[0] & 0xF0) == 0x80);
    const size_t length = head[1] & 0x7F;
    Check(written.size() - at >= 6 + length);
    std::string payload(reinterpret_cast<const char*>(head + 6), length);
    for (size_t k = 0; k < length; ++k) {
      payload[k] = static_cast<char>(payload[k] ^ head[2 + k % 4]);
    }
    at += 6 + length;
    const int opcode = head[0] & 0x0F;
    if (opcode == easywsclient::kOpPong) {
      frames.pongs.push_back(payload);
    } else {
      Check(opcode == easywsclient::kOpClose && (payload.empty() || payload.size() == 2));
      frames.close = payload.empty() ? kCloseWithoutCode
                                     : (static_cast<uint8_t>(payload[0]) << 8) |
                                           static_cast<uint8_t>(payload[1]);
    }
  }
  return frames;
}

void ReadFrames(const uint8_t* data, size_t size) {
  easywsclient::FrameReader reader(kCap, 2 * kCap, (size & 1) != 0);
  size_t offset = 0;
  for (;;) {
    size_t used = 0;
    easywsclient::FrameEvent event = reader.Next(data + offset, size - offset, &used);
    Check(used <= size - offset && event.payload.size() <= 2 * kCap);
    offset += used;
    if (event.type == easywsclient::FrameEvent::kNeedMore) {
      return;
    }
  }
}

void RunSession(const uint8_t* data, size_t size) {
  easywsclient::WsOptions options;
  options.maxFrameLength = kCap;
  options.maxMessageLength = 2 * kCap;
  options.binaryAsText = (data[0] & 0x80) != 0;
  const auto start = std::chrono::steady_clock::now();
  options.clock = [start] { return start; };
  const size_t piece = 1 + (data[0] & 0x7F);
  std::string written;
  easywsclient::WsSession session(
      std::make_unique<ScriptedStream>(data + 1, size - 1, piece, &written), options);
  std::vector<std::string> delivered;
  for (size_t round = 0; round <= size + 3 && session.ready_state() != easywsclient::kStateClosed;
       ++round) {
    session.Poll(0);
    session.Dispatch([&delivered](const std::string& message) { delivered.push_back(message); });
  }
  Check(session.ready_state() == easywsclient::kStateClosed);
  const Expected expected = Model(data + 1, size - 1, options.binaryAsText);
  Check(delivered == expected.messages);
  for (const std::string& message : delivered) {
    Check(message.size() <= 2 * kCap && (options.binaryAsText || Utf8Valid(message, false)));
  }
  const ClientFrames frames = ReadClientFrames(written);
  Check(frames.pongs == expected.pongs);
  Check(frames.close == expected.close);
}

}  // namespace

// Adds a malloc limit unless the command line sets one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (strncmp((*argv)[i], "-malloc_limit_mb=", 17) == 0) {
      return 0;
    }
  }
  static std::vector<char*> arguments((*argv), (*argv) + *argc);
  static char limit[] = "-malloc_limit_mb=1";
  arguments.push_back(limit);
  arguments.push_back(nullptr);
  *argc += 1;
  *argv = arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadFrames(data, size);
  if (size > 0) {
    RunSession(data, size);
  }
  return 0;
}
