/*
 * Declares the tab panel that owns one detector and the test pages shown over it. Pages are
 * reached by tab number, which serves as stack index and button id alike; the owner begins the
 * detector, picks or restarts a tab, and calls StopAll at the end.
 */
#pragma once

#include <memory>

#include "platform/nbase/weak_callback.h"
#include "settings/ui/device_setting_panel.h"

class AgoraMicroSettingFormEx;
class AudioSettingFormEx;
class BaseDeviceDetect;
class NimMicroSettingFormEx;
class QButtonGroup;
class QFrame;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class VideoSettingFormEx;
class WhiteBoardSettingFormEx;

// The tabbed device tests over one detector: microphone, speaker, camera and
// pen. Only the shown tab runs its test; the owner starts the first one.
class MainDeviceSettingFormEx : public DeviceSettingPanel, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // These values index the style table, the button group and the page stack, so they must run from
  // 0 without gaps.
  enum Tab { kTabMicro = 0, kTabAudio = 1, kTabVideo = 2, kTabPen = 3 };

  // The detector of the engine code.
  MainDeviceSettingFormEx(QWidget* parent, int mode, int engine);
  // Over a detector made elsewhere (null: none).
  MainDeviceSettingFormEx(QWidget* parent, int mode, int engine,
                          std::unique_ptr<BaseDeviceDetect> detector);
  ~MainDeviceSettingFormEx() override;

  BaseDeviceDetect* GetDetector() override { return detector_.get(); }
  void SetPopupLook(bool popup) override;
  void RestartCurrentTab() override;
  void StopAll() override;

  void BeginDetect();
  void ResetTabs();
  void SwitchTab(int index);
  // -1 stops the tab the stack shows.
  void StopTab(int index);

  int CurrentTab() const { return current_tab_; }
  // Null for a number no button has.
  QPushButton* TabButton(int index) const;
  AgoraMicroSettingFormEx* AgoraMicroPage() const { return agora_micro_; }
  NimMicroSettingFormEx* NimMicroPage() const { return nim_micro_; }
  AudioSettingFormEx* AudioPage() const { return audio_; }
  VideoSettingFormEx* VideoPage() const { return video_; }
  WhiteBoardSettingFormEx* PenPage() const { return pen_; }
  QStackedLayout* Pages() const { return stack_; }

public slots:
  void SlotChangeButtonStyle();

private:
  void BuildForm();
  void BuildPages();
  void StartTab(int index);
  void StopDevicePages();
  void SetPagesOkAndServiceHidden(bool hide);

  int engine_;
  int mode_;
  // Owned here; pages get the bare pointer, so the destructor deletes them before this member
  // goes.
  std::unique_ptr<BaseDeviceDetect> detector_;
  QFrame* fr_main_ = nullptr;
  QVBoxLayout* frame_layout_ = nullptr;
  QVBoxLayout* layout_devices_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  QButtonGroup* tab_buttons_ = nullptr;
  // Either this or nim_micro_ is set, never both, depending on the engine code.
  AgoraMicroSettingFormEx* agora_micro_ = nullptr;
  AudioSettingFormEx* audio_ = nullptr;
  VideoSettingFormEx* video_ = nullptr;
  NimMicroSettingFormEx* nim_micro_ = nullptr;
  WhiteBoardSettingFormEx* pen_ = nullptr;
  // The tab left by the latest SwitchTab; equal to current_tab_ at first and after the same tab is
  // chosen twice.
  int previous_tab_ = 0;
  int current_tab_ = 0;
};
