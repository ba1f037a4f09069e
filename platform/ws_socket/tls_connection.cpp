/*
 * Runs a TLS client session over a TcpStream. Open builds the context, loads the trusted CAs,
 * attaches the stream through a custom BIO, sets the expected host and drives the handshake until
 * it ends or the deadline passes. Afterwards Read and Write go through OpenSSL, which calls back
 * into SocketRead and SocketWrite; a would-block result travels from the stream through the BIO's
 * retry flags to Status, which turns it back into an IoStatus. The error queue is cleared before
 * OpenSSL I/O because SSL_get_error also looks at it.
 */
#include "platform/ws_socket/tls_connection.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/ws_socket/ws_log.h"

namespace easywsclient {

namespace {

// A relative path, so it is looked up in the process's working directory.
const char kDefaultCaFile[] = "all.pem";

// OpenSSL's socket BIO writes with write(), which raises SIGPIPE when the peer
// has gone; this one goes through the connection's TcpStream, which sends with
// MSG_NOSIGNAL, so a gone peer is a write error and no call costs a
// signal-mask change.
TcpStream* StreamOf(BIO* bio) { return static_cast<TcpStream*>(BIO_get_data(bio)); }

// The stream's outcome in the form OpenSSL expects of a BIO.
int Passed(BIO* bio, IoResult result) {
  // The retry flag separates waiting from failing: -1 with it set reaches Status as WANT_READ or
  // WANT_WRITE, -1 without it as an error.
  switch (result.status) {
    case IoStatus::kOk:
      return static_cast<int>(result.bytes);
    case IoStatus::kWantRead:
      BIO_set_retry_read(bio);
      return -1;
    case IoStatus::kWantWrite:
      BIO_set_retry_write(bio);
      return -1;
    case IoStatus::kClosed:
      // Clearing the retry flags leaves this flag set, so SocketControl can still report the end
      // of input later.
      BIO_set_flags(bio, BIO_FLAGS_IN_EOF);
      return 0;
    default:
      return -1;
  }
}

int SocketWrite(BIO* bio, const char* data, int length) {
  BIO_clear_retry_flags(bio);
  return Passed(bio, StreamOf(bio)->Write(reinterpret_cast<const uint8_t*>(data),
                                          static_cast<size_t>(length)));
}

int SocketRead(BIO* bio, char* data, int length) {
  BIO_clear_retry_flags(bio);
  return Passed(bio,
                StreamOf(bio)->Read(reinterpret_cast<uint8_t*>(data), static_cast<size_t>(length)));
}

long SocketControl(BIO* bio, int command, long, void*) {
  switch (command) {
    // Nothing is buffered here, but flush must still report success: OpenSSL flushes during the
    // handshake and does not go on after a 0.
    case BIO_CTRL_FLUSH:
      return 1;
    case BIO_CTRL_EOF:
      return BIO_test_flags(bio, BIO_FLAGS_IN_EOF) != 0;
    default:
      return 0;
  }
}

int SocketCreate(BIO* bio) {
  // OpenSSL refuses to read or write through a BIO that is not marked as initialised.
  BIO_set_init(bio, 1);
  return 1;
}

// Freed when the library that holds it is unloaded (the IM SDK is loaded at run
// time): a bare static pointer would leave the method unreachable behind it.
const BIO_METHOD* NoSignalSocket() {
  static const std::unique_ptr<BIO_METHOD, decltype(&BIO_meth_free)> method(
      [] {
        BIO_METHOD* made =
            BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "socket without SIGPIPE");
        BIO_meth_set_write(made, SocketWrite);
        BIO_meth_set_read(made, SocketRead);
        BIO_meth_set_ctrl(made, SocketControl);
        BIO_meth_set_create(made, SocketCreate);
        return made;
      }(),
      &BIO_meth_free);
  return method.get();
}

// The BIO reads and writes through the stream, which the connection owns and outlives the BIO.
bool AttachSocket(SSL* ssl, TcpStream* stream) {
  BIO* bio = BIO_new(NoSignalSocket());
  if (bio == nullptr) {
    return false;
  }
  // The method has no destroy callback, so freeing the BIO leaves the stream alone.
  BIO_set_data(bio, stream);
  // One BIO given for both directions passes a single reference, which SSL_free releases.
  SSL_set_bio(ssl, bio, bio);
  return true;
}

bool IsIpAddress(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), address) == 1 ||
         inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// The first source that applies decides: the named file, then the default file if readable, then
// the system's CAs. A chosen file that does not load is a failure; the next source is not tried.
bool LoadTrust(SSL_CTX* context, const std::string& ca_file) {
  if (!ca_file.empty()) {
    return SSL_CTX_load_verify_locations(context, ca_file.c_str(), nullptr) == 1;
  }
  if (access(kDefaultCaFile, R_OK) == 0) {
    return SSL_CTX_load_verify_locations(context, kDefaultCaFile, nullptr) == 1;
  }
  return SSL_CTX_set_default_verify_paths(context) == 1;
}

// An IP address is matched against the certificate's address entries and sent without a server
// name, since that TLS extension carries host names only.
bool ExpectHost(SSL* ssl, const std::string& host) {
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  if (IsIpAddress(host)) {
    return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
  }
  // A "*" must stand for a whole label; a pattern such as "w*" inside one does not match.
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 &&
         X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1;
}

// The TLS library's queued reasons, oldest first, which it then forgets.
std::string TakeTlsErrors() {
  std::string text;
  while (const unsigned long code = ERR_get_error()) {
    char line[256];
    ERR_error_string_n(code, line, sizeof(line));
    text += text.empty() ? ": " : "; ";
    text += line;
  }
  return text;
}

void ReportFailure(SSL* ssl, const std::string& host) {
  // The session is null when creating the context or the session itself failed; no certificate has
  // been checked then.
  long verify = ssl != nullptr ? SSL_get_verify_result(ssl) : X509_V_OK;
  if (verify != X509_V_OK) {
    WriteLog("TLS certificate of " + host + " refused: " + X509_verify_cert_error_string(verify) +
             TakeTlsErrors());
  } else {
    WriteLog("TLS handshake with " + host + " failed" + TakeTlsErrors());
  }
}

}  // namespace

TlsConnection::TlsConnection(std::unique_ptr<TcpStream> sock, SSL_CTX* ssl_context, SSL* ssl)
    : sock_(std::move(sock)), ssl_context_(ssl_context), ssl_(ssl) {}

// SSL_shutdown sends the closing alert through the stream, which still exists because members are
// destroyed after this body. It is skipped before the handshake is complete, when OpenSSL treats
// it as an error. Both free functions accept null.
TlsConnection::~TlsConnection() {
  if (ssl_ != nullptr && SSL_is_init_finished(ssl_)) {
    SSL_shutdown(ssl_);
  }
  SSL_free(ssl_);
  SSL_CTX_free(ssl_context_);
}

std::unique_ptr<TlsConnection> TlsConnection::Open(std::unique_ptr<TcpStream> sock,
                                                   const std::string& host,
                                                   const std::string& ca_file, Deadline deadline) {
  ERR_clear_error();
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  if (context == nullptr) {
    ReportFailure(nullptr, host);
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  // One receive takes a record's header and body, and whatever records follow.
  SSL_CTX_set_read_ahead(context, 1);
  // Partial writes let Write return once part of the buffer is out. The moving-buffer mode lets a
  // blocked write be repeated from another address, though the bytes must be the same.
  SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  if (!LoadTrust(context, ca_file)) {
    WriteLog(std::string("could not load the CA file ") +
             (ca_file.empty() ? kDefaultCaFile : ca_file.c_str()) + TakeTlsErrors());
    SSL_CTX_free(context);
    return nullptr;
  }
  SSL* ssl = SSL_new(context);
  // From here the connection owns the socket, context and session, so the early returns below
  // release all three; before this the context has to be freed by hand.
  std::unique_ptr<TlsConnection> connection(new TlsConnection(std::move(sock), context, ssl));
  if (ssl == nullptr || !AttachSocket(ssl, connection->sock_.get()) || !ExpectHost(ssl, host)) {
    ReportFailure(ssl, host);
    return nullptr;
  }
  for (;;) {
    const int result = SSL_connect(ssl);
    if (result == 1) {
      return connection;
    }
    // The handshake needs several rounds on a non-blocking socket. Each waits for the direction
    // OpenSSL asked for, and all count against the same deadline.
    IoResult status = connection->Status(result);
    if ((status.status != IoStatus::kWantRead && status.status != IoStatus::kWantWrite) ||
        !WaitForStream(connection->Descriptor(), status.status, deadline)) {
      ReportFailure(ssl, host);
      return nullptr;
    }
  }
}

// The direction may differ from the call: a read can want to write and a write can want to read,
// so callers wait for the status returned. Only the peer's closing alert gives kClosed; a TCP
// close without it ends up as kError.
IoResult TlsConnection::Status(int result) const {
  switch (SSL_get_error(ssl_, result)) {
    case SSL_ERROR_WANT_READ:
      return {IoStatus::kWantRead, 0};
    case SSL_ERROR_WANT_WRITE:
      return {IoStatus::kWantWrite, 0};
    case SSL_ERROR_ZERO_RETURN:
      return {IoStatus::kClosed, 0};
    default:
      return {IoStatus::kError, 0};
  }
}

IoResult TlsConnection::Read(uint8_t* buffer, size_t length) {
  ERR_clear_error();
  // OpenSSL takes an int length, so larger buffers are capped instead of wrapping to a negative
  // number.
  int result = SSL_read(ssl_, buffer, static_cast<int>(std::min<size_t>(length, INT_MAX)));
  if (result > 0) {
    return {IoStatus::kOk, static_cast<size_t>(result)};
  }
  return Status(result);
}

// Read-ahead can pull in records not yet decrypted. SSL_has_pending counts those too, whereas
// SSL_pending reports only decrypted bytes.
bool TlsConnection::MayHoldInput() const { return SSL_has_pending(ssl_) != 0; }

IoResult TlsConnection::Write(const uint8_t* buffer, size_t length) {
  ERR_clear_error();
  int result = SSL_write(ssl_, buffer, static_cast<int>(std::min<size_t>(length, INT_MAX)));
  // May be less than asked: a record holds at most 16384 bytes, so a 40000-byte buffer can return
  // 16384 and the caller sends the rest.
  if (result > 0) {
    return {IoStatus::kOk, static_cast<size_t>(result)};
  }
  return Status(result);
}

}  // namespace easywsclient
