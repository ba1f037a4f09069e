#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/gui_batch_queue.h"

namespace {

// A flood from another thread reaches the GUI thread whole and in order, a slice
// per queued event, and an event queued meanwhile (a click) runs between slices.
TEST(GuiBatchQueueTest, AFloodArrivesInOrderInSlicesWithOtherEventsBetweenThem) {
  std::vector<std::string> runs;
  std::vector<int> items;
  bool on_gui_thread = true;
  GuiBatchQueue<int> queue(100, [&](std::vector<int> slice) {
    on_gui_thread = on_gui_thread && QThread::currentThread() == qApp->thread();
    runs.push_back("slice " + std::to_string(slice.size()));
    items.insert(items.end(), slice.begin(), slice.end());
  });
  std::thread([&queue] {
    for (int i = 0; i < 200; ++i) {
      queue.Push(i);
    }
    queue.Push(std::vector<int>{200, 201, 202});
    queue.Push(std::vector<int>());
  }).join();
  QMetaObject::invokeMethod(
      qApp, [&runs] { runs.push_back("click"); }, Qt::QueuedConnection);
  EXPECT_TRUE(runs.empty());
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, (std::vector<std::string>{"slice 100", "click", "slice 100", "slice 3"}));
  ASSERT_EQ(items.size(), 203u);
  for (int i = 0; i < 203; ++i) {
    EXPECT_EQ(items[i], i);
  }
  EXPECT_TRUE(on_gui_thread);

  // Once drained, the next item queues a drain of its own.
  queue.Push(7);
  QCoreApplication::processEvents();
  EXPECT_EQ(runs.back(), "slice 1");
}

TEST(GuiBatchQueueTest, ADrainQueuedForAGoneQueueDoesNothing) {
  int drained = 0;
  auto queue =
      std::make_unique<GuiBatchQueue<int>>(10, [&drained](std::vector<int>) { ++drained; });
  queue->Push(1);
  queue.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(drained, 0);
}

}  // namespace
