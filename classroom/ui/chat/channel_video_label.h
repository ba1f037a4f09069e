#pragma once

#include <QLabel>
#include <QtGlobal>
#include <cstdint>
#include <memory>

class VideoViewRegistration;

// A label the chat channel renders a camera into: it is a native window kept in
// the video view registry under its window id, and it shows each frame the
// channel posts to it, filled and cut to its shape.
class ChannelVideoLabel : public QLabel {
  Q_OBJECT

public:
  explicit ChannelVideoLabel(QWidget* parent = nullptr);
  ~ChannelVideoLabel() override;

  int64_t VideoWinId();

protected:
  bool event(QEvent* event) override;

private:
  std::unique_ptr<VideoViewRegistration> registration_;
};
