/*
 * Waits for a condition while the calling thread goes on handling its Qt events. WaitUntil tests
 * the condition on the calling thread and lets events run between tests, looking at the deadline
 * only after a failed test. WaitUntilOffThread moves a blocking condition to a helper thread and
 * uses WaitUntil just to watch the flag that thread sets.
 */
#include "tests/support/wait_until.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kCheckInterval(5);
constexpr std::chrono::milliseconds kBlockingCheckInterval(50);

// Runs the calling thread's events for one interval, or sleeps it on a thread
// without an event loop.
void PassOneInterval() {
  if (QAbstractEventDispatcher::instance() == nullptr) {
    std::this_thread::sleep_for(kCheckInterval);
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(kCheckInterval, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    PassOneInterval();
  }
  return true;
}

bool WaitUntilOffThread(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  std::atomic<bool> held{false};
  std::atomic<bool> stop{false};
  std::thread checks([&] {
    while (!stop.load()) {
      if (done()) {
        held = true;
        return;
      }
      std::this_thread::sleep_for(kBlockingCheckInterval);
    }
  });
  const bool result = WaitUntil([&] { return held.load(); }, deadline);
  stop = true;
  // The thread refers to this frame's flags and to done, so it must end before they do. A check
  // still under way delays the return past the deadline.
  checks.join();
  return result;
}
