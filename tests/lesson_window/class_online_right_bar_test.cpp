/*
 * Drives the lesson window's side bar as a widget of its own and reads the results back from its
 * labels, frames, buttons and two camera forms. Most cases build a bar, call its setters or click
 * its buttons, and check text and visibility. Where a click has to reach the lesson window, a
 * RecordingLessonWindow is created first and its list of calls is compared. The video cases follow
 * a view id from the bar through the registry to a label, once with a posted frame and once
 * through an Agora chat channel on a test driver.
 */
#include "lesson/window/ui/class_online_right_bar_form_ex.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "foundation/literal_text.h"
#include "lesson/board/ui/c_vedio_label.h"
#include "lesson/window/ui/class_online_vedio_form_ex.h"
#include "platform/agora_rtc/agora_rtc_test_driver.h"
#include "platform/agora_rtc/rtc_video_frame_event.h"
#include "platform/video_views/video_view_registry.h"
#include "recording_lesson_window.h"
#include "rtc/agora/ag_rtc_engine.h"
#include "rtc/channel/agora_chat_channel.h"
#include "tests/support/wait_until.h"

namespace {

using Calls = std::vector<std::string>;

QString Tr(const char* key) { return QObject::tr(key); }

class RightBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    bar_ = std::make_unique<ClassOnlineRightBarFormEx>("", u"林小雨");
    // A child widget counts as visible only while its parents are shown, so on a bar left hidden
    // every isVisible() check would read false.
    bar_->show();
  }

  // Opens the lesson window that the bar's buttons reach.
  RecordingLessonWindow& OpenWindow() {
    // The bar is never handed this window; its buttons find it by themselves. A test that does not
    // call OpenWindow therefore runs with no window at all.
    window_ = std::make_unique<RecordingLessonWindow>();
    window_->Create();
    return *window_;
  }

  ClassOnlineRightBarFormEx& Bar() { return *bar_; }

private:
  // Members are destroyed in reverse order, so the bar goes before the window its buttons reach.
  std::unique_ptr<RecordingLessonWindow> window_;
  std::unique_ptr<ClassOnlineRightBarFormEx> bar_;
};

TEST_F(RightBarTest, StartsAsANormalLessonNotYetStarted) {
  EXPECT_EQ(Bar().width(), 200);
  EXPECT_EQ(Bar().PriceLabel()->text(), Tr("COMMON_PRICE_UNIT"));
  EXPECT_EQ(Bar().GeneralLabel()->text(), Tr("COMMON_YUAN"));
  EXPECT_EQ(Bar().ExclusiveLabel()->text(), Tr("COMMON_YUAN"));
  // tr() returns the key itself when no translation is loaded. The comparisons above would then
  // pass with raw keys on both sides, and this line is what fails.
  EXPECT_NE(Tr("COMMON_YUAN"), "COMMON_YUAN");
  EXPECT_EQ(Bar().SpanLabel()->text(), "00:00:00");
  EXPECT_FALSE(Bar().SpanLabel()->isVisible());
  EXPECT_FALSE(Bar().SpanTitle()->isVisible());
  EXPECT_TRUE(Bar().StartButton()->isVisible());
  EXPECT_FALSE(Bar().FinishButton()->isVisible());
  EXPECT_FALSE(Bar().FinishBottomButton()->isVisible());
  // Three of these four buttons must have their size without having been shown in this state: only
  // the upper start button belongs to a normal lesson that has not begun.
  for (QPushButton* button : {Bar().StartButton(), Bar().FinishButton(),
                              Bar().StartBottomButton(), Bar().FinishBottomButton()}) {
    EXPECT_EQ(button->size(), QSize(152, 36));
  }
  EXPECT_EQ(Bar().AccountFrame()->height(), 108);
  EXPECT_EQ(Bar().TrialFrame()->size(), QSize(167, 105));
  EXPECT_EQ(Bar().LocalCamera()->size(), QSize(167, 154));
  EXPECT_FALSE(Bar().LocalCamera()->IsRemote());
  EXPECT_TRUE(Bar().RemoteCamera()->IsRemote());
}

TEST(RightBarNameTest, TheNameIsCutToItsFirstLineAndWidthWithTheWholeNameAsTip) {
  // Forty wide characters on one line, more than the label can hold, so this name is cut for its
  // width and not at a line break.
  const std::u16string long_name(40, u'林');
  const struct {
    std::u16string name;
    QString shown;
  } cases[] = {
      {u"林小雨", QStringLiteral("林小雨")},
      {u"林小雨\n二班", QStringLiteral("林小雨")},
  };
  for (const auto& c : cases) {
    ClassOnlineRightBarFormEx bar("", c.name);
    EXPECT_EQ(bar.NameLabel()->text(), c.shown);
    // The tip keeps the line break and the second line, which the label drops.
    EXPECT_EQ(bar.NameLabel()->toolTip(), QString::fromStdU16String(c.name));
  }
  ClassOnlineRightBarFormEx bar("", long_name);
  EXPECT_TRUE(bar.NameLabel()->text().endsWith("..."));
  // How many characters fit depends on the font, so no exact text is expected. Fewer than 40 with
  // the three dots included means that at most 36 characters of the name are left.
  EXPECT_LT(bar.NameLabel()->text().size(), 40);
  EXPECT_EQ(bar.NameLabel()->toolTip(), QString::fromStdU16String(long_name));
}

// The first two fields choose the mode. The other nine are the expected outcome: visibility for
// all but price_change, which says whether the price button is enabled.
struct ModeCase {
  bool trial;
  bool started;
  bool account;
  bool start_frame;
  bool trial_frame;
  bool start;
  bool finish;
  bool start_bottom;
  bool finish_bottom;
  bool span;
  bool price_change;
};

TEST_F(RightBarTest, EachModeShowsItsFramesAndButtons) {
  // Read a row against the checks below. In the second, a normal lesson under way, the account and
  // start frames stay, finish takes the place of start, the time span appears and the price is
  // locked. In the fourth, a trial under way, the bottom finish button takes the place of the
  // bottom start button, no span is shown and the price button stays enabled.
  const ModeCase cases[] = {
      {false, false, true, true, false, true, false, false, false, false, true},
      {false, true, true, true, false, false, true, false, false, true, false},
      {true, false, false, false, true, false, false, true, false, false, true},
      {true, true, false, false, true, false, false, false, true, false, true},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "trial " << c.trial << " started " << c.started);
    // A new bar for each row, so that no frame or button is left over from the mode before.
    ClassOnlineRightBarFormEx bar("", u"林小雨");
    bar.show();
    bar.SetTrialMode(c.trial, 30);
    // The mode is set before the start is shown, and both calls get the same trial flag.
    if (c.started) {
      bar.ShowCourseStarted(c.trial);
    }
    EXPECT_EQ(bar.AccountFrame()->isVisible(), c.account);
    EXPECT_EQ(bar.StartFrame()->isVisible(), c.start_frame);
    EXPECT_EQ(bar.TrialFrame()->isVisible(), c.trial_frame);
    EXPECT_EQ(bar.StartButton()->isVisible(), c.start);
    EXPECT_EQ(bar.FinishButton()->isVisible(), c.finish);
    EXPECT_EQ(bar.StartBottomButton()->isVisible(), c.start_bottom);
    EXPECT_EQ(bar.FinishBottomButton()->isVisible(), c.finish_bottom);
    EXPECT_EQ(bar.SpanLabel()->isVisible(), c.span);
    EXPECT_EQ(bar.SpanTitle()->isVisible(), c.span);
    EXPECT_EQ(bar.ModifyPriceButton()->isEnabled(), c.price_change);
  }
}

TEST_F(RightBarTest, TrialShowsItsMinutesAndTheTickUpdatesThem) {
  Bar().SetTrialMode(true, 30);
  EXPECT_EQ(Bar().LeftTimeLabel()->text(), "30" + GetLiteralText("minute"));
  // With an empty literal the check above would accept a bare "30".
  EXPECT_FALSE(GetLiteralText("minute").isEmpty());
  Bar().ShowRemainingMinutes(12);
  // Spelled out in full, so that a wrong literal cannot hide by standing on both sides of the
  // comparison.
  EXPECT_EQ(Bar().LeftTimeLabel()->text(), QStringLiteral("12分钟"));
}

// A format is used only if it holds exactly one integer conversion, d or i, with a plain width
// allowed. "%%" is a literal percent sign and does not count, and "%3d" pads 7 with two spaces.
// Text without a conversion, with two of them, with another type, with "*" or "%n", or with a
// width too large for an int gives the number followed by the "minute" literal. A printf-style
// conversion that does not match the single int passed would be undefined behaviour.
TEST(RightBarMinutesTest, OnlyAOneIntegerFormatIsFilled) {
  const QString fallback = "7" + GetLiteralText("minute");
  const struct {
    const char16_t* format;
    QString shown;
  } cases[] = {
      {u"剩%d分钟", QStringLiteral("剩7分钟")},
      {u"%i min (100%%)", QStringLiteral("7 min (100%)")},
      {u"%3d", QStringLiteral("  7")},
      {u"分钟", fallback},
      {u"", fallback},
      {u"%d:%d", fallback},
      {u"%s分钟", fallback},
      {u"%f", fallback},
      {u"%*d", fallback},
      {u"%n%d", fallback},
      {u"%99999999999999999999d", fallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.format).toStdString());
    EXPECT_EQ(ClassOnlineRightBarFormEx::FormatRemainingMinutes(c.format, 7), c.shown);
  }
}

TEST_F(RightBarTest, TheClockShowsHoursMinutesAndSeconds) {
  // 3661 is one hour, one minute and one second. 360000 seconds are exactly 100 hours: the hours
  // do not wrap at 24 and may grow to three digits.
  const struct {
    int seconds;
    const char* shown;
  } cases[] = {
      {0, "00:00:00"}, {59, "00:00:59"}, {3599, "00:59:59"}, {3661, "01:01:01"},
      {360000, "100:00:00"},
  };
  for (const auto& c : cases) {
    Bar().ShowCourseSpan(c.seconds);
    EXPECT_EQ(Bar().SpanLabel()->text(), c.shown);
  }
}

TEST_F(RightBarTest, BalancesAndPriceJoinTheirUnitsAndAnEmptyPriceKeepsTheLast) {
  Bar().SetBalances("12.50", "3.00", "1.5");
  EXPECT_EQ(Bar().GeneralLabel()->text(), "12.50" + Tr("COMMON_YUAN"));
  EXPECT_EQ(Bar().ExclusiveLabel()->text(), "3.00" + Tr("COMMON_YUAN"));
  EXPECT_EQ(Bar().PriceLabel()->text(), "1.5" + Tr("COMMON_PRICE_UNIT"));

  // An empty price leaves the last one standing while both balances in the same call still change.
  Bar().SetBalances("11.00", "0.00", "");
  EXPECT_EQ(Bar().GeneralLabel()->text(), "11.00" + Tr("COMMON_YUAN"));
  EXPECT_EQ(Bar().ExclusiveLabel()->text(), "0.00" + Tr("COMMON_YUAN"));
  EXPECT_EQ(Bar().PriceLabel()->text(), "1.5" + Tr("COMMON_PRICE_UNIT"));

  // SetPrice follows the same rule as SetBalances when the price is empty.
  Bar().SetPrice("");
  EXPECT_EQ(Bar().PriceLabel()->text(), "1.5" + Tr("COMMON_PRICE_UNIT"));
  Bar().SetPrice("2.0");
  EXPECT_EQ(Bar().PriceLabel()->text(), "2.0" + Tr("COMMON_PRICE_UNIT"));
}

TEST_F(RightBarTest, ATrialKeepsTheAccountHiddenWhateverBalancesArrive) {
  Bar().SetTrialMode(true, 30);
  Bar().SetBalances("12.50", "3.00", "1.5");
  EXPECT_FALSE(Bar().AccountFrame()->isVisible());
  EXPECT_FALSE(Bar().StartFrame()->isVisible());
  // The label's text is updated although its frame stays hidden; only the visibility depends on
  // the trial.
  EXPECT_EQ(Bar().GeneralLabel()->text(), "12.50" + Tr("COMMON_YUAN"));
}

TEST_F(RightBarTest, StartDisablesBothStartButtonsAndAsksTheWindow) {
  RecordingLessonWindow& window = OpenWindow();
  for (QPushButton* start : {Bar().StartButton(), Bar().StartBottomButton()}) {
    // Emptied before each click, so the list must hold exactly the one call this button made.
    window.calls.clear();
    start->click();
    EXPECT_EQ(window.calls, Calls{"OnClickStart"});
    // Either button locks both, so a second start cannot be asked for through the other one.
    for (QPushButton* both : {Bar().StartButton(), Bar().StartBottomButton()}) {
      EXPECT_FALSE(both->isEnabled());
      EXPECT_EQ(both->text(), Tr("CLASS_ONLINE_RIGHT_BAR_BTN_START_0"));
    }
    // click() does nothing on a disabled button, so without this reset the second round would
    // record no call.
    Bar().ResetStartButtons();
    EXPECT_TRUE(Bar().StartButton()->isEnabled());
    EXPECT_TRUE(Bar().StartBottomButton()->isEnabled());
    // The two buttons go back to different captions, taken from different text tables.
    EXPECT_EQ(Bar().StartButton()->text(), GetLiteralText("start_teach"));
    EXPECT_EQ(Bar().StartBottomButton()->text(), Tr("CLASS_ONLINE_RIGHT_BAR_BTN_START_1"));
  }
  EXPECT_NE(Tr("CLASS_ONLINE_RIGHT_BAR_BTN_START_0"), "CLASS_ONLINE_RIGHT_BAR_BTN_START_0");
}

TEST_F(RightBarTest, FinishAndPriceButtonsAskTheWindow) {
  RecordingLessonWindow& window = OpenWindow();
  Bar().FinishButton()->click();
  Bar().FinishBottomButton()->click();
  Bar().ModifyPriceButton()->click();
  // Both finish buttons only ask for a confirmation. The parentheses around the list keep the
  // macro from splitting it at its commas.
  EXPECT_EQ(window.calls, (Calls{"ShowCloseConfirm", "ShowCloseConfirm", "ShowModifyPrice"}));
}

TEST_F(RightBarTest, WithoutAWindowTheButtonsChangeOnlyTheBar) {
  Bar().StartButton()->click();
  Bar().FinishButton()->click();
  Bar().ModifyPriceButton()->click();
  Bar().LocalCamera()->CloseButton()->click();
  // The start buttons lock even though no window is there to receive the request, and the camera
  // form still swaps its picture for the background.
  EXPECT_FALSE(Bar().StartButton()->isEnabled());
  EXPECT_FALSE(Bar().StartBottomButton()->isEnabled());
  EXPECT_TRUE(Bar().LocalCamera()->BackgroundLabel()->isVisible());
}

TEST_F(RightBarTest, CameraButtonsHideOrShowThePictureAndOnlyTheLocalOneDrivesTheCamera) {
  RecordingLessonWindow& window = OpenWindow();
  // Both forms behave alike on screen; they differ in the calls they cause. Closing the local
  // picture stops the camera and opening it starts the camera again, while the remote form calls
  // nothing.
  const struct {
    ClassOnlineVedioFormEx* form;
    Calls calls;
  } cases[] = {
      {Bar().RemoteCamera(), {}},
      {Bar().LocalCamera(), {"StopCamera", "StartDefaultCamera"}},
  };
  for (const auto& c : cases) {
    window.calls.clear();
    EXPECT_TRUE(c.form->OpenButton()->isChecked());
    EXPECT_TRUE(c.form->VideoLabel()->isVisible());
    EXPECT_FALSE(c.form->BackgroundLabel()->isVisible());
    c.form->CloseButton()->click();
    EXPECT_FALSE(c.form->VideoLabel()->isVisible());
    EXPECT_TRUE(c.form->BackgroundLabel()->isVisible());
    EXPECT_TRUE(c.form->CloseButton()->isChecked());
    c.form->OpenButton()->click();
    EXPECT_TRUE(c.form->VideoLabel()->isVisible());
    EXPECT_FALSE(c.form->BackgroundLabel()->isVisible());
    EXPECT_EQ(window.calls, c.calls);
  }
}

TEST(RightBarVideoTest, BothVideoLabelsAreViewsInTheTableUntilTheBarGoes) {
  auto bar = std::make_unique<ClassOnlineRightBarFormEx>("", u"林小雨");
  const int local = bar->GetLocalVideoWinId();
  const int remote = bar->GetRemoteVideoWinId();
  // Zero would mean no view, and equal ids would send both pictures to one label.
  EXPECT_NE(local, 0);
  EXPECT_NE(remote, 0);
  EXPECT_NE(local, remote);
  EXPECT_EQ(VideoViewRegistry::Find(local), bar->LocalCamera()->VideoLabel());
  EXPECT_EQ(VideoViewRegistry::Find(remote), bar->RemoteCamera()->VideoLabel());
  EXPECT_EQ(bar->LocalCamera()->VideoLabel()->size(), QSize(167, 120));
  EXPECT_EQ(bar->LocalCamera()->VideoLabel()->objectName(), "lb_class_camera");

  // A frame the channel posts to a view by its id fills that label.
  QImage frame(320, 240, QImage::Format_RGB32);
  frame.fill(QColor(200, 40, 40));
  // The event queue takes ownership of the event, hence the bare new. sendPostedEvents then
  // delivers it without running an event loop.
  QCoreApplication::postEvent(VideoViewRegistry::Find(remote),
                              new agora::rtc::VideoFrameEvent(5, frame));
  QCoreApplication::sendPostedEvents();
  const QPixmap shown = bar->RemoteCamera()->VideoLabel()->pixmap(Qt::ReturnByValue);
  // The picture takes the label's size although a 320 by 240 frame has a slightly different shape,
  // so no border is left. The pixel at (83, 60) is the middle of 167 by 120.
  EXPECT_EQ(shown.size(), QSize(167, 120));
  EXPECT_EQ(shown.toImage().pixelColor(83, 60), QColor(200, 40, 40));
  EXPECT_TRUE(bar->LocalCamera()->VideoLabel()->pixmap(Qt::ReturnByValue).isNull());

  bar->SetVideoAccount("s_lin_xiaoyu");
  EXPECT_TRUE(bar->RemoteCamera()->VideoLabel()->IsPainting());
  EXPECT_TRUE(bar->LocalCamera()->VideoLabel()->IsPainting());

  bar.reset();
  // The ids must stop resolving once the labels are gone, or a lookup by an old id would give a
  // dangling pointer.
  EXPECT_EQ(VideoViewRegistry::Find(local), nullptr);
  EXPECT_EQ(VideoViewRegistry::Find(remote), nullptr);
}

// A label that has received no frame returns a null pixmap.
bool Painted(const ClassOnlineVedioFormEx* form) {
  return !form->VideoLabel()->pixmap(Qt::ReturnByValue).isNull();
}

// The ids the window hands an Agora chat channel reach the views it draws into.
TEST(RightBarVideoTest, AnAgoraChannelPaintsBothCamerasThroughTheirIds) {
  // The engine and its driver are shared by the whole process, so they are put back before and
  // after the case.
  AGRtcEngine::ReleaseInstance();
  AgoraRtcTestDriver::Reset();
  {
    // The inner block ends before the engine is released. The channel is declared after the bar
    // and so goes first, while the views it draws into still exist.
    ClassOnlineRightBarFormEx bar("", u"林小雨");
    bar.show();
    AgoraChatChannel channel(false);
    AgoraRtcTestDriver::SetRemotePresent(5, true);
    channel.ShowRemoteVideo(bar.GetRemoteVideoWinId(), 5);
    channel.StartDefaultCamera(bar.GetLocalVideoWinId());
    // Frames need not be there when the calls return, so both cameras are polled until each has a
    // picture.
    EXPECT_TRUE(WaitUntil([&bar] {
      return Painted(bar.RemoteCamera()) && Painted(bar.LocalCamera());
    }));
    channel.StopCamera();
    channel.HideRemoteVideo(bar.GetRemoteVideoWinId(), 5);
  }
  AGRtcEngine::ReleaseInstance();
  AgoraRtcTestDriver::Reset();
}

}  // namespace
