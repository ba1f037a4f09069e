#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "lesson/board/ui/class_video_control_form_ex.h"
#include "lesson/board/ui/video_view_form_ex.h"
#include "platform/nbase/weak_callback.h"

// The player of a lesson's video boards: the native view above its control bar. It
// turns the teacher's clicks and the view's events into play, pause and seek, and
// tells its owner every change of play state and position, so the other side can
// follow. A one-second tick refreshes the times and the slider while it plays.
class ClassVideoFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  using TotalTimeCallback = std::function<void(const std::string& total)>;
  using PositionCallback = std::function<void(int64_t position_ms)>;
  using PlayStateCallback = std::function<void(bool playing, int64_t position_ms)>;

  ClassVideoFormEx(bool enabled, QWidget* parent);
  ~ClassVideoFormEx() override;

  // "hh:mm:ss", the form the total-time callback gets.
  static std::string FormatTotalTime(int64_t seconds);

  void SetVideoSize(int width, int height);
  void SetViewVisible(bool visible);
  void SetVideo(const std::string& path, int64_t start_ms);
  void PlayFrom(int64_t position_ms);
  // -1 pauses a playing video.
  void SeekVideo(int64_t position_ms);
  void ResetVideo();
  void CloseVideo();
  void SetTotalTimeCallback(TotalTimeCallback callback);
  void SetPositionCallback(PositionCallback callback);
  void SetPlayStateCallback(PlayStateCallback callback);

  VideoViewFormEx* View() const { return view_; }
  ClassVideoControlFormEx* ControlBar() const { return control_; }

signals:
  void SignalRefreshTimeLabel();
  void SignalSliderEnabledValid();

public slots:
  void SlotPlay();
  void SlotPause();
  void SlotRefreshTimeLabel();
  void SlotSliderEnableValid();
  void SlotDelayOpen();

private:
  void OnPlayButton(PlayButton button);
  void OnSeekSecond(int seconds);
  void SeekToSecond(int seconds);
  void OnViewEvent(StateOfPlay state);
  void StartRefreshTimer();
  void ReportPlayState(int64_t position_ms);
  void OpenStoredVideo();

  VideoViewFormEx* view_ = nullptr;
  ClassVideoControlFormEx* control_ = nullptr;
  int64_t current_position_ = 0;
  nbase::WeakCallbackFlag refresh_flag_;
  TotalTimeCallback total_time_callback_;
  PositionCallback position_callback_;
  PlayStateCallback play_state_callback_;
  std::string path_;
  int start_position_ = 0;
};
