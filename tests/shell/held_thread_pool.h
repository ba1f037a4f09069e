#pragma once

#include <QRunnable>
#include <QThreadPool>
#include <condition_variable>
#include <mutex>

// Keeps Qt's global thread pool busy, one thread wide, until Release: work handed to
// the pool queues up behind, so a test decides when it may run.
class HeldThreadPool {
public:
  HeldThreadPool() : pool_(QThreadPool::globalInstance()), max_threads_(pool_->maxThreadCount()) {
    pool_->waitForDone();
    pool_->setMaxThreadCount(1);
    pool_->start(QRunnable::create([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      released_changed_.wait(lock, [this] { return released_; });
    }));
  }
  ~HeldThreadPool() {
    Release();
    pool_->waitForDone();
    pool_->setMaxThreadCount(max_threads_);
  }

  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    released_changed_.notify_all();
  }

private:
  QThreadPool* const pool_;
  const int max_threads_;
  std::mutex mutex_;
  std::condition_variable released_changed_;
  bool released_ = false;
};
