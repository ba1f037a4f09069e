#pragma once

#include <QPoint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/window_class_names.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "ui_kit/base_window.h"

// Stands in for the open lesson window: registered while it lives, it records
// what the bars and dialogs ask of it.
class FakeLessonWindow : public BaseWindow, public ClassOnlineWindowInterface {
public:
  FakeLessonWindow() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    Create();
  }
  ~FakeLessonWindow() override { UnregisterWindow(); }

  std::u16string GetWindowClassName() const override {
    return window_class_names::kClassOnlineWindow;
  }
  std::u16string GetWindowId() const override { return window_class_names::kClassOnlineWindow; }
  void InitWindow() override {}

  QWidget* GetWindowWidget() override { return this; }
  quintptr GetWindowHandle() const override { return 0; }
  uint64_t GetCourseId() const override { return 0; }
  int GetPeerClientVersion() const override { return 9; }
  void MinimiseForCapture() override {}
  void RestoreAfterCapture() override {}
  void ShowPhoneScan(const QPoint& point) override { phone_scans.push_back(point); }
  void ShowSettingMenu(int x, int y) override { setting_menus.emplace_back(x, y); }
  void ShowVolumePopup(const QPoint&, int) override {}
  void ShowModifyPrice() override {}
  void OnPriceModified(const std::string& price) override { prices.push_back(price); }
  void SetVolume(int target, int percent) override { volumes.emplace_back(target, percent); }
  void SetSpeakerVolume(int percent) override { volumes.emplace_back(0, percent); }
  void SetMicVolume(int percent) override { volumes.emplace_back(1, percent); }

  std::vector<QPoint> phone_scans;
  std::vector<QPoint> setting_menus;
  std::vector<std::string> prices;
  std::vector<std::pair<int, int>> volumes;
};
