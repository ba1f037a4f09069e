#pragma once

#include <functional>
#include <string>

#include "ui_kit/base_window.h"

class DeviceSettingPanel;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The lesson's device check: the device settings panel in its pop-up look,
// with a detector for the lesson's engine. One exists at a time.
class DeviceDetectPopFormEx : public BaseWindow {
  Q_OBJECT

public:
  static constexpr char16_t kWindowName[] = u"DeviceDetectPopFormEx";

  DeviceDetectPopFormEx(int mode, int engine, std::function<void()> closed,
                        QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override { return kWindowName; }
  std::u16string GetWindowId() const override { return kWindowName; }
  void InitWindow() override;

  DeviceSettingPanel* GetPanel() const { return panel_; }
  int GetEngine() const { return engine_; }
  int GetMode() const { return mode_; }

public slots:
  // Stops the tests, ends the detector, tells the opener and closes.
  void SlotOnCloseWindow();

private:
  void BuildForm();

  int mode_;
  int engine_;
  std::function<void()> closed_;
  bool closing_ = false;
  QLabel* lb_title_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QVBoxLayout* layout_detect_ = nullptr;
  DeviceSettingPanel* panel_ = nullptr;
};

// Opens the pop-up, or brings the open one forward (dropping closed).
void ShowDeviceDetectPopForm(int mode, int engine, std::function<void()> closed,
                             QWidget* parent = nullptr);
// The open pop-up, or null.
DeviceDetectPopFormEx* GetDeviceDetectPopForm();
