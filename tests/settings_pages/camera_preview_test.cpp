/*
 * Follows a camera picture from the Agora engine to the settings page. The fixture brings up the
 * engine on a test driver with one virtual camera; the test opens the preview from the page, waits
 * for a frame in its label, and then checks that stopping the page removes both the window and its
 * entry in the view registry.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "foundation/global_setting.h"
#include "platform/agora_rtc/agora_rtc_test_driver.h"
#include "platform/video_views/video_view_registry.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "settings/agora_device_detect.h"
#include "settings/ui/video_detect_form.h"
#include "settings/ui/video_setting_form_ex.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/wait_until.h"

namespace {

class CameraPreviewTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The engine is process-wide, so each test starts by dropping the one left over. The driver is
    // reset after the new engine is up and before the camera is added, since a later reset could
    // clear the device list.
    Manager().ResetEngine(AgoraDeviceManager::kModeNone);
    AGVchatManager::GetInstance().InitEngine(u"/tmp/vexa-settings-pages-test/AgoraSDK.log");
    Manager().SetAppId("dev-app");
    AgoraRtcTestDriver::Reset();
    AgoraRtcTestDriver::SetDevices(agora::rtc::DeviceKind::kCamera, {{"Virtual camera", "cam-1"}});
    GlobalSetting::GetInstance()->SetString("agora_camera_path", "");
  }
  void TearDown() override {
    Manager().ResetEngine(AgoraDeviceManager::kModeNone);
    AgoraRtcTestDriver::Reset();
  }

  static AgoraDeviceManager& Manager() { return AgoraDeviceManager::GetInstance(); }
};

}  // namespace

// The Agora engine draws its test pattern into the preview's registered picture.
TEST_F(CameraPreviewTest, TheEnginesPictureShowsInThePreviewWindow) {
  AgoraDeviceDetect detector(kDetectSettingsPage);
  detector.BeginDetect();
  VideoSettingFormEx page(&detector, kDetectAgora, nullptr);
  page.StartTest();
  page.DetectButton()->click();
  VideoDetectForm* preview = page.Preview();
  ASSERT_NE(preview, nullptr);
  // The registry is keyed by the label's native window id, which is how the engine finds the
  // picture to draw into.
  EXPECT_NE(VideoViewRegistry::Find(preview->CameraLabel()->internalWinId()), nullptr);
  // Frames arrive some time after the click, so the test waits for the first one instead of
  // checking at once.
  ASSERT_TRUE(WaitUntil([preview] {
    return !preview->CameraLabel()->pixmap(Qt::ReturnByValue).isNull();
  }));
  const QSize shown = preview->CameraLabel()->pixmap(Qt::ReturnByValue).size();
  EXPECT_LE(shown.width(), preview->CameraLabel()->width());
  EXPECT_LE(shown.height(), preview->CameraLabel()->height());

  // The id is kept now because the label no longer exists when the registry is checked after the
  // stop.
  const quintptr view = preview->CameraLabel()->internalWinId();
  page.StopTest();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(page.Preview(), nullptr);
  EXPECT_EQ(VideoViewRegistry::Find(view), nullptr);
  detector.EndDetect();
}
