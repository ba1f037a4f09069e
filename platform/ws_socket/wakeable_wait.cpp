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
  Watch(&fds[0], {descriptor, want_write});
  return WaitOn(fds, 2, timeout_ms);
}

bool WakeableWait::Wait(const std::vector<Stream>& streams, int timeout_ms) {
  std::vector<pollfd> fds(streams.size() + 1);
  for (size_t i = 0; i < streams.size(); ++i) {
    Watch(&fds[i], streams[i]);
  }
  return WaitOn(fds.data(), fds.size(), timeout_ms);
}

void WakeableWait::Watch(pollfd* entry, const Stream& stream) {
  // poll skips a negative descriptor.
  entry->fd = stream.descriptor;
  entry->events = static_cast<short>(POLLIN | (stream.want_write ? POLLOUT : 0));
}

bool WakeableWait::WaitOn(pollfd* fds, size_t count, int timeout_ms) {
  pollfd& wake = fds[count - 1];
  wake.fd = event_fd_;
  wake.events = POLLIN;
  const int ready = poll(fds, count, timeout_ms);
  if (ready > 0 && (wake.revents & POLLIN) != 0) {
    // Drained before the caller serves its work, so a wake after this is never lost.
    uint64_t count_read = 0;
    if (read(event_fd_, &count_read, sizeof(count_read)) < 0) {
      // Drained by an earlier read.
    }
  }
  return ready > 0;
}

}  // namespace easywsclient
