#pragma once

#include <memory>
#include <string>

#include "platform/ws_socket/byte_stream.h"
#include "platform/ws_socket/io_wait.h"

namespace easywsclient {

// A non-blocking TCP connection; the descriptor is closed with the object.
class TcpStream : public ByteStream {
public:
  explicit TcpStream(int descriptor);
  ~TcpStream() override;
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;

  // Resolves host and tries its addresses in order until one connects before
  // the deadline. Null on failure; the reasons go to the log (ws_log.h).
  static std::unique_ptr<TcpStream> ConnectHost(const std::string& host, int port,
                                                Deadline deadline);

  IoResult Read(uint8_t* buffer, size_t length) override;
  IoResult Write(const uint8_t* buffer, size_t length) override;
  int Descriptor() const override { return descriptor_; }
  bool MayHoldInput() const override { return false; }

private:
  int descriptor_;
};

}  // namespace easywsclient
