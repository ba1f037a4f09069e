#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class USlider;

// The player's control bar: previous, play or pause, next, the position slider
// and the current and total time. It reports clicks; the player sets its state.
class VideoControlFormEx : public QWidget {
  Q_OBJECT

public:
  enum class Action { kPlay, kPause, kNext, kPrevious };
  using ActionCallback = std::function<void(Action action)>;
  using SeekCallback = std::function<void(int seconds)>;

  VideoControlFormEx(ActionCallback action, SeekCallback seek, QWidget* parent);

  // "hh :  mm :  ss"; hours have no upper bound.
  static QString FormatTime(int64_t seconds);

  void SetCurrentTime(int64_t seconds);
  void SetTotalTime(int64_t seconds);
  void SetPlaying();
  void SetPaused();
  void SetSliderValue(int value);
  void SetSliderMaximum(int maximum);
  void SetSliderEnabled(bool enabled);
  void SetPlayEnabled(bool enabled);
  void SetPreviousEnabled(bool enabled);
  void SetNextEnabled(bool enabled);
  bool IsFollowingPlayback() const { return following_; }
  void Reset();

public slots:
  void SlotDealPlaySignals();
  void SlotSliderValueChanged(int value);
  void SlotSliderIsPressed();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPushButton* btn_pre_;
  QPushButton* btn_play_;
  QPushButton* btn_next_;
  QLabel* lb_begin_;
  QLabel* lb_end_;
  USlider* slider_;
  bool playing_ = false;
  bool following_ = true;
  ActionCallback action_;
  SeekCallback seek_;
};
