#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/test_set_up.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define VEXA_LEAK_CHECK_IN_MAIN 1
#endif

// Run outside CTest the test environment is missing: the suppressions of
// tests/lsan.supp and those of the media and web-engine libraries, built in.
// Each names a system library that keeps allocations until exit, never our code.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Gui.so\nleak:libQt5Core.so\nleak:libQt5Widgets.so\nleak:libfontconfig.so\n"
         "leak:libqoffscreen.so\nleak:libgst\nleak:libsrt\nleak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\nleak:libQt5WebEngineCore.so\nleak:libQt5XcbQpa.so\n"
         "leak:libxcb\nleak:libdbus-1.so\nleak:libubsan.so\n";
}

namespace {

// A shuffled run prints its seed (the brief output does not), so that a failing
// order can be run again.
void NameShuffledOrder() {
  if (!GTEST_FLAG_GET(shuffle)) {
    return;
  }
  if (GTEST_FLAG_GET(random_seed) == 0) {
    GTEST_FLAG_SET(random_seed, static_cast<int>(QRandomGenerator::global()->bounded(1, 100000)));
  }
  std::printf("Test order: --gtest_shuffle --gtest_random_seed=%d\n", GTEST_FLAG_GET(random_seed));
}

#ifdef VEXA_LEAK_CHECK_IN_MAIN
// A thread still starting or ending when the leak check runs (a resolver thread of
// the HTTP library, a finished QThread whose system thread has not yet exited) can
// crash the sanitizer's tracer, which then scans its half-made or half-freed ranges.
// Waits, at most a second, until the run's set of threads has held still a while.
void WaitForThreadsToSettle() {
  constexpr int kStillReads = 5;
  constexpr int kMaxReads = 100;
  QStringList last;
  int still = 0;
  for (int read = 0; read < kMaxReads && still < kStillReads; ++read) {
    const QStringList now =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    still = now == last ? still + 1 : 0;
    last = now;
    QThread::msleep(10);
  }
}
#endif

}  // namespace

// One application object for the whole run: widget, font and image tests need it.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  RunTestSetUps(TestSetUpPhase::kBeforeApplication);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  NameShuffledOrder();
  RunTestSetUps(TestSetUpPhase::kBeforeTests);
  const int result = RUN_ALL_TESTS();
#ifdef VEXA_LEAK_CHECK_IN_MAIN
  // The leak check runs here, while the run's threads are alive and idle. At exit it
  // raced the threads that static destructors end, and the sanitizer's tracer could
  // crash reading a dying thread's storage ("Tracer caught signal 11").
  WaitForThreadsToSettle();
  __lsan_do_leak_check();
#endif
  return result;
}
