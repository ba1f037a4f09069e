/*
 * Opens TCP connections and maps socket calls to IoResult. ConnectHost resolves a name and hands
 * each address to ConnectAddress until one yields a descriptor, which the new TcpStream then owns.
 * Read and Write pass the raw count to Outcome, which sorts it into data, closed, would block or
 * error.
 */
#include "platform/ws_socket/tcp_stream.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/ws_socket/ws_log.h"

namespace easywsclient {

namespace {

bool SetNonBlocking(int descriptor) {
  int flags = fcntl(descriptor, F_GETFL, 0);
  return flags >= 0 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Connects one address without blocking past the deadline.
int ConnectAddress(const addrinfo* address, Deadline deadline) {
  // SOCK_CLOEXEC keeps the descriptor out of programs this process starts with exec.
  int descriptor =
      ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
  if (descriptor < 0) {
    return -1;
  }
  if (!SetNonBlocking(descriptor)) {
    ::close(descriptor);
    return -1;
  }
  int result = ::connect(descriptor, address->ai_addr, address->ai_addrlen);
  // A non-blocking connect usually answers EINPROGRESS. Becoming writable only means the attempt
  // ended, so SO_ERROR must tell success from, say, a refused connection.
  if (result != 0 && errno == EINPROGRESS &&
      WaitForStream(descriptor, IoStatus::kWantWrite, deadline)) {
    int error = 0;
    socklen_t size = sizeof(error);
    if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
      result = 0;
    }
  }
  if (result != 0) {
    ::close(descriptor);
    return -1;
  }
  // Sends small writes at once instead of holding them back to be merged with later ones.
  int on = 1;
  setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  return descriptor;
}

// Reads errno, so it must run directly after the socket call. A zero-length read also returns 0
// and would pass for a close, so callers need a non-empty buffer.
IoResult Outcome(ssize_t count, IoStatus would_block) {
  if (count > 0) {
    return {IoStatus::kOk, static_cast<size_t>(count)};
  }
  if (count == 0) {
    return {IoStatus::kClosed, 0};
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    return {would_block, 0};
  }
  return {IoStatus::kError, 0};
}

}  // namespace

TcpStream::TcpStream(int descriptor) : descriptor_(descriptor) {}

TcpStream::~TcpStream() { ::close(descriptor_); }

std::unique_ptr<TcpStream> TcpStream::ConnectHost(const std::string& host, int port,
                                                  Deadline deadline) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  std::string service = std::to_string(port);
  int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses);
  if (status != 0) {
    WriteLog("could not resolve " + host + ": " + gai_strerror(status));
  }
  int descriptor = -1;
  // The addresses share one deadline, so a slow one leaves less time for the next. After a failed
  // lookup the list is null and the loop does not run.
  for (const addrinfo* it = addresses; it != nullptr && descriptor < 0; it = it->ai_next) {
    descriptor = ConnectAddress(it, deadline);
  }
  if (addresses != nullptr) {
    freeaddrinfo(addresses);
  }
  if (descriptor < 0) {
    WriteLog("could not connect to " + host + ":" + service);
    return nullptr;
  }
  return std::make_unique<TcpStream>(descriptor);
}

IoResult TcpStream::Read(uint8_t* buffer, size_t length) {
  for (;;) {
    const ssize_t count = ::recv(descriptor_, buffer, length, 0);
    // Only a call interrupted by a signal is repeated; would-block goes back to the caller, who
    // decides whether to wait.
    if (count >= 0 || errno != EINTR) {
      return Outcome(count, IoStatus::kWantRead);
    }
  }
}

IoResult TcpStream::Write(const uint8_t* buffer, size_t length) {
  for (;;) {
    // MSG_NOSIGNAL: a peer that went away is a write error, not a SIGPIPE.
    const ssize_t count = ::send(descriptor_, buffer, length, MSG_NOSIGNAL);
    if (count >= 0 || errno != EINTR) {
      return Outcome(count, IoStatus::kWantWrite);
    }
  }
}

}  // namespace easywsclient
