#pragma once

#include <functional>

#include "lesson/board/ui/lesson_pop_up_menu.h"
#include "platform/nbase/weak_callback.h"

class QSlider;
class QToolButton;

// What the settings menu reports to its owner.
enum SettingMenuAction {
  kSettingSpeakerVolume = 1,
  kSettingMicVolume = 2,
  kSettingDeviceDetect = 3,
};

// The pop-up of the lesson tool bar's settings button: speaker and microphone
// volume sliders and the device check. It only reports; its owner applies.
class ClassSettingMenuForm : public LessonPopUpMenu, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // The volumes reported with actions 1 and 2 are percent; action 3 carries 0.
  using MenuCallback = std::function<void(int action, int value)>;

  static constexpr int kWidth = 112;
  static constexpr int kHeight = 116;

  // Volumes in percent.
  ClassSettingMenuForm(int speaker_volume, int mic_volume, QWidget* parent);

  void SetMenuCallback(MenuCallback callback);

  QSlider* SpeakerSlider() const { return speaker_slider_; }
  QSlider* MicSlider() const { return mic_slider_; }
  QToolButton* DetectButton() const { return detect_button_; }

public slots:
  void SlotSetaAudioVolume(int position);
  void SlotSetaMicVolume(int position);
  void SlotOpenDetectForm();

private:
  void Report(int action, int value);

  QToolButton* detect_button_ = nullptr;
  QSlider* speaker_slider_ = nullptr;
  QSlider* mic_slider_ = nullptr;
  MenuCallback menu_callback_;
};
