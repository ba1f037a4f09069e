#pragma once

#include <QLabel>
#include <QtGlobal>
#include <memory>

class VideoViewRegistration;

// A label the chat channel draws a student's camera into: a native window
// listed in the video view table under its id, filled with each frame the
// channel posts to it.
class RemoteVideoLabel : public QLabel {
  Q_OBJECT

public:
  explicit RemoteVideoLabel(QWidget* parent = nullptr);
  ~RemoteVideoLabel() override;

  // The native window id, as the chat channels take it.
  int GetVideoWinId();

protected:
  bool event(QEvent* event) override;

private:
  std::unique_ptr<VideoViewRegistration> registration_;
};
