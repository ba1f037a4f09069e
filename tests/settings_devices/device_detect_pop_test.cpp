/*
 * Opens and closes the device detection pop-up with a fake settings panel and checks what happens
 * in which order. The fixture installs a panel factory, so opening the pop-up creates a FakePanel
 * that writes its own requests and its detector's calls into one shared log. Tests compare that
 * log and count how often the opener's callback runs. Closing is followed by Settle, which carries
 * out deferred deletes before the next pop-up or the end of the test.
 */
#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_device_detect.h"
#include "lesson/window/lesson_window_ports.h"
#include "settings/settings_start_up.h"
#include "settings/ui/device_detect_pop_form_ex.h"
#include "settings/ui/device_setting_panel.h"

namespace {

using Calls = std::vector<std::string>;

// A panel that records what the pop-up asks of it and of its detector.
class FakePanel : public DeviceSettingPanel {
public:
  // The log belongs to the fixture, not the panel, so it can still be read after the pop-up has
  // deleted the panel.
  FakePanel(QWidget* parent, Calls* calls) : DeviceSettingPanel(parent), calls_(calls) {}

  BaseDeviceDetect* GetDetector() override { return &detector_; }
  void SetPopupLook(bool popup) override { calls_->push_back(popup ? "popup look" : "page look"); }
  void RestartCurrentTab() override {
    // The detector's earlier calls are copied first. That puts BeginDetect ahead of "restart tab"
    // in the log, as it happened.
    Take();
    calls_->push_back("restart tab");
  }
  void StopAll() override {
    // Logged before the detector is ended and drained, so a close leaves "stop all" followed by
    // "EndDetect()" at the end of the log.
    calls_->push_back("stop all");
    detector_.EndDetect();
    Take();
  }

private:
  void Take() {
    for (const std::string& call : detector_.TakeCalls()) {
      calls_->push_back(call);
    }
  }

  FakeDeviceDetect detector_;
  Calls* calls_;
};

class DeviceDetectPopTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The factory captures the fixture, so TearDown has to remove it before the fixture goes away.
    SetDeviceSettingPanelFactory([this](QWidget* parent, int mode, int engine) {
      calls_.push_back("panel " + std::to_string(mode) + " " + std::to_string(engine));
      // No delete is needed: the panel is a child widget, and Qt deletes it with its parent.
      return new FakePanel(parent, &calls_);
    });
  }
  void TearDown() override {
    if (DeviceDetectPopFormEx* form = GetDeviceDetectPopForm()) {
      // An open pop-up is closed and deleted while calls_ still exists, because closing makes the
      // panel write to it.
      form->SlotOnCloseWindow();
    }
    Settle();
    SetDeviceSettingPanelFactory(nullptr);
    GetLessonWindowPorts() = LessonWindowPorts();
  }

  // Objects given to deleteLater wait for an event loop, which these tests do not run. This
  // carries out their deletion at once.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  Calls calls_;
  int closed_ = 0;
};

TEST_F(DeviceDetectPopTest, OpeningStartsTheDetectorAndTheCurrentTab) {
  ShowDeviceDetectPopForm(1, 2, [this] { ++closed_; });
  DeviceDetectPopFormEx* form = GetDeviceDetectPopForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->size(), QSize(610, 448));
  // The detector must begin before the tab restarts, since the tab's test uses the devices it
  // brings up.
  EXPECT_EQ(calls_, (Calls{"panel 1 2", "popup look", "BeginDetect()", "restart tab"}));
  EXPECT_EQ(form->windowTitle(), QObject::tr("DEVICE_DETECT_POP_WINDOW_TITLE"));
}

TEST_F(DeviceDetectPopTest, ASecondRequestOnlyActivatesTheOpenPopUp) {
  ShowDeviceDetectPopForm(1, 1, [this] { ++closed_; });
  int second_closed = 0;
  // Mode, engine and callback of the second request are all dropped: the open pop-up keeps 1 and
  // 1, no second panel is made, and closing runs only the first callback.
  ShowDeviceDetectPopForm(2, 0, [&second_closed] { ++second_closed; });
  DeviceDetectPopFormEx* form = GetDeviceDetectPopForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetMode(), 1);
  EXPECT_EQ(form->GetEngine(), 1);
  EXPECT_EQ(calls_.front(), "panel 1 1");
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "panel 2 0"), 0);
  form->SlotOnCloseWindow();
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(second_closed, 0);
}

TEST_F(DeviceDetectPopTest, EveryWayOfClosingStopsTheTestsAndTellsTheOpenerOnce) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because none of the lambdas below captures anything.
    void (*close)(DeviceDetectPopFormEx* form);
  };
  const Case cases[] = {
      {"close button",
       [](DeviceDetectPopFormEx* form) { form->findChild<QPushButton*>("btn_close_type_1")->click(); }},
      {"a page's OK button",
       [](DeviceDetectPopFormEx* form) { emit form->GetPanel()->SignalCloseWindow(); }},
      {"the lesson closing", [](DeviceDetectPopFormEx* form) {
         // Closing twice before the deferred delete has run must still give one callback and one
         // stop.
         form->SlotOnCloseWindow();
         form->SlotOnCloseWindow();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    closed_ = 0;
    ShowDeviceDetectPopForm(1, 0, [this] { ++closed_; });
    c.close(GetDeviceDetectPopForm());
    Settle();
    EXPECT_EQ(closed_, 1);
    ASSERT_GE(calls_.size(), 2u);
    // Opening fills the front of the log, so only its last two entries are compared. The counts
    // below rule out a second stop earlier on.
    EXPECT_EQ(Calls(calls_.end() - 2, calls_.end()), (Calls{"stop all", "EndDetect()"}));
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "stop all"), 1);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "EndDetect()"), 1);
    EXPECT_EQ(GetDeviceDetectPopForm(), nullptr);
  }
  // Without a close callback closing only stops the tests.
  ShowDeviceDetectPopForm(1, 0, nullptr);
  GetDeviceDetectPopForm()->SlotOnCloseWindow();
  Settle();
  EXPECT_EQ(GetDeviceDetectPopForm(), nullptr);
}

TEST_F(DeviceDetectPopTest, TheLessonWindowsPortsOpenAndCloseThePopUp) {
  // Fills the ports through which a lesson window reaches the settings. TearDown puts empty ports
  // back.
  StartSettings();
  const LessonWindowPorts& ports = GetLessonWindowPorts();
  ASSERT_TRUE(ports.show_device_detect && ports.close_device_detect && ports.pen_manager);
  EXPECT_NE(ports.pen_manager(), nullptr);
  // Closing with no pop-up open must do nothing. The one opened next then works as usual.
  ports.close_device_detect();
  ports.show_device_detect(1, 2, [this] { ++closed_; });
  ASSERT_NE(GetDeviceDetectPopForm(), nullptr);
  EXPECT_EQ(GetDeviceDetectPopForm()->GetEngine(), 2);
  ports.close_device_detect();
  Settle();
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(GetDeviceDetectPopForm(), nullptr);
}

TEST_F(DeviceDetectPopTest, WithoutAPanelThePopUpStillOpensAndCloses) {
  // Without a factory the form has no panel, so opening and closing must both cope with a null
  // one. The opener is still told.
  SetDeviceSettingPanelFactory(nullptr);
  ShowDeviceDetectPopForm(1, 7, [this] { ++closed_; });
  ASSERT_NE(GetDeviceDetectPopForm(), nullptr);
  EXPECT_EQ(GetDeviceDetectPopForm()->GetPanel(), nullptr);
  GetDeviceDetectPopForm()->SlotOnCloseWindow();
  EXPECT_EQ(closed_, 1);
}

}  // namespace
