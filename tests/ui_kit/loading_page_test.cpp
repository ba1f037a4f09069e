/*
 * Checks when the loading overlay appears and goes, using a timer that moves only when a test
 * advances it, so no test waits in real time. ShowLoading() takes show or hide, a width, a height
 * and a delay in milliseconds. A delayed show stays pending until its deadline, and a hide that
 * comes first cancels it. The sprite animation is expected to run only while the overlay is shown.
 */
#include "ui_kit/loading_page.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support/test_delay_timer.h"
#include "ui_kit/custom_dynamic_widget.h"

namespace {

class LoadingPageTest : public ::testing::Test {
protected:
  LoadingPageTest() {
    auto timer = std::make_unique<TestDelayTimer>();
    // Taken before the move, after which timer is null. The pointer is good for as long as the
    // page keeps the timer.
    clock_ = timer.get();
    page_ = new LoadingPage(&owner_, std::move(timer));
    page_->setFixedSize(200, 150);
    owner_.show();
  }

  // Reads the page's own flag, so the answer does not depend on whether its parent is on screen.
  bool Shown() const { return !page_->isHidden(); }
  bool Animating() const { return page_->Animation()->IsRunning(); }

  // Parent of page_, which is therefore deleted along with it and needs no delete in the fixture.
  QWidget owner_;
  LoadingPage* page_;
  TestDelayTimer* clock_;
};

TEST_F(LoadingPageTest, StartsHiddenWithTheSpriteLoaded) {
  EXPECT_FALSE(Shown());
  EXPECT_EQ(page_->Animation()->FrameCount(), LoadingPage::kSpriteFrames);
  EXPECT_EQ(page_->Animation()->Interval(), LoadingPage::kFrameIntervalMs);
  EXPECT_EQ(page_->Panel()->objectName(), "wid_loading_bk");
  EXPECT_EQ(page_->Panel()->size(), QSize(70, 70));
  EXPECT_FALSE(Animating());
}

TEST_F(LoadingPageTest, QuickAnswerNeverShowsTheOverlay) {
  page_->ShowLoading(true, 0, 0, 500);
  clock_->Advance(300);
  page_->ShowLoading(false, 0, 0, 500);
  // Goes to 1300 in total, well past the deadline at 500, to show that the cancelled show does not
  // come back.
  clock_->Advance(1000);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Animating());
}

// The deadline stays at 500 after the first call: 300 + 199 = 499 is still hidden and one more
// shows it. Had the second call restarted the delay, it would be 800. The size, however, is that
// of the second call.
TEST_F(LoadingPageTest, SecondShowKeepsTheFirstDeadlineAndBringsItsSize) {
  page_->ShowLoading(true, 80, 80, 500);
  clock_->Advance(300);
  page_->ShowLoading(true, 400, 465, 500);
  clock_->Advance(199);
  EXPECT_FALSE(Shown());
  clock_->Advance(1);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Animating());
  EXPECT_EQ(page_->size(), QSize(400, 465));
  EXPECT_FALSE(page_->IsShowPending());
}

// 9 is handled as no delay at all, while 10 is a real delay that runs out on its tenth
// millisecond.
TEST_F(LoadingPageTest, DelaysBelowTenActAtOnce) {
  page_->ShowLoading(true, 0, 0, 9);
  EXPECT_TRUE(Shown());
  page_->ShowLoading(false, 0, 0, 0);
  EXPECT_FALSE(Shown());

  page_->ShowLoading(true, 0, 0, 10);
  EXPECT_FALSE(Shown());
  clock_->Advance(9);
  EXPECT_FALSE(Shown());
  clock_->Advance(1);
  EXPECT_TRUE(Shown());
}

// One zero is enough to ignore both numbers: 0 x 300 does not even change the height.
TEST_F(LoadingPageTest, ZeroWidthOrHeightKeepsTheSize) {
  page_->ShowLoading(true, 0, 300, 0);
  EXPECT_EQ(page_->size(), QSize(200, 150));
  page_->ShowLoading(true, 640, 0, 0);
  EXPECT_EQ(page_->size(), QSize(200, 150));
  page_->ShowLoading(true, 640, 405, 0);
  EXPECT_EQ(page_->size(), QSize(640, 405));
}

TEST_F(LoadingPageTest, HideOfAVisibleOverlayActsAtOnceWhateverTheDelay) {
  page_->ShowLoading(true, 0, 0, 0);
  page_->ShowLoading(false, 0, 0, 500);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Animating());
}

TEST_F(LoadingPageTest, ImmediateHideWhileAShowIsPendingWins) {
  page_->ShowLoading(true, 0, 0, 500);
  page_->ShowLoading(false, 0, 0, 0);
  EXPECT_FALSE(Shown());
  // Reaches the deadline of the show that the immediate hide has overtaken.
  clock_->Advance(500);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Animating());
}

TEST_F(LoadingPageTest, DeferredShowWhileVisibleKeepsItVisible) {
  page_->ShowLoading(true, 0, 0, 0);
  page_->ShowLoading(true, 0, 0, 500);
  EXPECT_TRUE(Shown());
  page_->ShowLoading(false, 0, 0, 500);
  EXPECT_FALSE(Shown());
  // The delayed show asked for while the overlay was visible must not bring it back after the
  // hide.
  clock_->Advance(500);
  EXPECT_FALSE(Shown());
}

// The text is set in either case. The object name, which style sheets can select on, changes only
// when one is given.
TEST_F(LoadingPageTest, LoadingTextRestylesOnlyWithAName) {
  const QString before = page_->TextLabel()->objectName();
  page_->SetLoadingText(u"Leaving the class room", QString());
  EXPECT_EQ(page_->TextLabel()->objectName(), before);
  EXPECT_EQ(page_->TextLabel()->text(), "Leaving the class room");
  page_->SetLoadingText(u"Wait", "lb_text_6");
  EXPECT_EQ(page_->TextLabel()->objectName(), "lb_text_6");
  EXPECT_EQ(page_->TextLabel()->text(), "Wait");
}

}  // namespace
