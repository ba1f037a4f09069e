#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class USlider;

// What the bar's button asks for.
enum class PlayButton { kPlay = 0, kPause = 1 };

// The classroom video's control bar: play or pause, the current and total time
// and the position slider. It reports clicks and slider releases; its owner sets
// its state.
class ClassVideoControlFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kHeight = 76;

  using PlayCallback = std::function<void(PlayButton button)>;
  using SeekCallback = std::function<void(int seconds)>;

  ClassVideoControlFormEx(PlayCallback play, SeekCallback seek, QWidget* parent);

  // "hh : mm : ss"
  static QString FormatTime(int64_t seconds);

  void ShowPlayButton();
  void ShowPauseButton();
  void SetBeginTime(int64_t seconds);
  void SetEndTime(int64_t seconds);
  void SetPlayEnabled(bool enabled);
  void SetSliderEnabled(bool enabled);
  void SetSliderValue(int value);
  void SetSliderMaximum(int maximum);
  bool IsSliderReleased() const { return slider_released_; }

public slots:
  void SlotDealPlaySignals();
  void SlotSliderIsPressed();
  void SlotSliderValueChanged(int value);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPushButton* btn_play_;
  QLabel* lb_begin_;
  QLabel* lb_end_;
  USlider* slider_;
  int button_state_ = 0;
  PlayCallback play_;
  SeekCallback seek_;
  bool slider_released_ = true;
};
