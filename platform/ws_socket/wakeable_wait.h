#pragma once

#include <cstddef>
#include <vector>

struct pollfd;

namespace easywsclient {

// The wait of a loop that serves a stream or a few, which other threads cut short
// when they hand the loop work: an eventfd waited on beside the streams' descriptors.
class WakeableWait {
public:
  struct Stream {
    int descriptor = -1;
    bool want_write = false;
  };

  WakeableWait();
  ~WakeableWait();
  WakeableWait(const WakeableWait&) = delete;
  WakeableWait& operator=(const WakeableWait&) = delete;

  // From any thread. A wake while no wait is under way ends the next wait at once.
  void Wake();
  // Waits up to timeout_ms (negative: without end) until the descriptor can be
  // read (or written, with want_write) or Wake was called. True when either
  // came first. A negative descriptor, a loop with no stream yet, waits for a
  // wake alone.
  bool Wait(int descriptor, bool want_write, int timeout_ms);
  // The same for a loop that serves several streams.
  bool Wait(const std::vector<Stream>& streams, int timeout_ms);

private:
  static void Watch(pollfd* entry, const Stream& stream);
  // fds ends with a free entry for the wake-up.
  bool WaitOn(pollfd* fds, size_t count, int timeout_ms);

  int event_fd_ = -1;
};

}  // namespace easywsclient
