/*
 * Exercises the lesson's small pop-ups as real Qt widgets: sliders are moved, buttons clicked and
 * events sent directly, and the outcome is read from a callback, a fake window or the widget
 * itself. The settings menu reports pairs of action and percent, while the volume pop-up hands its
 * target and percent to the lesson window; both follow the same rule for hiding on focus loss. The
 * upload window is one shared instance behind free functions, so its test must leave it closed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>
#include <utility>
#include <vector>

#include "fake_lesson_window.h"
#include "lesson/window/ui/chat_change_form.h"
#include "lesson/window/ui/class_setting_menu_form.h"
#include "lesson/window/ui/upload_progress_window.h"

namespace {

using Reports = std::vector<std::pair<int, int>>;

TEST(SettingMenuTest, StartPositionsComeFromPercentAndMovesReportPercent) {
  struct Case {
    int percent;
    int position;
  };
  // Percent becomes a position on a 0 to 255 scale, rounded down: 50 gives 50 * 255 / 100 = 127.5,
  // so 127.
  for (const Case& c : {Case{0, 0}, Case{50, 127}, Case{100, 255}}) {
    SCOPED_TRACE(c.percent);
    ClassSettingMenuForm menu(c.percent, c.percent, nullptr);
    EXPECT_EQ(menu.SpeakerSlider()->value(), c.position);
    EXPECT_EQ(menu.MicSlider()->value(), c.position);
  }

  // Both sliders start at 255, so each move below is a real change; Qt emits no valueChanged for
  // an unchanged value.
  ClassSettingMenuForm menu(100, 100, nullptr);
  EXPECT_EQ(menu.size(), QSize(112, 116));
  Reports reports;
  menu.SetMenuCallback([&](int action, int value) { reports.emplace_back(action, value); });
  menu.SpeakerSlider()->setValue(200);
  menu.MicSlider()->setValue(0);
  menu.MicSlider()->setValue(128);
  menu.SpeakerSlider()->setValue(255);
  // Action 1 is the speaker and 2 the microphone. Percent is rounded down: 200 * 100 / 255 gives
  // 78 and 128 * 100 / 255 gives 50.
  EXPECT_EQ(reports, (Reports{{1, 78}, {2, 0}, {2, 50}, {1, 100}}));
}

TEST(SettingMenuTest, DeviceCheckReportsAndHidesEvenWithoutCallback) {
  // No callback is set here, so the slider move and the click must both cope with its absence.
  ClassSettingMenuForm silent(100, 100, nullptr);
  silent.show();
  silent.SpeakerSlider()->setValue(10);
  silent.DetectButton()->click();
  EXPECT_FALSE(silent.isVisible());

  ClassSettingMenuForm menu(100, 100, nullptr);
  Reports first;
  Reports second;
  menu.SetMenuCallback([&](int action, int value) { first.emplace_back(action, value); });
  // Setting a callback replaces the earlier one, so only this one may hear the click.
  menu.SetMenuCallback([&](int action, int value) { second.emplace_back(action, value); });
  menu.show();
  menu.DetectButton()->click();
  EXPECT_FALSE(menu.isVisible());
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, (Reports{{3, 0}}));
}

void Send(QWidget* popup, QEvent::Type type) {
  // QWidget handles FocusOut as a QFocusEvent, so a plain QEvent of that type would be cast
  // wrongly.
  if (type == QEvent::FocusOut) {
    QFocusEvent event(type, Qt::MouseFocusReason);
    QApplication::sendEvent(popup, &event);
  } else {
    QEvent event(type);
    QApplication::sendEvent(popup, &event);
  }
}

TEST(LessonPopUpsTest, FocusLostOverThePopUpKeepsItAndAfterLeavingHidesIt) {
  ClassSettingMenuForm menu(100, 100, nullptr);
  ChatChangeForm volume(0, nullptr);
  for (QWidget* popup : {static_cast<QWidget*>(&menu), static_cast<QWidget*>(&volume)}) {
    popup->show();
    Send(popup, QEvent::Enter);
    Send(popup, QEvent::FocusOut);
    EXPECT_TRUE(popup->isVisible());
    // Leaving does not hide the pop-up by itself; it only lets the next focus loss do so.
    Send(popup, QEvent::Leave);
    EXPECT_TRUE(popup->isVisible());
    Send(popup, QEvent::FocusOut);
    EXPECT_FALSE(popup->isVisible());
  }
}

TEST(SettingMenuTest, AfterTheDeviceCheckTheNextShowingHidesOnFocusLoss) {
  ClassSettingMenuForm menu(100, 100, nullptr);
  menu.show();
  // No Leave follows this Enter, so the menu must forget the pointer when the click hides it, or
  // the next focus loss would keep it open.
  Send(&menu, QEvent::Enter);
  menu.DetectButton()->click();
  EXPECT_FALSE(menu.isVisible());
  menu.show();
  Send(&menu, QEvent::FocusOut);
  EXPECT_FALSE(menu.isVisible());
}

TEST(VolumePopUpTest, EveryPositionReachesTheWindowAsPercentOfItsTarget) {
  ChatChangeForm alone(0, nullptr);
  EXPECT_EQ(alone.Slider()->value(), 255);
  alone.Slider()->setValue(3);

  FakeLessonWindow window;
  EXPECT_TRUE(window.volumes.empty());
  ChatChangeForm microphone(1, &window);
  EXPECT_EQ(microphone.size(), QSize(126, 50));
  EXPECT_TRUE(window.volumes.empty());
  Reports expected;
  // The slider starts at 255, so even position 0 is a change and each step adds one report, which
  // makes the index in volumes equal the position.
  for (int position = 0; position <= 255; ++position) {
    microphone.Slider()->setValue(position);
    expected.emplace_back(1, position * 100 / 255);
  }
  EXPECT_EQ(window.volumes, expected);
  EXPECT_EQ(window.volumes[128].second, 50);
  EXPECT_EQ(window.volumes.back().second, 100);
}

TEST(UploadProgressTest, OneWindowThatClosesOnlyAtOneHundred) {
  EXPECT_EQ(GetUploadProgressWindow(), nullptr);
  ShowUploadProgressWindow();
  UploadProgressWindow* window = GetUploadProgressWindow();
  ASSERT_NE(window, nullptr);
  ShowUploadProgressWindow();
  EXPECT_EQ(GetUploadProgressWindow(), window);
  EXPECT_EQ(window->ProgressBar()->value(), 0);

  // Only exactly 100 closes the window: values just below it and even 100.5 leave it open.
  for (double percent : {99.9, 100.5, 100.0 - 1e-6}) {
    window->SetProgress(percent);
    EXPECT_EQ(GetUploadProgressWindow(), window) << percent;
  }
  window->SetProgress(99.9);
  // The bar shows whole percents rounded down, so 99.9 never reads as 100.
  EXPECT_EQ(window->ProgressBar()->value(), 99);
  window->SetProgress(100.0);
  EXPECT_EQ(GetUploadProgressWindow(), nullptr);
  // No event loop runs here, so the deferred deletion is carried out by hand; the getter returned
  // null even before it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  ShowUploadProgressWindow();
  ASSERT_NE(GetUploadProgressWindow(), nullptr);
  EXPECT_EQ(GetUploadProgressWindow()->ProgressBar()->value(), 0);
  GetUploadProgressWindow()->SetProgress(100.0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
