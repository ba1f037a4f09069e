/*
 * Drives the video form and its control bar with the test driver's player in place of a real one.
 * A test opens a video, sets the player's position and lets the clock pass so that the refresh
 * tick copies the position to the bar. Results are read from the bar's widgets, from the seeks the
 * driver recorded and from the lists that the form's callbacks fill. Player positions are in
 * milliseconds, the slider and labels in seconds, and Pass takes microseconds. A player can answer
 * only after the open delay has passed, so that wait comes before each answer.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lesson/board/ui/class_video_form_ex.h"
#include "media_fixture.h"
#include "ui_kit/msg_box.h"
#include "ui_kit/u_slider.h"

namespace {

constexpr int64_t kSecondUs = 1000000;

// The form opens its message boxes itself and hands out no pointer, so they are found among the
// application's top-level widgets; hidden ones are left out.
std::vector<MsgBox*> OpenMsgBoxes() {
  std::vector<MsgBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<MsgBox*>(widget); box != nullptr && box->isVisible()) {
      boxes.push_back(box);
    }
  }
  return boxes;
}

class ClassVideoTest : public MediaFixture {
protected:
  ClassVideoTest() : form_(std::make_unique<ClassVideoFormEx>(true, nullptr)) {
    form_->SetVideoSize(588, 432);
    form_->SetPlayStateCallback(
        [this](bool playing, int64_t position) { states_.emplace_back(playing, position); });
    form_->SetPositionCallback([this](int64_t position) { positions_.push_back(position); });
    form_->SetTotalTimeCallback([this](const std::string& total) { totals_.push_back(total); });
  }
  ~ClassVideoTest() override {
    // A box left open is a top-level widget that OpenMsgBoxes would count again in a later test.
    for (MsgBox* box : OpenMsgBoxes()) {
      box->close();
    }
    // The lists are declared after form_ and so would be destroyed before it. Releasing the form
    // here keeps a report made during its destruction from reaching a list that is gone.
    form_.reset();
  }

  // Gives the form a video and lets its player open it with the duration.
  void OpenVideo(int64_t duration_ms, int64_t start_ms = 0) {
    form_->SetVideo("lesson.mp4", start_ms);
    Pass(kOpenDelayUs);
    PlayerTestDriver::Open(PlayerTestDriver::Last(), duration_ms);
    QCoreApplication::sendPostedEvents();
  }
  void At(int64_t position_ms) { PlayerTestDriver::SetPosition(PlayerTestDriver::Last(), position_ms); }
  void Report(void (*report)(int)) {
    report(PlayerTestDriver::Last());
    QCoreApplication::sendPostedEvents();
  }
  // Returns a copy of the last player's record as it is now, so call it again after each step
  // instead of keeping the result.
  static PlayerTestDriver::Record Player() {
    return PlayerTestDriver::Get(PlayerTestDriver::Last());
  }
  // The bar's labels in their row: current time, "/", total time.
  QString Begin() const { return TimeLabel(0); }
  QString End() const { return TimeLabel(2); }
  QString TimeLabel(int index) const {
    return form_->ControlBar()->findChildren<QLabel*>("lb_text_28").at(index)->text();
  }
  QPushButton* Button() const { return form_->ControlBar()->findChild<QPushButton*>(); }
  USlider* Slider() const { return form_->ControlBar()->findChild<USlider*>(); }
  void Click() { QTest::mouseClick(Button(), Qt::LeftButton); }

  std::unique_ptr<ClassVideoFormEx> form_;
  std::vector<std::pair<bool, int64_t>> states_;
  std::vector<int64_t> positions_;
  std::vector<std::string> totals_;
};

// 3725 is 1 x 3600 + 2 x 60 + 5. 90061 is 25 x 3600 + 60 + 1 and shows that hours run past 24
// instead of wrapping into days.
TEST(ClassVideoTimeTest, BarAndTotalTimeTexts) {
  struct Case {
    int64_t seconds;
    const char* bar;
    const char* total;
  };
  for (const Case& c : {Case{0, "00 : 00 : 00", "00:00:00"}, Case{3725, "01 : 02 : 05", "01:02:05"},
                        Case{90061, "25 : 01 : 01", "25:01:01"}}) {
    EXPECT_EQ(ClassVideoControlFormEx::FormatTime(c.seconds), c.bar);
    EXPECT_EQ(ClassVideoFormEx::FormatTotalTime(c.seconds), c.total);
  }
}

TEST_F(ClassVideoTest, OpeningFillsTheBarAndPlayingTicksOneSecondAhead) {
  EXPECT_FALSE(Button()->isEnabled());
  EXPECT_EQ(Begin(), "00 : 00 : 00");
  OpenVideo(3725000);
  EXPECT_EQ(End(), "01 : 02 : 05");
  EXPECT_EQ(totals_, std::vector<std::string>{"01:02:05"});
  EXPECT_TRUE(Button()->isEnabled());
  EXPECT_EQ(Slider()->maximum(), 3725);

  Click();
  EXPECT_EQ(Button()->objectName(), "btn_video_pause_500");
  EXPECT_EQ(states_.back(), std::make_pair(true, int64_t{0}));
  // The tick shows the second after the current one: 12400 ms is 12 whole seconds, so the label
  // and slider get 13 and the position callback 13000. The pause below still reports the exact
  // 12400.
  At(12400);
  Pass(kSecondUs);
  EXPECT_EQ(Begin(), "00 : 00 : 13");
  EXPECT_EQ(Slider()->value(), 13);
  EXPECT_EQ(positions_.back(), 13000);
  Click();
  EXPECT_EQ(Button()->objectName(), "btn_video_play_500");
  EXPECT_EQ(states_.back(), std::make_pair(false, int64_t{12400}));
  positions_.clear();
  Pass(3 * kSecondUs);
  EXPECT_TRUE(positions_.empty()) << "a paused video does not tick";
}

TEST_F(ClassVideoTest, SeekVideoPausesFirstAndClampsToTheVideo) {
  OpenVideo(60000);
  form_->SlotPlay();
  // 500 is raised to the lower bound of 1000 ms. The pause is reported with the place sought, not
  // with the place where playback stopped.
  form_->SeekVideo(500);
  EXPECT_FALSE(form_->View()->IsPlaying());
  EXPECT_EQ(Player().seeks, std::vector<int64_t>{1000});
  EXPECT_EQ(states_.back(), std::make_pair(false, int64_t{1000}));
  EXPECT_EQ(positions_.back(), 1000);

  form_->SlotPlay();
  const size_t seeks = Player().seeks.size();
  // -1 is a request of its own, not a position to clamp: the first call only pauses, and the
  // second, now on a paused video, seeks to 1000.
  form_->SeekVideo(-1);
  EXPECT_FALSE(form_->View()->IsPlaying());
  EXPECT_EQ(Player().seeks.size(), seeks) << "-1 while playing only pauses";
  form_->SeekVideo(-1);
  EXPECT_EQ(Player().seeks.back(), 1000) << "-1 while paused seeks to second 1";
  form_->SeekVideo(90000);
  EXPECT_EQ(Player().seeks.back(), 60000);
}

TEST_F(ClassVideoTest, PlayFromSeeksOnlyFartherThanASecond) {
  OpenVideo(120000);
  At(60500);
  // 61000 is 500 ms from the current 60500, so the video plays on from where it is. 70000 is 9500
  // ms away and needs the seek.
  form_->PlayFrom(61000);
  EXPECT_TRUE(form_->View()->IsPlaying());
  EXPECT_TRUE(Player().seeks.empty());
  form_->PlayFrom(70000);
  EXPECT_EQ(Player().seeks, std::vector<int64_t>{70000});
  EXPECT_TRUE(form_->View()->IsPlaying()) << "no pause on the way";
}

TEST_F(ClassVideoTest, AHeldSliderStaysAndItsReleaseSeeksWithoutPausing) {
  OpenVideo(60000);
  form_->SlotPlay();
  // While the slider is held, the tick goes on updating the time label (5000 ms gives 6) but
  // leaves the slider at the user's 40. The release turns 40 seconds into a seek to 40000 ms and,
  // unlike SeekVideo, keeps the video playing.
  emit Slider()->sliderIsPressed();
  Slider()->setValue(40);
  At(5000);
  Pass(kSecondUs);
  EXPECT_EQ(Slider()->value(), 40);
  EXPECT_EQ(Begin(), "00 : 00 : 06");
  emit Slider()->valueChangedByMouse(40);
  EXPECT_EQ(Player().seeks, std::vector<int64_t>{40000});
  EXPECT_TRUE(form_->View()->IsPlaying());
  EXPECT_TRUE(form_->ControlBar()->IsSliderReleased());
}

TEST_F(ClassVideoTest, AFailedOpenShowsOneMessageAndZeroes) {
  form_->SetVideo("broken.mp4", 30000);
  Pass(kOpenDelayUs);
  Report(&PlayerTestDriver::Fail);
  const std::vector<MsgBox*> boxes = OpenMsgBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes.front()->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(Begin(), "00 : 00 : 00");
  EXPECT_EQ(Slider()->value(), 0);
  EXPECT_EQ(Button()->objectName(), "btn_video_play_500");
  // Another second of ticks must not repeat the message, and it also gives the view's close task
  // time to reach the player.
  Pass(kSecondUs);
  EXPECT_EQ(OpenMsgBoxes().size(), 1u);
  EXPECT_TRUE(Player().closed);
}

TEST_F(ClassVideoTest, AnEndedVideoRewindsAndReportsItsTotalAgain) {
  OpenVideo(60000);
  form_->SlotPlay();
  // The tick at 59000 moves the bar to 60, so the zeroes expected after the end come from the
  // rewind.
  At(59000);
  Pass(kSecondUs);
  Report(&PlayerTestDriver::End);
  EXPECT_EQ(Button()->objectName(), "btn_video_play_500");
  EXPECT_EQ(Begin(), "00 : 00 : 00");
  EXPECT_EQ(Slider()->value(), 0);
  // The view opens the same video again after the usual delay. That makes a second player, number
  // 1, whose answer brings the second total time but no playback.
  Pass(kOpenDelayUs);
  ASSERT_EQ(PlayerTestDriver::OpenedCount(), 2);
  PlayerTestDriver::Open(1, 60000);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(totals_.size(), 2u);
  EXPECT_FALSE(form_->View()->IsPlaying());
}

TEST_F(ClassVideoTest, CloseReportsTheStopOnlyWhilePlaying) {
  OpenVideo(60000);
  form_->SlotPlay();
  At(8000);
  // Forgets the report from SlotPlay, so that only what CloseVideo reports is left to compare.
  states_.clear();
  form_->CloseVideo();
  EXPECT_EQ(states_, (std::vector<std::pair<bool, int64_t>>{{false, 8000}}));
  Pass(0);
  EXPECT_TRUE(Player().closed);
  EXPECT_FALSE(form_->View()->isVisible());

  OpenVideo(60000);
  states_.clear();
  form_->CloseVideo();
  EXPECT_TRUE(states_.empty());
}

TEST_F(ClassVideoTest, ClosedAHundredMillisecondsAfterOpeningThePathStillOpens) {
  form_->SetVideo("lesson.mp4", 0);
  Pass(100000);
  form_->ResetVideo();
  form_->CloseVideo();
  // The two waits add up to the 200000 microseconds of the open delay, so the open falls due here,
  // after the close. Closing does not cancel it.
  Pass(100000);
  ASSERT_EQ(PlayerTestDriver::OpenedCount(), 1);
  PlayerTestDriver::Open(0, 60000);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(form_->View()->IsOpened());
  EXPECT_FALSE(form_->View()->IsPlaying());
  EXPECT_FALSE(Slider()->isEnabled()) << "reset keeps the slider off";
}

}  // namespace
