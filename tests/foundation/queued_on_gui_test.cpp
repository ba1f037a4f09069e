#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/queued_on_gui.h"
#include "platform/nbase/weak_callback.h"

namespace {

struct Owner : public nbase::SupportWeakCallback {
  std::vector<std::string> heard;
  std::vector<bool> on_gui_thread;
};

// A fetcher's answer from its own thread reaches the owner only on the GUI
// thread, and not at all once the owner is gone there.
TEST(QueuedOnGuiTest, AnswersFromAnotherThreadRunOnTheGuiThreadWhileTheOwnerLives) {
  auto owner = std::make_unique<Owner>();
  Owner* raw = owner.get();
  const std::function<void(const std::string&)> done = QueuedOnGui(
      std::function<void(const std::string&)>(owner->ToWeakCallback([raw](const std::string& path) {
        raw->heard.push_back(path);
        raw->on_gui_thread.push_back(QThread::currentThread() == qApp->thread());
      })));
  std::thread([done] { done("/tmp/a"); }).join();
  EXPECT_TRUE(owner->heard.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(owner->heard, std::vector<std::string>({"/tmp/a"}));
  EXPECT_EQ(owner->on_gui_thread, std::vector<bool>({true}));

  std::thread([done] { done("/tmp/late"); }).join();
  owner.reset();
  QCoreApplication::processEvents();

  EXPECT_FALSE(QueuedOnGui(std::function<void(int)>()));
}

// Counts the copies made of it; moves are free.
struct CopyCounted {
  explicit CopyCounted(int* copies) : copies(copies) {}
  CopyCounted(const CopyCounted& other) : copies(other.copies) { ++*copies; }
  CopyCounted(CopyCounted&&) = default;
  CopyCounted& operator=(const CopyCounted&) = delete;
  CopyCounted& operator=(CopyCounted&&) = default;
  int* copies;
};

// A reply's records, handed over by value, reach the GUI thread without a copy; one
// taken by reference arrives as a copy of its own, as the caller's may be gone by then.
TEST(QueuedOnGuiTest, AnArgumentTakenByValueTravelsToTheGuiThreadUncopied) {
  int by_value_copies = 0;
  int delivered = 0;
  const std::function<void(CopyCounted)> by_value =
      QueuedOnGui(std::function<void(CopyCounted)>([&](CopyCounted) { ++delivered; }));
  std::thread([&] { by_value(CopyCounted(&by_value_copies)); }).join();
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(by_value_copies, 0);

  int by_reference_copies = 0;
  const std::function<void(const CopyCounted&)> by_reference = QueuedOnGui(
      std::function<void(const CopyCounted&)>([&](const CopyCounted&) { ++delivered; }));
  std::thread([&] {
    const CopyCounted held(&by_reference_copies);
    by_reference(held);
  }).join();
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 2);
  EXPECT_EQ(by_reference_copies, 1);
}

// The owner goes while a task thread is still working on its request: the thread's
// answer neither tests nor touches the owner there, and is dropped on the GUI thread.
TEST(QueuedOnGuiTest, WeakOnGuiDeliversOnTheGuiThreadAndDropsAnswersForAGoneOwner) {
  auto owner = std::make_unique<Owner>();
  Owner* raw = owner.get();
  const auto done = WeakOnGui<void(const std::string&)>(*owner, [raw](const std::string& path) {
    raw->heard.push_back(path);
    raw->on_gui_thread.push_back(QThread::currentThread() == qApp->thread());
  });
  std::thread([done] { done("/tmp/a"); }).join();
  QCoreApplication::processEvents();
  EXPECT_EQ(owner->heard, std::vector<std::string>({"/tmp/a"}));
  EXPECT_EQ(owner->on_gui_thread, std::vector<bool>({true}));

  std::promise<void> owner_gone;
  std::thread worker([done, gone = owner_gone.get_future()]() mutable {
    gone.wait();
    done("/tmp/late");
  });
  std::thread([done] { done("/tmp/racing"); }).join();
  owner.reset();
  owner_gone.set_value();
  worker.join();
  QCoreApplication::processEvents();
}

// A repetition's beat, run as the task thread runs it, reaches its work only on the
// GUI thread; a beat still queued when the repetition stops is dropped there.
TEST(QueuedOnGuiTest, ABeatWorksOnTheGuiThreadAndNotOnceItsFlagIsCancelled) {
  nbase::WeakCallbackFlag flag;
  std::vector<bool> on_gui_thread;
  const nbase::WeakCallback<StdClosure> beat =
      GuiBeat(flag, [&] { on_gui_thread.push_back(QThread::currentThread() == qApp->thread()); });
  std::thread([beat] { beat(); }).join();
  EXPECT_TRUE(on_gui_thread.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(on_gui_thread, std::vector<bool>({true}));

  std::thread([beat] { beat(); }).join();
  flag.Cancel();
  EXPECT_TRUE(beat.Expired());
  QCoreApplication::processEvents();
  EXPECT_EQ(on_gui_thread.size(), 1u);
}

}  // namespace
