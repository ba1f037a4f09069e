// Received WebSocket bytes: the frame reader on its own, then a whole session
// reading them in pieces and answering pings and closes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ws_socket/byte_stream.h"
#include "platform/ws_socket/ws_frame.h"
#include "platform/ws_socket/ws_session.h"

namespace {

const size_t kCap = 4096;

// Serves the input in pieces of a size the input chooses; takes every write.
class ScriptedStream : public easywsclient::ByteStream {
public:
  ScriptedStream(const uint8_t* data, size_t size, size_t piece)
      : data_(data), size_(size), piece_(piece) {}
  easywsclient::IoResult Read(uint8_t* buffer, size_t length) override {
    if (offset_ == size_) {
      return {easywsclient::IoStatus::kWantRead, 0};
    }
    size_t count = std::min({length, piece_, size_ - offset_});
    std::copy(data_ + offset_, data_ + offset_ + count, buffer);
    offset_ += count;
    return {easywsclient::IoStatus::kOk, count};
  }
  easywsclient::IoResult Write(const uint8_t*, size_t length) override {
    return {easywsclient::IoStatus::kOk, length};
  }
  int Descriptor() const override { return -1; }

private:
  const uint8_t* data_;
  size_t size_;
  size_t piece_;
  size_t offset_ = 0;
};

void ReadFrames(const uint8_t* data, size_t size) {
  easywsclient::FrameReader reader(kCap, 2 * kCap, (size & 1) != 0);
  size_t offset = 0;
  for (;;) {
    size_t used = 0;
    easywsclient::FrameEvent event = reader.Next(data + offset, size - offset, &used);
    if (used > size - offset || event.payload.size() > 2 * kCap) {
      abort();
    }
    offset += used;
    if (event.type == easywsclient::FrameEvent::kNeedMore) {
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadFrames(data, size);
  if (size == 0) {
    return 0;
  }
  easywsclient::WsOptions options;
  options.maxFrameLength = kCap;
  options.maxMessageLength = 2 * kCap;
  options.binaryAsText = (data[0] & 0x80) != 0;
  const size_t piece = 1 + (data[0] & 0x7F);
  easywsclient::WsSession session(std::make_unique<ScriptedStream>(data + 1, size - 1, piece),
                                  options);
  for (size_t round = 0; round <= size && session.ready_state() != easywsclient::kStateClosed;
       ++round) {
    session.Poll(0);
    session.Dispatch([](const std::string& message) {
      if (message.size() > 2 * kCap) {
        abort();
      }
    });
  }
  return 0;
}
