#pragma once

#include <QPoint>
#include <QtGlobal>
#include <cstdint>
#include <string>

class QWidget;

// What the lesson window's bars, menus and dialogs may ask of the open lesson
// window. The window implements it; the bars find it with
// GetClassOnlineWindow and do nothing when there is none, so each bar can be
// built and tested without the window.
class ClassOnlineWindowInterface {
public:
  virtual ~ClassOnlineWindowInterface() = default;

  // The window itself, for placing pop-ups and toasts over it.
  virtual QWidget* GetWindowWidget() = 0;
  // The native window id (the digital pen binds to it).
  virtual quintptr GetWindowHandle() const = 0;
  // 0 until the student has confirmed the start.
  virtual uint64_t GetCourseId() const = 0;
  // The student's client version: 9 until the student's exchange-data command
  // reports another.
  virtual int GetPeerClientVersion() const = 0;

  // Screen capture: the window leaves the screen, and comes back (shown
  // normal, raised and activated) when the capture ends either way.
  virtual void MinimiseForCapture() = 0;
  virtual void RestoreAfterCapture() = 0;

  // Pop-ups placed beside a point in window coordinates.
  virtual void ShowPhoneScan(const QPoint& point) = 0;
  virtual void ShowSettingMenu(int x, int y) = 0;
  // target 0 speaker, 1 microphone.
  virtual void ShowVolumePopup(const QPoint& point, int target) = 0;

  // The price dialog and its successful change (a price text).
  virtual void ShowModifyPrice() = 0;
  virtual void OnPriceModified(const std::string& price) = 0;

  // Channel volumes in percent (0-100) of the lesson's chat channel; target 1
  // is the microphone. Nothing happens without a chat channel.
  virtual void SetVolume(int target, int percent) = 0;
  virtual void SetSpeakerVolume(int percent) = 0;
  virtual void SetMicVolume(int percent) = 0;

  // The end-lesson question; its OK ends the lesson. Nothing once closing.
  virtual void ShowCloseConfirm() = 0;
  // Maximised <-> the normal 1034 x 612 centred on the desktop.
  virtual void ToggleMaximized() = 0;
  // The right bar's start button: one start request at a time.
  virtual void OnClickStart() = 0;
  // The not-started overlay's start: goes through the right bar's button.
  virtual void ClickStart() = 0;
  // The teacher's camera into the right bar's own-video view, and off.
  virtual void StartDefaultCamera() = 0;
  virtual void StopCamera() = 0;
};

// The open one-to-one lesson window, or null.
ClassOnlineWindowInterface* GetClassOnlineWindow();

