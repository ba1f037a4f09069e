#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/nbase/weak_callback.h"
#include "ui_kit/video_view.h"

class VideoViewRegistration;

// The events the view reports: 0 opened, 1 open failed, 2 ended, 3 snapshot.
using StateOfPlay = VideoView::Event;

// A native child window in which the video-player library plays one courseware
// video. Opening and closing the player run on the "More Task Helper" thread, 200
// ms after the request; the library's notifications come back to the window on the
// GUI thread. The view reopens a video after its end, keeps seeks inside the video
// and resumes playback one second after a seek.
class VideoViewFormEx : public VideoView, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // Paths of this many bytes or more do not fit the library's buffer.
  static constexpr size_t kMaxPathBytes = 260;

  VideoViewFormEx(EventCallback callback, QWidget* parent);
  ~VideoViewFormEx() override;

  void Open(const std::string& path, int64_t start_ms) override;
  void Close() override;
  bool IsOpened() const override;
  bool IsPlaying() const override;
  int64_t GetDuration() const override;
  int64_t GetPosition() const override;
  int64_t GetOpenPosition() const { return open_position_; }
  void Play() override;
  void Pause() override;
  bool Seek(int64_t target_ms) override;
  void SetViewSize(int width, int height) override;
  void SetStyleName(const QString& name) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

private:
  struct Shared;

  void ScheduleOpen();
  void FitOutput();
  void OnNotify(uint32_t code);
  void OnOpened();
  void OnFailed();
  void OnEnded();
  void Report(StateOfPlay state);

  // Everything task thread 4 touches, behind one lock.
  std::shared_ptr<Shared> shared_;
  EventCallback callback_;
  int64_t start_position_ = 0;
  int64_t open_position_ = -1;
  std::unique_ptr<VideoViewRegistration> registration_;
};
