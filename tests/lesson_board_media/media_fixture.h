#pragma once

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "foundation/base_thread_manager.h"
#include "foundation/task_post.h"
#include "platform/nbase/clock.h"
#include "platform/nbase/test_clock.h"
#include "platform/player/player_test_driver.h"
#include "tests/support/wait_until.h"

// How long the video view waits before it opens a player.
inline constexpr int64_t kOpenDelayUs = 200000;

// The view's open, close and resume tasks and the refresh ticks run on their task
// threads against a test clock, and every player is the test driver's.
class MediaFixture : public ::testing::Test {
protected:
  MediaFixture() {
    nbase::SetClock(&clock_);
    threads_.StartThreads(TaskThreadBit(kThreadUiHelper) | TaskThreadBit(kThreadMoreTaskHelper));
    PlayerTestDriver::Install();
  }
  ~MediaFixture() override {
    threads_.Stop();
    nbase::SetClock(nullptr);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PlayerTestDriver::Uninstall();
  }

  // Lets the clock pass and returns once both task threads ran everything due by
  // then and the GUI thread took what those tasks sent it.
  void Pass(int64_t delay_us) {
    auto done = std::make_shared<std::atomic<int>>(0);
    for (int thread : {kThreadUiHelper, kThreadMoreTaskHelper}) {
      PostDelayedTask(
          thread,
          [done] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [done] { ++*done; }, Qt::QueuedConnection);
          },
          delay_us);
    }
    clock_.Advance(delay_us);
    ASSERT_TRUE(WaitUntil([done] { return done->load() == 2; }));
    QCoreApplication::sendPostedEvents();
  }

  nbase::TestClock clock_;
  BaseThreadManager threads_;
};
