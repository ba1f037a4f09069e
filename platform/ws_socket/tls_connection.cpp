#include "platform/ws_socket/tls_connection.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>

namespace easywsclient {

namespace {

const char kDefaultCaFile[] = "all.pem";

// OpenSSL writes to the socket with write(), which raises SIGPIPE when the
// peer has gone; the guard keeps it blocked and swallows it on this thread.
class SigpipeGuard {
public:
  SigpipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~SigpipeGuard() {
    if (!was_pending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        const timespec none{0, 0};
        sigtimedwait(&pipe_, nullptr, &none);
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

private:
  sigset_t pipe_;
  sigset_t previous_;
  bool was_pending_ = false;
};

bool IsIpAddress(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), address) == 1 ||
         inet_pton(AF_INET6, host.c_str(), address) == 1;
}

bool LoadTrust(SSL_CTX* context, const std::string& ca_file) {
  if (!ca_file.empty()) {
    return SSL_CTX_load_verify_locations(context, ca_file.c_str(), nullptr) == 1;
  }
  if (access(kDefaultCaFile, R_OK) == 0) {
    return SSL_CTX_load_verify_locations(context, kDefaultCaFile, nullptr) == 1;
  }
  return SSL_CTX_set_default_verify_paths(context) == 1;
}

bool ExpectHost(SSL* ssl, const std::string& host) {
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  if (IsIpAddress(host)) {
    return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
  }
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 &&
         X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1;
}

void ReportFailure(SSL* ssl, const std::string& host) {
  long verify = ssl != nullptr ? SSL_get_verify_result(ssl) : X509_V_OK;
  if (verify != X509_V_OK) {
    fprintf(stderr, "ERROR: TLS certificate of %s refused: %s\n", host.c_str(),
            X509_verify_cert_error_string(verify));
  } else {
    fprintf(stderr, "ERROR: TLS handshake with %s failed\n", host.c_str());
  }
  ERR_print_errors_fp(stderr);
}

}  // namespace

TlsConnection::TlsConnection(std::unique_ptr<TcpStream> sock, SSL_CTX* ssl_context, SSL* ssl)
    : sock_(std::move(sock)), ssl_context_(ssl_context), ssl_(ssl) {}

TlsConnection::~TlsConnection() {
  if (ssl_ != nullptr && SSL_is_init_finished(ssl_)) {
    SigpipeGuard guard;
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
  SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  if (!LoadTrust(context, ca_file)) {
    fprintf(stderr, "ERROR: Could not load the CA file %s\n",
            ca_file.empty() ? kDefaultCaFile : ca_file.c_str());
    ERR_print_errors_fp(stderr);
    SSL_CTX_free(context);
    return nullptr;
  }
  SSL* ssl = SSL_new(context);
  std::unique_ptr<TlsConnection> connection(new TlsConnection(std::move(sock), context, ssl));
  if (ssl == nullptr || SSL_set_fd(ssl, connection->Descriptor()) != 1 || !ExpectHost(ssl, host)) {
    ReportFailure(ssl, host);
    return nullptr;
  }
  for (;;) {
    int result;
    {
      SigpipeGuard guard;
      result = SSL_connect(ssl);
    }
    if (result == 1) {
      return connection;
    }
    IoResult status = connection->Status(result);
    if ((status.status != IoStatus::kWantRead && status.status != IoStatus::kWantWrite) ||
        !WaitForStream(connection->Descriptor(), status.status, deadline)) {
      ReportFailure(ssl, host);
      return nullptr;
    }
  }
}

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
  // Reading may write too: an alert, or an answer to the peer's handshake message.
  SigpipeGuard guard;
  int result = SSL_read(ssl_, buffer, static_cast<int>(std::min<size_t>(length, INT_MAX)));
  if (result > 0) {
    return {IoStatus::kOk, static_cast<size_t>(result)};
  }
  return Status(result);
}

IoResult TlsConnection::Write(const uint8_t* buffer, size_t length) {
  ERR_clear_error();
  SigpipeGuard guard;
  int result = SSL_write(ssl_, buffer, static_cast<int>(std::min<size_t>(length, INT_MAX)));
  if (result > 0) {
    return {IoStatus::kOk, static_cast<size_t>(result)};
  }
  return Status(result);
}

}  // namespace easywsclient
