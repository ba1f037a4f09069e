#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Hands items from any thread to the GUI thread in batches. One drain is queued
// for whatever arrives before it runs, and a drain takes at most a slice of the
// items, queueing the next one behind what the GUI thread has waiting (a click).
// So a flood costs the GUI thread one queued event per slice, not one per item,
// and it still answers between slices. Items keep their order. A drain queued
// when the queue is destroyed does nothing.
template <typename T>
class GuiBatchQueue {
public:
  using Drain = std::function<void(std::vector<T> items)>;

  GuiBatchQueue(size_t slice, Drain drain)
      : shared_(std::make_shared<Shared>(std::max<size_t>(slice, 1), std::move(drain))) {}
  GuiBatchQueue(const GuiBatchQueue&) = delete;
  GuiBatchQueue& operator=(const GuiBatchQueue&) = delete;

  void Push(T item) {
    std::vector<T> items;
    items.push_back(std::move(item));
    Push(std::move(items));
  }

  void Push(std::vector<T> items) {
    if (items.empty()) {
      return;
    }
    std::lock_guard<std::mutex> guard(shared_->lock);
    std::move(items.begin(), items.end(), std::back_inserter(shared_->items));
    if (!shared_->drain_queued) {
      shared_->drain_queued = true;
      QueueDrain(shared_);
    }
  }

private:
  struct Shared {
    Shared(size_t slice_size, Drain drain_items)
        : slice(slice_size), drain(std::move(drain_items)) {}
    const size_t slice;
    const Drain drain;
    std::mutex lock;
    std::deque<T> items;
    bool drain_queued = false;
  };

  static void QueueDrain(const std::shared_ptr<Shared>& shared) {
    std::weak_ptr<Shared> weak = shared;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
          if (std::shared_ptr<Shared> alive = weak.lock()) {
            RunDrain(alive);
          }
        },
        Qt::QueuedConnection);
  }

  static void RunDrain(const std::shared_ptr<Shared>& shared) {
    std::vector<T> slice;
    {
      std::lock_guard<std::mutex> guard(shared->lock);
      const size_t count = std::min(shared->slice, shared->items.size());
      std::move(shared->items.begin(), shared->items.begin() + count, std::back_inserter(slice));
      shared->items.erase(shared->items.begin(), shared->items.begin() + count);
      if (shared->items.empty()) {
        shared->drain_queued = false;
      } else {
        QueueDrain(shared);
      }
    }
    if (!slice.empty()) {
      shared->drain(std::move(slice));
    }
  }

  const std::shared_ptr<Shared> shared_;
};
