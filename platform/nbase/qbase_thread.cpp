/*
 * Wraps one std::thread at a time and keeps its id beside it, resetting the id on Join.
 */
#include "platform/nbase/qbase_thread.h"

#include <system_error>

namespace nbase {

QBaseThread::QBaseThread(QObject* parent) : QObject(parent) {}

QBaseThread::~QBaseThread() { Join(); }

bool QBaseThread::Create() {
  // A thread whose Run has returned stays joinable, so Create is refused until Join was called.
  if (thread_.joinable()) {
    return false;
  }
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    thread_id_ = std::thread::id();
    return false;
  }
  thread_id_ = thread_.get_id();
  return true;
}

void QBaseThread::Join() {
  if (!thread_.joinable()) {
    return;
  }
  try {
    thread_.join();
  } catch (const std::system_error&) {
    thread_.detach();
  }
  thread_id_ = std::thread::id();
}

}  // namespace nbase
