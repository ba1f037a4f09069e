/*
 * Drives the device settings panel with a fake detector that records each call as text, so a test
 * can compare the exact order of starts and stops without real devices. Build hands the fake to
 * the panel and keeps a plain pointer to it; reading the calls also empties the record, so a
 * comparison covers what happened since the last read. The later tests move the panel into a real
 * page or let the lesson's pop-up create it through a factory, to check window handles, ownership
 * and geometry.
 */
#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QStackedLayout>
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/widgets/draw_op_info.h"
#include "lesson/board/ui/draw_board.h"
#include "platform/pen/pen_test_driver.h"
#include "settings/ui/agora_micro_setting_form_ex.h"
#include "settings/ui/audio_setting_form_ex.h"
#include "settings/ui/device_detect_pop_form_ex.h"
#include "settings/ui/main_device_setting_form_ex.h"
#include "settings/ui/nim_micro_setting_form_ex.h"
#include "settings/ui/video_setting_form_ex.h"
#include "settings/ui/white_board_setting_form_ex.h"
#include "tests/settings_devices/fake_device_detect.h"
#include "tests/support/program_style_sheets.h"

namespace {

using Calls = std::vector<std::string>;

class DevicePanelTest : public ::testing::Test {
protected:
  // The plain pointer is taken before the move, because the unique_ptr is empty afterwards. A
  // second Build in the same test destroys the previous panel, so pointers from the earlier call
  // must not be used again.
  MainDeviceSettingFormEx* Build(int mode, int engine) {
    auto detector = std::make_unique<FakeDeviceDetect>();
    detector->devices = {{"Mic A", "a"}, {"Mic B", "b"}};
    detector_ = detector.get();
    panel_ = std::make_unique<MainDeviceSettingFormEx>(nullptr, mode, engine, std::move(detector));
    return panel_.get();
  }
  // What the detector heard, without the list refills' selections.
  Calls Stops() {
    // Reading drains the whole record, including the calls filtered out here, so a second Stops()
    // cannot see them either.
    Calls stops;
    for (const std::string& call : detector_->TakeCalls()) {
      // rfind with position 0 tries a match at the start of the text alone, which makes it a
      // prefix test: "StopMicroTest()" is kept, a "PlayTestMusic(" call is dropped.
      if (call.rfind("Stop", 0) == 0 || call.rfind("End", 0) == 0 || call.rfind("Begin", 0) == 0) {
        stops.push_back(call);
      }
    }
    return stops;
  }

  // Not owned: the fake is handed over to the panel, so this pointer is set anew by each Build and
  // stays null in tests that don't call it.
  FakeDeviceDetect* detector_ = nullptr;
  std::unique_ptr<MainDeviceSettingFormEx> panel_;
};

}  // namespace

TEST_F(DevicePanelTest, BuiltOnTheMicrophoneTabWithoutATest) {
  MainDeviceSettingFormEx* panel = Build(kDetectSettingsPage, kDetectAgora);
  EXPECT_TRUE(panel->TabButton(MainDeviceSettingFormEx::kTabMicro)->isChecked());
  EXPECT_EQ(panel->Pages()->currentIndex(), 0);
  EXPECT_NE(panel->AgoraMicroPage(), nullptr);
  EXPECT_EQ(panel->NimMicroPage(), nullptr);
  // Looks at the raw record rather than Stops(), so even a list selection made during construction
  // would fail the test.
  EXPECT_TRUE(detector_->calls.empty());
  // isVisibleTo asks whether the button would show if the panel did; the panel itself is never
  // shown here, so isVisible would be false either way.
  EXPECT_FALSE(panel->AudioPage()->Frame().OkButton()->isVisibleTo(panel));
}

// Each switch stops the tab left and starts the one shown.
TEST_F(DevicePanelTest, OneTestAtATime) {
  MainDeviceSettingFormEx* panel = Build(kDetectSettingsPage, kDetectAgora);
  panel->TabButton(MainDeviceSettingFormEx::kTabVideo)->click();
  EXPECT_EQ(panel->CurrentTab(), MainDeviceSettingFormEx::kTabVideo);
  // The microphone's stop must come before the camera's, since the tab left is silenced first.
  // Starts are filtered out by Stops() and are not checked.
  EXPECT_EQ(Stops(), (Calls{"StopMicroTest()", "StopCameraPreview()"}));
  // Refilling the speaker list counts as a speaker change, which stops the sound.
  panel->TabButton(MainDeviceSettingFormEx::kTabAudio)->click();
  // One camera stop for the tab left, then the speaker's two stops twice over, the refill
  // accounting for one of the pairs.
  EXPECT_EQ(Stops(), (Calls{"StopCameraPreview()", "StopTestMusic()", "StopAudioDevice()",
                            "StopTestMusic()", "StopAudioDevice()"}));
  // Showing the settings page again: the shown tab stops twice, the microphone starts.
  panel->BeginDetect();
  // Nothing reads the record between BeginDetect and ResetTabs, so the list below covers both
  // calls in order.
  panel->ResetTabs();
  EXPECT_EQ(Stops(), (Calls{"BeginDetect()", "StopTestMusic()", "StopAudioDevice()",
                            "StopTestMusic()", "StopAudioDevice()", "StopMicroTest()"}));
  // The checked button and the stacked page are separate states, so both are compared to catch a
  // highlight that disagrees with the page.
  EXPECT_TRUE(panel->TabButton(MainDeviceSettingFormEx::kTabMicro)->isChecked());
  EXPECT_EQ(panel->Pages()->currentIndex(), 0);
}

TEST_F(DevicePanelTest, LeavingByMode) {
  struct Case {
    const char* name;
    int mode;
    int engine;
    Calls stops;
  };
  // Mode and engine together decide what StopAll touches: the settings page stops microphone,
  // speaker and camera, the Agora lesson just the microphone, the NetEase lesson no device.
  // EndDetect closes the list in all three rows.
  const Case cases[] = {
      {"settings page",
       kDetectSettingsPage,
       kDetectAgora,
       {"StopMicroTest()", "StopTestMusic()", "StopAudioDevice()", "StopCameraPreview()",
        "EndDetect()"}},
      {"lesson, Agora", kDetectOneToOne, kDetectAgora, {"StopMicroTest()", "EndDetect()"}},
      {"lesson, NetEase", kDetectGroupClass, kDetectNetease, {"EndDetect()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh panel and fake per row, so calls from the row before cannot leak into this one's
    // list.
    MainDeviceSettingFormEx* panel = Build(c.mode, c.engine);
    panel->StopAll();
    EXPECT_EQ(Stops(), c.stops);
  }
}

TEST_F(DevicePanelTest, PenTabKeepsItsPenWhenThePageIsLeft) {
  MainDeviceSettingFormEx* panel = Build(kDetectSettingsPage, kDetectAgora);
  panel->SwitchTab(MainDeviceSettingFormEx::kTabPen);
  // Called directly, so the pen is connected before StopAll runs and no event loop is needed.
  panel->PenPage()->SlotDelayConnect();
  panel->StopAll();
  EXPECT_TRUE(panel->PenPage()->IsPenConnected());
  // Resetting the tabs is what lets the pen go, in contrast to StopAll just above.
  panel->ResetTabs();
  EXPECT_FALSE(panel->PenPage()->IsPenConnected());
}

// A native window inside the settings page stopped its tab bar from repainting:
// after the speaker's test sound, or once the pen tab had been shown, the old
// tab stayed highlighted. The sound and the pen take the page's window.
TEST_F(DevicePanelTest, TheSpeakerAndThePenLeaveNoNativeWindowInThePage) {
  // Has to be in place before the pen tab connects, as the receiver window and the packets below
  // go through this driver.
  PenTestDriver::Install();
  QWidget settings_page;
  MainDeviceSettingFormEx* panel = Build(kDetectSettingsPage, kDetectAgora);
  // The page owns the panel from here on.
  panel_.release();
  // As a child, the panel is deleted by the page's destructor; had panel_ kept it, it would be
  // deleted twice.
  panel->setParent(&settings_page);
  settings_page.show();
  panel->SwitchTab(MainDeviceSettingFormEx::kTabAudio);
  // Throws away the calls made by the tab switch, leaving the next read with those of the click.
  detector_->TakeCalls();
  panel->AudioPage()->PlayButton()->click();
  // The text ends after the window handle, so the remaining arguments are not compared. The handle
  // is asked of the top-level page because winId() on a child widget would itself make that child
  // native.
  const std::string played =
      "PlayTestMusic(" + std::to_string(static_cast<int>(settings_page.winId())) + ", ";
  const Calls calls = detector_->TakeCalls();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&played](const std::string& call) {
    return call.rfind(played, 0) == 0;
  }));
  panel->SwitchTab(MainDeviceSettingFormEx::kTabPen);
  panel->PenPage()->SlotDelayConnect();
  EXPECT_EQ(PenTestDriver::ReceiverWindow(), settings_page.winId());
  // findChildren searches all levels below the page but leaves out the page, which as a top-level
  // window has a native handle of its own.
  for (QWidget* widget : settings_page.findChildren<QWidget*>()) {
    EXPECT_FALSE(widget->testAttribute(Qt::WA_NativeWindow)) << widget->metaObject()->className();
  }

  // The pen's strokes still reach the pad through the page's window.
  int drawn = 0;
  panel->PenPage()->Pad()->SetDrawOpCallback([&drawn](const DrawOpInfo&) { ++drawn; });
  EXPECT_TRUE(
      PenTestDriver::WritePackets({{1, 0, 4750, 0}, {2, 1500, 4750, 0}, {3, 1500, 4750, 0}}));
  EXPECT_GE(drawn, 2);
  PenTestDriver::Uninstall();
}

TEST_F(DevicePanelTest, PopupLookHidesThePenAndShowsTheOkButtons) {
  MainDeviceSettingFormEx* panel = Build(kDetectOneToOne, kDetectAgora);
  panel->SetPopupLook(true);
  EXPECT_FALSE(panel->TabButton(MainDeviceSettingFormEx::kTabPen)->isVisibleTo(panel));
  // Style sheets can select by object name, so the changed name stands for the changed look of the
  // video tab once the pen tab is hidden.
  EXPECT_EQ(panel->TabButton(MainDeviceSettingFormEx::kTabVideo)->objectName(),
            "btn_setting_right");
  EXPECT_TRUE(panel->AgoraMicroPage()->Frame().OkButton()->isVisibleTo(panel));
  int closes = 0;
  QObject::connect(panel, &DeviceSettingPanel::SignalCloseWindow, [&closes] { ++closes; });
  panel->AgoraMicroPage()->Frame().OkButton()->click();
  panel->AudioPage()->Frame().OkButton()->click();
  panel->VideoPage()->Frame().OkButton()->click();
  // The clicks are counted together: three buttons, one signal from each.
  EXPECT_EQ(closes, 3);
}

TEST_F(DevicePanelTest, NoDetectorStillShowsThePages) {
  // The detector argument is left out and the engine is 7, a value the other tests don't use. The
  // calls below must cope with a null detector, and the stack must still hold its four pages.
  panel_ = std::make_unique<MainDeviceSettingFormEx>(nullptr, kDetectSettingsPage, 7);
  EXPECT_EQ(panel_->GetDetector(), nullptr);
  panel_->BeginDetect();
  panel_->ResetTabs();
  panel_->StopAll();
  EXPECT_EQ(panel_->Pages()->count(), 4);
}

// A lesson's pop-up is of fixed size: each page of each engine has to fit it with its OK button.
TEST_F(DevicePanelTest, InTheLessonPopUpEveryPageShowsItsOkButtonWhole) {
  const ScopedProgramLooks looks;
  // Sizes depend on the style sheets, so measuring without them would say nothing about the real
  // pop-up.
  ASSERT_TRUE(looks.Loaded());
  // The pop-up creates its panel through this factory, which is how the fake detector gets in. The
  // returned panel belongs to its parent widget.
  SetDeviceSettingPanelFactory([](QWidget* parent, int mode, int engine) {
    auto detector = std::make_unique<FakeDeviceDetect>();
    detector->devices = {{"Mic A", "a"}, {"Mic B", "b"}};
    return new MainDeviceSettingFormEx(parent, mode, engine, std::move(detector));
  });
  for (const int engine : {kDetectAgora, kDetectNetease, kDetectZego}) {
    ShowDeviceDetectPopForm(kDetectOneToOne, engine, nullptr);
    DeviceDetectPopFormEx* pop = GetDeviceDetectPopForm();
    ASSERT_NE(pop, nullptr);
    // The cast is unchecked at run time and holds because the factory above creates exactly this
    // type.
    auto* panel = static_cast<MainDeviceSettingFormEx*>(pop->GetPanel());
    // NetEase has its own microphone page; Agora and Zego share the other. The casts give both
    // branches of the conditional one type.
    const QWidget* micro = engine == kDetectNetease
                               ? static_cast<const QWidget*>(panel->NimMicroPage())
                               : static_cast<const QWidget*>(panel->AgoraMicroPage());
    const QPushButton* micro_ok = engine == kDetectNetease
                                      ? panel->NimMicroPage()->Frame().OkButton()
                                      : panel->AgoraMicroPage()->Frame().OkButton();
    const struct {
      int tab;
      const QWidget* page;
      const QPushButton* ok;
    } pages[] = {{MainDeviceSettingFormEx::kTabMicro, micro, micro_ok},
                 {MainDeviceSettingFormEx::kTabAudio, panel->AudioPage(),
                  panel->AudioPage()->Frame().OkButton()},
                 {MainDeviceSettingFormEx::kTabVideo, panel->VideoPage(),
                  panel->VideoPage()->Frame().OkButton()}};
    const QFrame* card = pop->findChild<QFrame*>("fr_15");
    for (const auto& page : pages) {
      SCOPED_TRACE("engine " + std::to_string(engine) + ", tab " + std::to_string(page.tab));
      panel->TabButton(page.tab)->click();
      // Lets the layout work queued by the click finish before positions are read.
      QCoreApplication::processEvents();
      // Both rectangles are mapped to the pop-up's coordinates, otherwise contains would compare
      // positions with different origins.
      const QRect ok(page.ok->mapTo(pop, QPoint(0, 0)), page.ok->size());
      const QRect shown(page.page->mapTo(pop, QPoint(0, 0)), page.page->size());
      // Shared edges count as inside, so a button ending on the page's last pixel row passes and
      // one row further fails.
      EXPECT_TRUE(shown.contains(ok)) << "OK button " << ok.top() << "-" << ok.bottom() << ", page "
                                      << shown.top() << "-" << shown.bottom();
      EXPECT_TRUE(card->geometry().contains(shown));
    }
    pop->SlotOnCloseWindow();
    // processEvents may leave deleteLater requests waiting; delivering them here removes a pop-up
    // queued for deletion before the next engine opens its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The factory outlives the test unless it is cleared, and later tests would then get panels with
  // fake detectors.
  SetDeviceSettingPanelFactory(nullptr);
}
