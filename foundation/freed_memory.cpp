/*
 * Hands free heap pages back through glibc and counts the calls; other C libraries only count.
 */
#include "foundation/freed_memory.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "foundation/task_post.h"

namespace {

std::atomic<int> g_returns{0};

}  // namespace

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  ++g_returns;
}

void ReturnFreedMemoryLater() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    return;
  }
  // The queued call runs from the application's event loop, and only then is the work posted to
  // the helper thread.
  QMetaObject::invokeMethod(
      app, [] { PostTask(kThreadMoreTaskHelper, [] { ReturnFreedMemory(); }); },
      Qt::QueuedConnection);
}

int FreedMemoryReturns() { return g_returns; }
