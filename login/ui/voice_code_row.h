#pragma once

#include <QWidget>

#include "login/ui/seconds_count_down.h"

class QLabel;
class QPushButton;

// "No code for a long time? Receive it by voice call": the voice-code button
// of the sign-in pages, replaced by its own count-down once a call was asked for.
class VoiceCodeRow : public QWidget {
  Q_OBJECT

public:
  explicit VoiceCodeRow(QWidget* parent);

  // A running count-down is not restarted.
  void StartCountDown();
  void Reset();
  bool IsCounting() const { return count_down_.IsRunning(); }

  QPushButton* VoiceButton() const { return voice_button_; }
  QLabel* CountDownLabel() const { return count_down_label_; }

signals:
  void SignalGetVoiceCode();

private:
  QLabel* count_down_label_ = nullptr;
  QPushButton* voice_button_ = nullptr;
  SecondsCountDown count_down_;
};
