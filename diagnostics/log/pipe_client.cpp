/*
 * Connects to a local stream socket, checks which process serves it, and then sends whole messages
 * over it. Connect leaves a descriptor in fd_ only after the peer check, and Write closes it again
 * when a message is cut short. The mutex guards fd_ across Connect, Write, IsConnected and Close,
 * and -1 means there is no channel.
 */
#include "diagnostics/log/pipe_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QString>

#include "foundation/log_line.h"

namespace {

// A reader that has taken part of a message gets this long for the rest.
constexpr int kRestOfMessageMs = 100;

}  // namespace

PipeClient::~PipeClient() { Close(); }

std::string PipeClient::SocketPath(const std::u16string& name) {
  const QString text = QString::fromStdU16String(name);
  if (text.startsWith('/')) {
    return text.toStdString();
  }
  return QDir(QDir::tempPath()).absoluteFilePath(text).toStdString();
}

bool PipeClient::Connect(const std::u16string& name, pid_t expectedPid) {
  std::lock_guard<std::mutex> hold(lock_);
  name_ = name;
  const std::string path = SocketPath(name);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its terminating zero, which the copy below includes, so a path that
  // exactly fills sun_path is refused too.
  if (path.size() >= sizeof(address.sun_path)) {
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    LOG_LINE(LV_INF, u"Client connect failed");
    return false;
  }
  LOG_LINE(LV_INF, u"Client connect success");
  fd_ = fd;
  // The check reads the credentials from fd_, so the descriptor is stored first and taken back if
  // the peer is refused.
  if (!PeerIsExpected(expectedPid)) {
    ::close(fd_);
    fd_ = -1;
    LOG_LINE(LV_INF, u"Client pipe create failed");
    return false;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

bool PipeClient::PeerIsExpected(pid_t expectedPid) const {
  ucred peer{};
  socklen_t size = sizeof(peer);
  if (::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
    return false;
  }
  return peer.uid == ::getuid() && (expectedPid <= 0 || peer.pid == expectedPid);
}

bool PipeClient::Write(const std::string& bytes) {
  std::lock_guard<std::mutex> hold(lock_);
  if (fd_ < 0) {
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a vanished reader into an error return instead of a SIGPIPE that could
    // end the process.
    const ssize_t sent =
        ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      done += static_cast<size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) {
      continue;
    }
    const bool full = sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    // With nothing sent yet the message can be dropped and the channel stays intact. Once a part
    // is out the rest must follow: if 4 of 10 bytes went out, the loop waits for space and resumes
    // at byte 4.
    if (full && done == 0) {
      return false;
    }
    pollfd waiting{fd_, POLLOUT, 0};
    if (!full || ::poll(&waiting, 1, kRestOfMessageMs) <= 0) {
      // Half a message would garble every later one: the channel ends here.
      ::close(fd_);
      fd_ = -1;
      return false;
    }
  }
  return true;
}

bool PipeClient::IsConnected() const {
  std::lock_guard<std::mutex> hold(lock_);
  return fd_ >= 0;
}

void PipeClient::Close() {
  std::lock_guard<std::mutex> hold(lock_);
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}
