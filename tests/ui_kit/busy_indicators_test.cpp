/*
 * Drives the two busy indicators without waiting for their timers. The sprite widget is advanced
 * by calling its tick slots directly, and the flower by grabbing it, since each repaint turns it.
 * This makes the frame sequences and angles exact.
 */
#include <QPixmap>
#include <gtest/gtest.h>
#include <vector>

#include "ui_kit/custom_dynamic_widget.h"
#include "ui_kit/rotating_flower.h"

namespace {

QPixmap Sprite(int width, int height = 12) {
  QPixmap sprite(width, height);
  sprite.fill(Qt::blue);
  return sprite;
}

// Each entry is the frame number shown after one tick, so the list reads as what a user would see.
std::vector<int> Ticks(CustomDynamicWidget& widget, bool forward, int count) {
  std::vector<int> shown;
  for (int i = 0; i < count; ++i) {
    forward ? widget.SlotUpdateClockwise() : widget.SlotUpdateCounterclockwise();
    shown.push_back(widget.CurrentFrameNumber());
  }
  return shown;
}

TEST(CustomDynamicWidgetTest, CutsTheSpriteDroppingTheRemainder) {
  // Both widths give 10-pixel frames: 130 / 13 is exact, and 134 / 13 leaves 4 pixels that belong
  // to no frame.
  for (int width : {130, 134}) {
    CustomDynamicWidget widget;
    widget.SetFrames(Sprite(width), 13, 20);
    EXPECT_EQ(widget.FrameCount(), 13) << width;
    EXPECT_EQ(widget.CurrentFrame().size(), QSize(10, 12)) << width;
    EXPECT_EQ(widget.size(), QSize(10, 12)) << width;
    EXPECT_EQ(widget.CurrentFrameNumber(), 0);
  }
}

TEST(CustomDynamicWidgetTest, FirstIntervalStays) {
  CustomDynamicWidget widget;
  widget.SetFrames(Sprite(30), 3, 20);
  // The second call replaces the frames but not the interval, which stays at 20 rather than 100.
  widget.SetFrames(Sprite(150), 15, 100);
  EXPECT_EQ(widget.Interval(), 20);
  EXPECT_EQ(widget.FrameCount(), 15);
}

TEST(CustomDynamicWidgetTest, ForwardLoopsWithoutFinishing) {
  CustomDynamicWidget widget;
  widget.SetFrames(Sprite(30), 3, 20);
  int finished = 0;
  QObject::connect(&widget, &CustomDynamicWidget::SignalClockwiseFinished, [&] { ++finished; });
  widget.StartClockwise();
  EXPECT_EQ(Ticks(widget, true, 7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(widget.IsRunning());
}

TEST(CustomDynamicWidgetTest, RestartContinuesAfterTheLastFrameShown) {
  CustomDynamicWidget widget;
  widget.SetFrames(Sprite(50), 5, 20);
  widget.StartClockwise();
  // Three ticks show 0, 1 and 2, so the first tick after the restart must show 3.
  Ticks(widget, true, 3);
  widget.Stop();
  EXPECT_FALSE(widget.IsRunning());
  widget.StartClockwise();
  EXPECT_EQ(Ticks(widget, true, 1), std::vector<int>{3});
}

// A backward round of 3 frames takes 4 ticks: 2, 1, 0, and then 0 once more.
TEST(CustomDynamicWidgetTest, BackwardShowsFramesInReverseWithAnIdleTick) {
  CustomDynamicWidget widget;
  widget.SetFrames(Sprite(30), 3, 20);
  int finished = 0;
  QObject::connect(&widget, &CustomDynamicWidget::SignalCounterclockwiseFinished,
                   [&] { ++finished; });
  // From index 0 the first tick is the idle one.
  EXPECT_EQ(Ticks(widget, false, 8), (std::vector<int>{0, 2, 1, 0, 0, 2, 1, 0}));
  EXPECT_EQ(finished, 0);
}

TEST(CustomDynamicWidgetTest, BadFrameCountsLeaveNoFrames) {
  struct Case {
    int width;
    qint16 count;
  };
  // The last case has a valid count, but 5 pixels cut into 13 frames leaves each one 0 wide.
  for (const Case& c : {Case{30, 0}, Case{30, -2}, Case{5, 13}}) {
    CustomDynamicWidget widget;
    widget.SetFrames(Sprite(c.width), c.count, 20);
    EXPECT_EQ(widget.FrameCount(), 0);
    widget.SlotUpdateClockwise();
    widget.SlotUpdateCounterclockwise();
    EXPECT_EQ(widget.CurrentFrameNumber(), -1);
    // Painting must also cope with having no frame to draw.
    widget.grab();
  }
}

TEST(RotatingFlowerTest, TurnsFifteenDegreesPerRepaintAndBackAfter24) {
  RotatingFlower flower;
  flower.resize(15, 14);
  EXPECT_FALSE(flower.IsRunning());
  flower.grab();
  EXPECT_EQ(flower.Angle(), 15);
  // One grab was already made above, so the loop adds 23: 24 turns of 15 degrees are 360, which
  // wraps to 0.
  for (int i = 1; i < 24; ++i) {
    flower.grab();
  }
  EXPECT_EQ(flower.Angle(), 0);
  flower.Start();
  EXPECT_TRUE(flower.IsRunning());
  flower.Stop();
  EXPECT_FALSE(flower.IsRunning());
}

}  // namespace
