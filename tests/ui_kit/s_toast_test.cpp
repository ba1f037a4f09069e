/*
 * Takes the shared toast through showing, replacing a notice and fading out. The tests do not wait
 * for real time: they jump the animation to its end and call timeOver() themselves. Since the same
 * toast serves all of them, each test leaves it stopped and hidden.
 */
#include "ui_kit/s_toast.h"

#include <QLabel>
#include <gtest/gtest.h>

#include "ui_kit/message_facade.h"

namespace {

// Runs the toast's opacity animation to its end without waiting for it.
void FinishAnimation(SToast* toast) {
  // Reaching the end stops a running animation and emits finished(); on one already stopped, no
  // finished() would follow.
  QPropertyAnimation& animation = toast->OpacityAnimation();
  animation.setCurrentTime(animation.duration());
}

class SToastTest : public ::testing::Test {
protected:
  // The timer and the animation stop before the toast is hidden, so neither carries over into the
  // next test.
  void TearDown() override {
    toast_->DisplayTimer().stop();
    toast_->OpacityAnimation().stop();
    toast_->hide();
  }
  SToast* toast_ = SToast::GetInstance();
};

TEST_F(SToastTest, OneInstanceOnTopWithoutFocus) {
  EXPECT_EQ(SToast::GetInstance(), toast_);
  EXPECT_EQ(toast_->size(), QSize(SToast::kWidth, SToast::kHeight));
  // Compares the whole flag word, so one flag added or dropped fails the test.
  EXPECT_EQ(static_cast<int>(toast_->windowFlags()), 0x0204080B);
}

TEST_F(SToastTest, ShowToastFadesInAndStartsTheDisplayTime) {
  ShowToast(u"saved", 3);
  EXPECT_TRUE(toast_->isVisible());
  EXPECT_EQ(toast_->MessageLabel()->text(), "saved");
  // ShowToast takes seconds and the timer milliseconds, hence 3 becomes 3000.
  EXPECT_EQ(toast_->DisplayTimer().interval(), 3000);
  EXPECT_TRUE(toast_->DisplayTimer().isActive());
  EXPECT_EQ(toast_->OpacityAnimation().state(), QAbstractAnimation::Running);
  EXPECT_EQ(toast_->OpacityAnimation().endValue().toDouble(), SToast::kOpacity);
  EXPECT_EQ(toast_->OpacityAnimation().duration(), SToast::kFadeMs);
}

TEST_F(SToastTest, SecondNoticeReplacesTheFirst) {
  toast_->setMessageVDuration("first", 5000);
  toast_->setMessageVDuration("second");
  EXPECT_EQ(toast_->MessageLabel()->text(), "second");
  // With no duration given, the notice gets 2500 ms, not the 5000 of the one it replaces.
  EXPECT_EQ(toast_->DisplayTimer().interval(), 2500);
  EXPECT_EQ(toast_->OpacityAnimation().startValue().toDouble(), 0.0);
}

TEST_F(SToastTest, FadesOutAndHidesWhenTheTimeIsOver) {
  toast_->setMessageVDuration("bye", 1000);
  FinishAnimation(toast_);
  toast_->timeOver();
  EXPECT_FALSE(toast_->DisplayTimer().isActive());
  EXPECT_EQ(toast_->OpacityAnimation().startValue().toDouble(), SToast::kOpacity);
  EXPECT_EQ(toast_->OpacityAnimation().endValue().toDouble(), 0.0);
  // The toast must stay visible through the fade and hide when it ends.
  EXPECT_TRUE(toast_->isVisible());
  FinishAnimation(toast_);
  EXPECT_FALSE(toast_->isVisible());
}

TEST_F(SToastTest, NoticeDuringTheFadeOutStaysOnScreen) {
  toast_->setMessageVDuration("old", 1000);
  toast_->timeOver();
  toast_->setMessageVDuration("new", 3000);
  // The animation ending here must be the new notice's fade-in; if the old fade-out's hiding still
  // applied, the toast would vanish.
  FinishAnimation(toast_);
  EXPECT_TRUE(toast_->isVisible());
  EXPECT_EQ(toast_->MessageLabel()->text(), "new");
  EXPECT_TRUE(toast_->DisplayTimer().isActive());
}

TEST_F(SToastTest, EmptyTextShowsAnEmptyPlate) {
  ShowToast(u"", 1);
  EXPECT_TRUE(toast_->isVisible());
  EXPECT_TRUE(toast_->MessageLabel()->text().isEmpty());
}

}  // namespace
