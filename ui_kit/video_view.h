#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

// The native video view the player window draws into. The courseware boards
// provide it (the UI kit sits below them) by setting the factory at start-up.
class VideoView : public QWidget {
  Q_OBJECT

public:
  // What the view reports to its callback; the numbers are the boards' own.
  enum class Event { kOpened = 0, kOpenFailed = 1, kEnded = 2, kSnapshot = 3 };
  using EventCallback = std::function<void(Event event)>;

  explicit VideoView(QWidget* parent) : QWidget(parent) {}

  virtual void Open(const std::string& path, int64_t start_ms) = 0;
  virtual void Close() = 0;
  virtual bool IsOpened() const = 0;
  virtual bool IsPlaying() const = 0;
  virtual int64_t GetDuration() const = 0;
  virtual int64_t GetPosition() const = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual bool Seek(int64_t target_ms) = 0;
  virtual void SetViewSize(int width, int height) = 0;
  virtual void SetStyleName(const QString& name) = 0;
};

using VideoViewFactory =
    std::function<VideoView*(VideoView::EventCallback callback, QWidget* parent)>;

void SetVideoViewFactory(VideoViewFactory factory);
// Without a factory the view opens nothing and reports every open as failed.
VideoView* CreateVideoView(VideoView::EventCallback callback, QWidget* parent);
