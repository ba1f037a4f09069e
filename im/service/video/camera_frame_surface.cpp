/*
 * Offers the camera the converter's pixel formats and passes each presented frame to the sink
 * within the same call.
 */
#include "im/service/video/camera_frame_surface.h"

#include <QVideoSurfaceFormat>

#include "im/service/video/camera_frame_converter.h"

namespace nim_comp {

QList<QVideoFrame::PixelFormat> CameraFrameSurface::supportedPixelFormats(
    QAbstractVideoBuffer::HandleType type) const {
  // Only frames in ordinary memory are accepted, not those behind a handle such as a texture.
  if (type != QAbstractVideoBuffer::NoHandle) {
    return {};
  }
  return CameraFrameConverter::Formats();
}

bool CameraFrameSurface::present(const QVideoFrame& frame) {
  sink_(frame, surfaceFormat().scanLineDirection() == QVideoSurfaceFormat::BottomToTop);
  return true;
}

}  // namespace nim_comp
