#include "tests/support/wait_until.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <thread>

namespace {

constexpr std::chrono::milliseconds kCheckInterval(5);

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
