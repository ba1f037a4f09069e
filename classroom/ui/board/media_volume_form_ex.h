#pragma once

#include <QWidget>
#include <functional>

#include "platform/nbase/weak_callback.h"

class QSlider;

// A small pop-up with one slider for the class's microphone (kind 0) or
// speaker (kind 1) volume, 0 to 255, passed on unchanged while it moves.
class MediaVolumeFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  enum Kind : int { kMicrophone = 0, kSpeaker = 1 };
  // Sets the volume of a kind; false when no group-class window is open.
  using VolumeSetter = std::function<bool(int kind, int volume)>;

  // An empty setter takes the open group-class window's chat channel.
  MediaVolumeFormEx(int kind, QWidget* parent, VolumeSetter setter = {});

  int MicValue() const { return mic_value_; }
  int SpeakerValue() const { return speaker_value_; }
  QSlider* Slider() const { return slider_; }

public slots:
  void SlotSetVolume(int volume);

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  int kind_;
  int mic_value_ = 255;
  int speaker_value_ = 255;
  VolumeSetter setter_;
  QSlider* slider_ = nullptr;
};
