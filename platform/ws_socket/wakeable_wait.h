#pragma once

namespace easywsclient {

// The wait of a loop that serves one stream, which other threads cut short when
// they hand the loop work: an eventfd waited on beside the stream's descriptor.
class WakeableWait {
public:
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

private:
  int event_fd_ = -1;
};

}  // namespace easywsclient
