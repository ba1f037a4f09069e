#pragma once

#include <QAbstractVideoSurface>
#include <functional>

namespace nim_comp {

// Where a QCamera draws: every frame in a format the converter knows goes to the sink.
class CameraFrameSurface : public QAbstractVideoSurface {
public:
  // bottom_up: the frame's rows run from the bottom of the picture.
  using Sink = std::function<void(const QVideoFrame& frame, bool bottom_up)>;

  explicit CameraFrameSurface(Sink sink) : sink_(std::move(sink)) {}

  QList<QVideoFrame::PixelFormat> supportedPixelFormats(
      QAbstractVideoBuffer::HandleType type) const override;
  bool present(const QVideoFrame& frame) override;

private:
  Sink sink_;
};

}  // namespace nim_comp
