#include "platform/ws_socket/wakeable_wait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace easywsclient {

WakeableWait::WakeableWait() : event_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeableWait::~WakeableWait() {
  if (event_fd_ >= 0) {
    close(event_fd_);
  }
}

void WakeableWait::Wake() {
  const uint64_t one = 1;
  if (event_fd_ >= 0 && write(event_fd_, &one, sizeof(one)) < 0) {
    // The counter is already non-zero: the waiter wakes anyway.
  }
}

bool WakeableWait::Wait(int descriptor, bool want_write, int timeout_ms) {
  pollfd fds[2] = {};
  // poll skips a negative descriptor.
  fds[0].fd = descriptor;
  fds[0].events = static_cast<short>(POLLIN | (want_write ? POLLOUT : 0));
  fds[1].fd = event_fd_;
  fds[1].events = POLLIN;
  const int ready = poll(fds, 2, timeout_ms);
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
    // Drained before the caller serves its work, so a wake after this is never lost.
    uint64_t count = 0;
    if (read(event_fd_, &count, sizeof(count)) < 0) {
      // Drained by an earlier read.
    }
  }
  return ready > 0;
}

}  // namespace easywsclient
