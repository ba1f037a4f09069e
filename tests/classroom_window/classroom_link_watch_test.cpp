/*
 * Tests the one-minute countdown that follows a lost classroom link. The fixture gives the watch a
 * test timer and hooks that record labels, hides, resyncs and fail boxes. Link events only change
 * the watch's state; the outcome comes with a later tick, so the tests advance the timer before
 * checking it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classroom/classroom_link_watch.h"
#include "foundation/literal_text.h"
#include "tests/support/test_delay_timer.h"

namespace {

struct LinkWatchFixture : ::testing::Test {
  LinkWatchFixture() {
    auto ticker = std::make_unique<TestDelayTimer>();
    // The watch owns the timer from here on, so this pointer is good only as long as the watch
    // lives.
    timer = ticker.get();
    ClassroomLinkWatch::Hooks hooks;
    hooks.showLabel = [this](const std::u16string& text) { labels.push_back(text); };
    hooks.hideLabel = [this] { ++hides; };
    hooks.reconnected = [this] { ++reconnects; };
    hooks.failBox = [this](bool show) { fail_boxes.push_back(show); };
    watch = std::make_unique<ClassroomLinkWatch>(std::move(hooks), std::move(ticker));
  }

  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      timer->Advance(ClassroomLinkWatch::kTickMs);
    }
  }

  static std::u16string Label(int seconds) {
    return GetLiteralTextW("self_net_unstable") + QString::number(seconds).toStdU16String() +
           GetLiteralTextW("second_with_brack");
  }

  TestDelayTimer* timer = nullptr;
  std::unique_ptr<ClassroomLinkWatch> watch;
  std::vector<std::u16string> labels;
  int hides = 0;
  int reconnects = 0;
  std::vector<bool> fail_boxes;
};

TEST_F(LinkWatchFixture, LinkBackWithinTheCountdownResyncsOnTheNextTick) {
  watch->OnLinkLost(ClassroomLinkWatch::kLoggedOut);
  EXPECT_TRUE(watch->IsCounting());
  Ticks(3);
  // The loss itself shows 60 and the first tick shows 60 again, so after n ticks the label reads
  // 61 - n: three ticks give 58.
  EXPECT_EQ(labels, (std::vector<std::u16string>{Label(60), Label(60), Label(59), Label(58)}));
  watch->OnLinkBack();
  EXPECT_EQ(reconnects, 0);
  Ticks(1);
  EXPECT_EQ(reconnects, 1);
  EXPECT_EQ(hides, 1);
  EXPECT_FALSE(watch->IsCounting());
  EXPECT_TRUE(fail_boxes.empty());
  // A later outage counts the whole minute again.
  labels.clear();
  watch->OnLinkLost(ClassroomLinkWatch::kReconnecting);
  EXPECT_EQ(labels.back(), Label(60));
}

TEST_F(LinkWatchFixture, NoLinkCountsDownToZeroThenGivesUp) {
  watch->OnLinkLost(ClassroomLinkWatch::kReconnecting);
  // By the same count the 61st tick shows 0, and only the 62nd gives up.
  Ticks(61);
  EXPECT_EQ(labels.back(), Label(0));
  EXPECT_TRUE(fail_boxes.empty());
  Ticks(1);
  EXPECT_EQ(fail_boxes, std::vector<bool>{true});
  EXPECT_EQ(watch->OwnState(), ClassroomLinkWatch::kGivenUp);
  EXPECT_EQ(watch->PeerState(), ClassroomLinkWatch::kGivenUp);
  EXPECT_FALSE(watch->IsCounting());
  // Given up, a further loss starts no countdown.
  watch->OnLinkLost(ClassroomLinkWatch::kLoggedOut);
  EXPECT_FALSE(watch->IsCounting());
}

TEST_F(LinkWatchFixture, LinkBackAfterTheCountdownRanOutStillShowsNoResync) {
  watch->OnLinkLost(ClassroomLinkWatch::kLoggedOut);
  Ticks(61);
  watch->OnLinkBack();
  Ticks(1);
  EXPECT_EQ(reconnects, 0);
  // Once the countdown has run out, a returning link calls the fail box hook with false and does
  // not report a resync.
  EXPECT_EQ(fail_boxes, std::vector<bool>{false});
}

TEST_F(LinkWatchFixture, StopEndsTheCountdown) {
  watch->OnLinkLost(ClassroomLinkWatch::kLoggedOut);
  watch->Stop();
  // Seventy ticks exceed the 62 that would lead to giving up, so the silence proves the stop. The
  // single label comes from the loss itself.
  Ticks(70);
  EXPECT_EQ(labels.size(), 1u);
  EXPECT_TRUE(fail_boxes.empty());
}

}  // namespace
