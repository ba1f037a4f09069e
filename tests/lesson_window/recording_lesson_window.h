/*
 * Stands in for the lesson window where a test only needs to know which operations were asked for
 * and in what order. Calls arrive through the interface and are appended to one list, which the
 * test reads directly. Most have no other effect, and their arguments are not kept.
 */
#pragma once

#include <QPoint>
#include <string>
#include <vector>

#include "foundation/window_class_names.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "ui_kit/base_window.h"

// A registered lesson window that records, by name, each operation the bars
// and dialogs ask of it. Create() makes GetClassOnlineWindow find it.
class RecordingLessonWindow : public BaseWindow, public ClassOnlineWindowInterface {
public:
  // The class name and the window id are the same constant, so only one such window is meant to
  // exist at a time.
  std::u16string GetWindowClassName() const override {
    return window_class_names::kClassOnlineWindow;
  }
  std::u16string GetWindowId() const override { return window_class_names::kClassOnlineWindow; }
  // Left empty because the recorder has no contents to build.
  void InitWindow() override {}

  QWidget* GetWindowWidget() override { return this; }
  quintptr GetWindowHandle() const override { return 0; }
  uint64_t GetCourseId() const override { return course_id; }
  int GetPeerClientVersion() const override { return 9; }
  void MinimiseForCapture() override { calls.push_back("MinimiseForCapture"); }
  void RestoreAfterCapture() override { calls.push_back("RestoreAfterCapture"); }
  void ShowPhoneScan(const QPoint&) override { calls.push_back("ShowPhoneScan"); }
  void ShowSettingMenu(int, int) override { calls.push_back("ShowSettingMenu"); }
  void ShowVolumePopup(const QPoint&, int) override { calls.push_back("ShowVolumePopup"); }
  void ShowModifyPrice() override { calls.push_back("ShowModifyPrice"); }
  void OnPriceModified(const std::string&) override { calls.push_back("OnPriceModified"); }
  void SetVolume(int, int) override { calls.push_back("SetVolume"); }
  void SetSpeakerVolume(int) override { calls.push_back("SetSpeakerVolume"); }
  void SetMicVolume(int) override { calls.push_back("SetMicVolume"); }
  void OnClickStart() override { calls.push_back("OnClickStart"); }
  void ClickStart() override { calls.push_back("ClickStart"); }
  void ShowCloseConfirm() override { calls.push_back("ShowCloseConfirm"); }
  void StartDefaultCamera() override { calls.push_back("StartDefaultCamera"); }
  void StopCamera() override { calls.push_back("StopCamera"); }
  // Unlike the others, this one also acts: it switches the real window state, so callers that look
  // at isMaximized() afterwards see the change.
  void ToggleMaximized() override {
    calls.push_back("ToggleMaximized");
    isMaximized() ? showNormal() : showMaximized();
  }

  // Returned by GetCourseId(); a test sets it before the code under test asks.
  uint64_t course_id = 0;
  std::vector<std::string> calls;
};
