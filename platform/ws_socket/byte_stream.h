#pragma once

#include <cstddef>
#include <cstdint>

namespace easywsclient {

enum class IoStatus { kOk, kWantRead, kWantWrite, kClosed, kError };

struct IoResult {
  IoStatus status;
  size_t bytes;
};

// A connected, non-blocking byte stream: a plain TCP socket or a TLS session on one.
class ByteStream {
public:
  virtual ~ByteStream() = default;
  virtual IoResult Read(uint8_t* buffer, size_t length) = 0;
  virtual IoResult Write(const uint8_t* buffer, size_t length) = 0;
  // The descriptor to wait on for readiness.
  virtual int Descriptor() const = 0;
  // Whether input may wait where the descriptor's readiness does not announce it (a
  // TLS session's own buffer), so that a reader must read on until it would block.
  virtual bool MayHoldInput() const { return true; }
};

}  // namespace easywsclient
