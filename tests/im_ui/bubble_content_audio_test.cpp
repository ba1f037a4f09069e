/*
 * Tests the voice message bubble: its look for each direction, and the icon that is animated while
 * a message plays. A left press starts playback, timer ticks then change the icon label's object
 * name, and the tests read that name to know the frame shown. Where timing matters the form gets a
 * timer moved by hand; the last test keeps the real one to see on which thread the ticks run.
 */
#include <QApplication>
#include <QLabel>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

#include "im/ui/bubble/contents/audio_bubble_form.h"
#include "tests/im_ui/bubble_content_fixtures.h"
#include "tests/support/test_delay_timer.h"
#include "tests/support/wait_until.h"

namespace {

AudioBubbleInfo Voice(int duration_ms, int direction = kBubbleReceived) {
  AudioBubbleInfo info;
  info.SetDuration(duration_ms);
  info.SetDirection(direction);
  // A local file: the chat controller plays it without a download.
  info.SetLocalPath(u"/nonexistent/voice.aac");
  info.SetSessionId("student_5");
  return info;
}

// A voice bubble on the test clock.
struct ClockedVoice {
  explicit ClockedVoice(int duration_ms, int direction = kBubbleReceived)
      : form(Voice(duration_ms, direction)) {
    // The form takes ownership of the timer, and the plain pointer is kept to move it; it is valid
    // as long as the form keeps that timer.
    auto owned = std::make_unique<TestDelayTimer>();
    timer = owned.get();
    form.SetTickTimer(std::move(owned));
  }

  QString Icon() const { return form.IconLabel()->objectName(); }

  AudioBubbleForm form;
  TestDelayTimer* timer = nullptr;
};

TEST(AudioBubbleTest, LooksFollowTheDirection) {
  struct Case {
    int direction;
    const char* bubble;
    const char* idle;
    bool icon_left;
  };
  const Case cases[] = {
      {kBubbleOwn, "wid_message_bubble_self", "lb_message_voice_pressed", true},
      {kBubbleReceived, "wid_message_bubble_peer", "lb_message_voice_2_pressed", false},
  };
  for (const Case& c : cases) {
    AudioBubbleForm form(Voice(2100, c.direction));
    EXPECT_EQ(form.objectName(), c.bubble);
    EXPECT_EQ(form.size(), QSize(88, 50));
    EXPECT_EQ(form.IconLabel()->objectName(), c.idle);
    EXPECT_EQ(form.IconLabel()->size(), QSize(14, 22));
    // Seconds are rounded up, so 2100 ms shows as 3.
    EXPECT_EQ(form.SecondsLabel()->text(), "3\"");
    // The labels' positions are compared next, and the layout places them when the form is shown.
    form.show();
    EXPECT_EQ(form.IconLabel()->x() < form.SecondsLabel()->x(), c.icon_left) << c.direction;
  }
}

TEST(AudioBubbleTest, TheIconStepsThroughThreeFramesForTheMessagesLength) {
  struct Case {
    int duration_ms;
    int direction;
    std::vector<const char*> frames;
  };
  // The number of ticks is the length divided by 300 ms, rounded up and at least one: 1000 gives
  // 4, 600 gives 2, and 0 still gives 1.
  const Case cases[] = {
      {1000,
       kBubbleOwn,
       {"lb_message_voice_pressed", "lb_message_voice_normal", "lb_message_voice_hover",
        "lb_message_voice_pressed"}},
      {0, kBubbleOwn, {"lb_message_voice_pressed"}},
      {600, kBubbleReceived, {"lb_message_voice_2_pressed", "lb_message_voice_2_normal"}},
  };
  for (const Case& c : cases) {
    ClockedVoice voice(c.duration_ms, c.direction);
    PressMouse(&voice.form, Qt::LeftButton);
    EXPECT_TRUE(voice.form.IsPlaying());
    for (size_t tick = 0; tick < c.frames.size(); ++tick) {
      const QString before = voice.Icon();
      // One millisecond short of the tick nothing may change; the next one brings the new frame.
      voice.timer->Advance(AudioBubbleForm::kTickMs - 1);
      EXPECT_EQ(voice.Icon(), before) << c.duration_ms << " tick " << tick;
      voice.timer->Advance(1);
      // The last tick's frame gives way to the idle icon at once.
      const std::string shown = tick + 1 < c.frames.size() ? c.frames[tick] : c.frames[0];
      // For the 600 ms message the second tick thus shows "lb_message_voice_2_pressed", not the
      // "_normal" frame listed for it.
      EXPECT_EQ(voice.Icon().toStdString(), shown) << c.duration_ms << " tick " << tick;
    }
    EXPECT_FALSE(voice.form.IsPlaying()) << c.duration_ms;
    EXPECT_FALSE(voice.timer->IsActive());
    EXPECT_TRUE(voice.Icon().endsWith("_pressed")) << voice.Icon().toStdString();
  }
}

TEST(AudioBubbleTest, StartingAnotherVoiceStopsTheFirstAndAClickRestarts) {
  ClockedVoice first(3000);
  ClockedVoice second(3000);
  PressMouse(&first.form, Qt::LeftButton);
  // The first tick shows the same icon as an idle bubble, so it takes a second one to see that the
  // animation moves.
  first.timer->Advance(300);
  first.timer->Advance(300);
  EXPECT_EQ(first.Icon(), "lb_message_voice_2_normal");
  PressMouse(&second.form, Qt::LeftButton);
  EXPECT_FALSE(first.form.IsPlaying());
  // Being stopped by another bubble also puts the idle icon back, though the first timer is not
  // moved again.
  EXPECT_EQ(first.Icon(), "lb_message_voice_2_pressed");
  EXPECT_TRUE(second.form.IsPlaying());

  second.timer->Advance(300);
  second.timer->Advance(300);
  // Pressing a playing bubble starts it over instead of stopping it: the second frame is again two
  // full ticks away. Had the old run gone on, the next tick would have shown the third frame.
  PressMouse(&second.form, Qt::LeftButton);
  EXPECT_TRUE(second.form.IsPlaying());
  second.timer->Advance(299);
  EXPECT_EQ(second.Icon(), "lb_message_voice_2_pressed");
  second.timer->Advance(1);
  second.timer->Advance(300);
  EXPECT_EQ(second.Icon(), "lb_message_voice_2_normal");
}

TEST(AudioBubbleTest, ARightClickPlaysNothing) {
  ClockedVoice voice(1000);
  PressMouse(&voice.form, Qt::RightButton);
  EXPECT_FALSE(voice.form.IsPlaying());
  EXPECT_FALSE(voice.timer->IsActive());
}

// The ticks used to run on a task thread and touch the widget's state from there.
TEST(AudioBubbleTest, TicksOfTheRealTimerRunOnTheGuiThread) {
  // 400 ms makes two ticks, enough for one change of icon and the return to idle.
  AudioBubbleForm form(Voice(400));
  std::vector<bool> on_gui_thread;
  // The first frame is the idle one: only the next frame and the stop rename the icon.
  QObject::connect(
      form.IconLabel(), &QObject::objectNameChanged, &form,
      [&on_gui_thread](const QString&) {
        // The direct connection runs this on the thread that renames the label; a queued one would
        // move it to the GUI thread and hide a tick from elsewhere.
        on_gui_thread.push_back(QThread::currentThread() == qApp->thread());
      },
      Qt::DirectConnection);
  PressMouse(&form, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&form] { return !form.IsPlaying(); }));
  EXPECT_EQ(on_gui_thread, std::vector<bool>({true, true}));
}

}  // namespace
