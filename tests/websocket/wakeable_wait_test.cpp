#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <thread>

#include "platform/ws_socket/wakeable_wait.h"

using easywsclient::WakeableWait;

namespace {

// Far past any test deadline: a wait that runs into it has missed its wake.
constexpr int kLongMs = 120 * 1000;

// Stands in for the stream: the read end is readable once a byte was written,
// the write end is always writable.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe(ends), 0); }
  ~Pipe() {
    close(ends[0]);
    close(ends[1]);
  }
  int ends[2] = {-1, -1};
};

// kNone: a loop with no stream yet.
enum class Waited { kReadEnd, kWriteEnd, kNone };

TEST(WakeableWaitTest, EndsOnlyForTheStreamOrAWake) {
  // Whatever the case does first; a thread it starts is joined after the wait.
  using Before = std::function<std::thread(WakeableWait&, Pipe&)>;
  struct Case {
    const char* what;
    Before before;
    Waited waited;
    bool want_write;
    int timeout_ms;
    bool ready;
  };
  const Before none = [](WakeableWait&, Pipe&) { return std::thread(); };
  const Before wake = [](WakeableWait& wait, Pipe&) {
    wait.Wake();
    return std::thread();
  };
  const Before wake_from_thread = [](WakeableWait& wait, Pipe&) {
    return std::thread([&wait] { wait.Wake(); });
  };
  const Before woken_and_served = [](WakeableWait& wait, Pipe& pipe) {
    wait.Wake();
    wait.Wake();
    EXPECT_TRUE(wait.Wait(pipe.ends[0], false, kLongMs));
    return std::thread();
  };
  const Before byte_written = [](WakeableWait&, Pipe& pipe) {
    EXPECT_EQ(write(pipe.ends[1], "x", 1), 1);
    return std::thread();
  };
  for (const Case& c : {
           Case{"an idle stream", none, Waited::kReadEnd, false, 0, false},
           Case{"a wake before the wait", wake, Waited::kReadEnd, false, kLongMs, true},
           Case{"a wake from another thread", wake_from_thread, Waited::kReadEnd, false, kLongMs,
                true},
           Case{"wakes that an earlier wait took", woken_and_served, Waited::kReadEnd, false, 0,
                false},
           Case{"bytes to read", byte_written, Waited::kReadEnd, false, kLongMs, true},
           Case{"room to write queued bytes", none, Waited::kWriteEnd, true, kLongMs, true},
           Case{"room to write but nothing queued", none, Waited::kWriteEnd, false, 0, false},
           Case{"no stream, until a wake", none, Waited::kNone, false, 0, false},
           Case{"no stream, and a wake from another thread", wake_from_thread, Waited::kNone, false,
                kLongMs, true},
       }) {
    Pipe pipe;
    WakeableWait wait;
    std::thread waker = c.before(wait, pipe);
    const int descriptor = c.waited == Waited::kReadEnd    ? pipe.ends[0]
                           : c.waited == Waited::kWriteEnd ? pipe.ends[1]
                                                           : -1;
    EXPECT_EQ(wait.Wait(descriptor, c.want_write, c.timeout_ms), c.ready) << c.what;
    if (waker.joinable()) {
      waker.join();
    }
  }
}

}  // namespace
