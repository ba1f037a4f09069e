#pragma once

#include <memory>
#include <string>

#include "platform/ws_socket/byte_stream.h"
#include "platform/ws_socket/io_wait.h"
#include "platform/ws_socket/tcp_stream.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace easywsclient {

// A TLS client session on a connected TCP stream. The server's certificate
// must chain to the CA file (or the system's CAs when none is named) and name
// the host.
class TlsConnection : public ByteStream {
public:
  ~TlsConnection() override;
  TlsConnection(const TlsConnection&) = delete;
  TlsConnection& operator=(const TlsConnection&) = delete;

  // Null when the handshake or the certificate check fails or the deadline
  // passes; the reason goes to the log (ws_log.h).
  static std::unique_ptr<TlsConnection> Open(std::unique_ptr<TcpStream> sock,
                                             const std::string& host, const std::string& ca_file,
                                             Deadline deadline);

  IoResult Read(uint8_t* buffer, size_t length) override;
  IoResult Write(const uint8_t* buffer, size_t length) override;
  int Descriptor() const override { return sock_->Descriptor(); }
  bool MayHoldInput() const override;

private:
  TlsConnection(std::unique_ptr<TcpStream> sock, SSL_CTX* ssl_context, SSL* ssl);
  IoResult Status(int result) const;

  std::unique_ptr<TcpStream> sock_;
  SSL_CTX* ssl_context_;
  SSL* ssl_;
};

}  // namespace easywsclient
