/*
 * Tests the device pages of the settings against a fake detector, and the whiteboard page against
 * a pen test driver. A page is built, StartTest plays the part of showing it and StopTest that of
 * leaving it; in between the tests operate its controls and read the calls the fake recorded.
 * TakeCalls empties that record, so a test takes it once to drop earlier calls and again to see
 * new ones. Timed steps run on a TestDelayTimer that the test advances.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/paint_widget.h"
#include "platform/pen/pen_test_driver.h"
#include "settings/digital_pen_manager.h"
#include "settings/ui/agora_micro_setting_form_ex.h"
#include "settings/ui/audio_setting_form_ex.h"
#include "settings/ui/nim_micro_setting_form_ex.h"
#include "settings/ui/video_detect_form.h"
#include "settings/ui/video_setting_form_ex.h"
#include "settings/ui/white_board_setting_form_ex.h"
#include "tests/settings_devices/fake_device_detect.h"
#include "tests/support/test_delay_timer.h"

namespace {

using Calls = std::vector<std::string>;

// Keeps the calls that start with the prefix, in their order, so that a check is not disturbed by
// other calls the page makes.
Calls Only(const Calls& calls, const std::string& prefix) {
  Calls kept;
  for (const std::string& call : calls) {
    if (call.rfind(prefix, 0) == 0) {
      kept.push_back(call);
    }
  }
  return kept;
}

class DevicePagesTest : public ::testing::Test {
protected:
  void SetUp() override { detector_.devices = {{"Device A", "a"}, {"Device B", "b"}}; }

  FakeDeviceDetect detector_;
};

}  // namespace

// The slider stands at full scale on show, while the engine keeps the back
// end's 120 until the slider really moves.
TEST_F(DevicePagesTest, AgoraMicrophoneVolumeOnShow) {
  AgoraMicroSettingFormEx page(&detector_, nullptr);
  page.StartTest();
  EXPECT_EQ(page.VolumeSlider()->value(), 255);
  // The last call counts: whatever was set while the page opened, the engine ends at 120 while the
  // slider reads 255.
  EXPECT_EQ(Only(detector_.TakeCalls(), "SetMicroVolume(").back(), "SetMicroVolume(120)");
  // Moves the slider away from 255, so that the next StartTest changes its value and the change
  // reaches the engine.
  page.VolumeSlider()->setValue(100);
  page.StopTest();
  detector_.TakeCalls();
  page.StartTest();
  const Calls volumes = Only(detector_.TakeCalls(), "SetMicroVolume(");
  ASSERT_FALSE(volumes.empty());
  // Builds as many copies of the expected call as were recorded, which checks every call without
  // fixing their number.
  EXPECT_EQ(volumes, Calls(volumes.size(), "SetMicroVolume(255)"));
}

TEST_F(DevicePagesTest, MicrophoneLevelsReachTheBar) {
  AgoraMicroSettingFormEx page(&detector_, nullptr);
  page.StartTest();
  ASSERT_TRUE(detector_.level);
  // Calls the callback the page gave the detector, as an engine reporting a level would.
  detector_.level(321);
  // The level reaches the page queued on the GUI thread.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  EXPECT_EQ(page.LevelBar()->value(), 321);
  EXPECT_EQ(page.LevelBar()->maximum(), 500);
}

TEST_F(DevicePagesTest, ListsByPage) {
  struct Case {
    const char* name;
    std::vector<DeviceInfo> devices;
    std::string saved;
    int current;
    int entries;
  };
  // The saved id picks the entry, "b" giving index 1, and without a saved id the first is shown.
  // With no device the list still has one entry, which is the failure text and not a device.
  const Case cases[] = {
      {"saved second", {{"A", "a"}, {"B", "b"}}, "b", 1, 2},
      {"none chosen", {{"A", "a"}, {"B", "b"}}, "", 0, 2},
      {"no device", {}, "", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    detector_.devices = c.devices;
    detector_.saved = c.saved;
    AgoraMicroSettingFormEx micro(&detector_, nullptr);
    AudioSettingFormEx audio(&detector_, nullptr);
    VideoSettingFormEx video(&detector_, kDetectAgora, nullptr);
    micro.StartTest();
    audio.StartTest();
    video.StartTest();
    for (QComboBox* combo : {micro.MicroCombo(), audio.SpeakerCombo(), video.CameraCombo()}) {
      EXPECT_EQ(combo->count(), c.entries);
      EXPECT_EQ(combo->currentIndex(), c.current);
    }
    // The preview button is usable only when there is a camera to show.
    EXPECT_EQ(video.DetectButton()->isEnabled(), !c.devices.empty());
    if (c.devices.empty()) {
      EXPECT_EQ(micro.MicroCombo()->itemText(0), QObject::tr("AGORA_MICRO_CHECK_FAIL"));
      EXPECT_EQ(audio.SpeakerCombo()->itemText(0), QObject::tr("AUDIO_CHECK_FAIL"));
      EXPECT_EQ(video.CameraCombo()->itemText(0), QObject::tr("VIDEO_SETTING_CHECKED_FAIL"));
    }
  }
}

// Filling the list already selects the first speaker; the list keeps no entry.
TEST_F(DevicePagesTest, NeteaseSpeakerListWithoutAChoiceKeepsNoCurrentEntry) {
  NimMicroSettingFormEx page(&detector_, nullptr);
  page.StartTest();
  EXPECT_EQ(page.SpeakerCombo()->count(), 2);
  // The index stays at -1 although SelectAudio(a) was sent once; the microphone list of the same
  // page does show its first entry.
  EXPECT_EQ(page.SpeakerCombo()->currentIndex(), -1);
  EXPECT_EQ(page.MicroCombo()->currentIndex(), 0);
  EXPECT_EQ(page.VolumeSlider()->value(), 120);
  EXPECT_EQ(Only(detector_.TakeCalls(), "SelectAudio"), (Calls{"SelectAudio(a)"}));
}

TEST_F(DevicePagesTest, SpeakerPlaysUntilTheStopTimerOrASwitch) {
  auto timer = std::make_unique<TestDelayTimer>();
  // The page takes over the timer, so a plain pointer is kept to move it; it must not be used
  // after the page is gone.
  TestDelayTimer* clock = timer.get();
  detector_.saved = "b";
  AudioSettingFormEx page(&detector_, nullptr, std::move(timer));
  page.StartTest();
  ASSERT_TRUE(page.PlayingLabel()->movie()->isValid());
  EXPECT_GT(page.PlayingLabel()->movie()->frameCount(), 1);
  detector_.TakeCalls();
  page.PlayButton()->click();
  EXPECT_TRUE(page.PlayButton()->isHidden());
  EXPECT_FALSE(page.PlayingLabel()->isHidden());
  const Calls played = Only(detector_.TakeCalls(), "PlayTestMusic");
  ASSERT_EQ(played.size(), 1u);
  // The saved id "b" makes Device B the current speaker, and its name is the last argument of the
  // call.
  EXPECT_NE(played[0].find(", Device B)"), std::string::npos);
  // Playing ends at exactly 6000 ms: at 5999 the play button is still hidden, and one more
  // millisecond brings it back.
  clock->Advance(5999);
  EXPECT_TRUE(page.PlayButton()->isHidden());
  clock->Advance(1);
  EXPECT_FALSE(page.PlayButton()->isHidden());
  EXPECT_TRUE(page.PlayingLabel()->isHidden());

  page.PlayButton()->click();
  // Going from Device B to entry 0 while the sound plays ends the playing state at once, without
  // the timer.
  page.SpeakerCombo()->setCurrentIndex(0);
  EXPECT_FALSE(page.PlayButton()->isHidden());
  EXPECT_EQ(Only(detector_.TakeCalls(), "SelectAudio"), (Calls{"SelectAudio(a)"}));
}

TEST_F(DevicePagesTest, SpeakerVolumeReturnsTo120OnShow) {
  AudioSettingFormEx page(&detector_, nullptr);
  page.VolumeSlider()->setValue(200);
  page.StartTest();
  // The first call comes from moving the slider before the page is shown, the second from
  // StartTest putting it back to 120.
  EXPECT_EQ(Only(detector_.TakeCalls(), "SetAudioVolume"),
            (Calls{"SetAudioVolume(200)", "SetAudioVolume(120)"}));
}

TEST_F(DevicePagesTest, CameraPreviewOpensOnceAndIsForgottenWhenClosed) {
  VideoSettingFormEx page(&detector_, kDetectAgora, nullptr);
  page.StartTest();
  page.DetectButton()->click();
  VideoDetectForm* preview = page.Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  // The second click keeps the same window but starts the camera preview again, hence two calls.
  page.DetectButton()->click();
  EXPECT_EQ(page.Preview(), preview);
  EXPECT_EQ(Only(detector_.TakeCalls(), "StartCameraPreview").size(), 2u);

  // A choice from the list refreshes the preview before the engine switches.
  page.CameraCombo()->activated(1);
  // The prefix "S" covers both StartCameraPreview and SelectCamera, so comparing the whole list
  // also checks their order.
  EXPECT_EQ(Only(detector_.TakeCalls(), "S"),
            (Calls{"StartCameraPreview(" + std::to_string(preview->GetCameraWindowId()) + ")",
                   "SelectCamera(b)"}));
  preview->close();
  // The page drops its pointer as soon as the window closes, before the deferred deletion is
  // delivered on the next line.
  EXPECT_EQ(page.Preview(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  page.DetectButton()->click();
  ASSERT_NE(page.Preview(), nullptr);
  // Leaving the page closes an open preview too, without the user closing it.
  page.StopTest();
  EXPECT_EQ(page.Preview(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DevicePagesTest, CameraChoiceWithoutCamerasDoesNothing) {
  detector_.devices.clear();
  VideoSettingFormEx page(&detector_, kDetectAgora, nullptr);
  page.StartTest();
  // Entry 0 is the failure text here, so choosing it must not open a preview.
  page.CameraCombo()->activated(0);
  EXPECT_EQ(page.Preview(), nullptr);
}

TEST_F(DevicePagesTest, NeteasePreviewPullsNoFrameWithoutArea) {
  VideoDetectForm preview(kDetectNetease);
  preview.CameraLabel()->setFixedSize(0, 0);
  // Calls the paint slot directly with a label of 0 by 0, which must leave the label without a
  // picture.
  preview.SlotOnPaintVideoImage();
  EXPECT_TRUE(preview.CameraLabel()->pixmap(Qt::ReturnByValue).isNull());
}

class PenPageTest : public ::testing::Test {
protected:
  void SetUp() override { PenTestDriver::Install(); }
  void TearDown() override { PenTestDriver::Uninstall(); }

  static int VisibleStrokes(WhiteBoardSettingFormEx& page) {
    int visible = 0;
    for (const int flags : page.Pad()->StrokeLayer()->EntryFlags()) {
      // A stroke counts as visible only when neither of the two hidden bits is set; entries that
      // stay in the layer but are hidden by either side are not counted.
      const int hidden = PaintWidget::kHiddenByStudent | PaintWidget::kHiddenByTeacher;
      visible += (flags & hidden) == 0 ? 1 : 0;
    }
    return visible;
  }
};

TEST_F(PenPageTest, ConnectsAQuarterSecondAfterShowingAndHearsThePenOnlyThen) {
  auto timer = std::make_unique<TestDelayTimer>();
  TestDelayTimer* clock = timer.get();
  WhiteBoardSettingFormEx page(nullptr, std::move(timer));
  const int messages[] = {WhiteBoardSettingFormEx::kActivateAppMessage,
                          DigitalPenManager::kPenDataMessage, DigitalPenManager::kPenStateMessage};
  // Before the page is shown none of the three messages is taken, even though they are the ones it
  // accepts later.
  for (const int message : messages) {
    EXPECT_FALSE(page.HandlePenMessage(message)) << message;
  }
  page.StartTest();
  // The connection is made at 250 ms and not earlier: 249 leaves the pen unconnected and one more
  // millisecond connects it.
  clock->Advance(249);
  EXPECT_FALSE(page.IsPenConnected());
  clock->Advance(1);
  EXPECT_TRUE(page.IsPenConnected());
  EXPECT_EQ(PenTestDriver::ReceiverWindow(), page.winId());
  for (const int message : messages) {
    EXPECT_TRUE(page.HandlePenMessage(message)) << message;
  }
  // A message outside the three is left alone even while the pen is connected.
  EXPECT_FALSE(page.HandlePenMessage(1200));
  page.StopTest();
  EXPECT_FALSE(page.HandlePenMessage(DigitalPenManager::kPenDataMessage));
}

TEST_F(PenPageTest, PenStrokesDrawOnThePadAndLeavingClearsIt) {
  auto timer = std::make_unique<TestDelayTimer>();
  TestDelayTimer* clock = timer.get();
  WhiteBoardSettingFormEx page(nullptr, std::move(timer));
  page.StartTest();
  // The pen has to be connected before packets are written, so the clock first runs through the
  // full 250 ms.
  clock->Advance(250);
  int drawn = 0;
  page.Pad()->SetDrawOpCallback([&drawn](const DrawOpInfo&) { ++drawn; });
  ASSERT_TRUE(PenTestDriver::WritePackets(
      {{1, 0, 4750, 0}, {2, 1500, 4750, 0}, {2, 1500, 6000, 0}, {3, 1500, 6000, 0}}));
  // Four packets must give at least three drawing operations; the exact number is left open.
  EXPECT_GE(drawn, 3);
  EXPECT_GT(VisibleStrokes(page), 0);
  page.StopTest();
  // Leaving the page must clear the pad, so a later visit does not start with old strokes.
  EXPECT_EQ(VisibleStrokes(page), 0);
}
