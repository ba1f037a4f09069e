/*
 * Registers itself as the lesson window while it exists, so code that looks the window up reaches
 * it, and stores the arguments of four operations for the test to compare.
 */
#pragma once

#include <QPoint>
#include <string>
#include <utility>
#include <vector>

#include "recording_lesson_window.h"

// The registered lesson window, keeping also the arguments of the pop-up,
// price and volume operations.
class FakeLessonWindow : public RecordingLessonWindow {
public:
  FakeLessonWindow() {
    // The test owns the object, so closing must not delete it; otherwise its owner would delete it
    // again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    Create();
  }
  ~FakeLessonWindow() override { UnregisterWindow(); }

  void ShowPhoneScan(const QPoint& point) override { phone_scans.push_back(point); }
  void ShowSettingMenu(int x, int y) override { setting_menus.emplace_back(x, y); }
  void OnPriceModified(const std::string& price) override { prices.push_back(price); }
  void SetVolume(int target, int percent) override { volumes.emplace_back(target, percent); }

  std::vector<QPoint> phone_scans;
  std::vector<QPoint> setting_menus;
  std::vector<std::string> prices;
  std::vector<std::pair<int, int>> volumes;
};
