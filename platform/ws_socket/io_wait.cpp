/*
 * Turns a time budget into a fixed point on the steady clock and polls one descriptor against it,
 * so successive waits can share one limit.
 */
#include "platform/ws_socket/io_wait.h"

#include <poll.h>

#include <cerrno>

namespace easywsclient {

Deadline DeadlineAfter(int milliseconds) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

bool WaitForStream(int descriptor, IoStatus wanted, Deadline deadline) {
  pollfd entry{};
  entry.fd = descriptor;
  entry.events = wanted == IoStatus::kWantWrite ? POLLOUT : POLLIN;
  for (;;) {
    // Recomputed each round, so an interrupted poll resumes with only the rest; less than 1 ms
    // truncates to 0 and counts as expired.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready > 0) {
      return true;
    }
    if (ready < 0 && errno != EINTR) {
      return false;
    }
  }
}

}  // namespace easywsclient
