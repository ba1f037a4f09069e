#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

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

}  // namespace
