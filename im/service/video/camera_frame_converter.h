#pragma once

#include <QList>
#include <QVideoFrame>
#include <string>

namespace nim_comp {

// Turns a camera's frame into the I420 the IM SDK takes. Odd sizes lose their
// last column or row, since I420 halves both for its colour planes.
class CameraFrameConverter {
public:
  struct I420 {
    std::string data;
    int width = 0;
    int height = 0;
  };

  // The formats ToI420 knows, best first.
  static QList<QVideoFrame::PixelFormat> Formats();
  // False when the format is not known or the frame cannot be read. bottom_up: the
  // frame's rows run from the bottom of the picture (some cameras give RGB so).
  static bool ToI420(QVideoFrame frame, bool bottom_up, I420* out);
};

}  // namespace nim_comp
