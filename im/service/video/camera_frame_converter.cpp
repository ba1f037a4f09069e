/*
 * Converts a Qt video frame to packed I420 by picking the libyuv routine for its pixel format.
 * ToI420 checks size and format, maps the frame, gathers its plane pointers and strides, and has
 * Convert write Y, U and V one after another into a single string. Formats() is also the entry
 * check, so a format added there needs a case in Convert and, with more than one plane, in
 * PlanesOf.
 */
#include "im/service/video/camera_frame_converter.h"

#include <libyuv/convert.h>
#include <libyuv/planar_functions.h>

namespace nim_comp {

namespace {

struct Source {
  const uint8_t* planes[3];
  int strides[3];
};

struct Target {
  uint8_t* y;
  uint8_t* u;
  uint8_t* v;
  int width;
  int height;  // negative: the source's rows run bottom to top
};

int Convert(QVideoFrame::PixelFormat format, const Source& in, const Target& out) {
  const int w = out.width;
  const int h = out.height;
  // Exact, because ToI420 passes an even width. A negative h goes on to libyuv as it is, which
  // then flips the picture upright.
  const int half = w / 2;
  switch (format) {
    // Qt's 32-bit pixels lie in memory as B, G, R, A on little-endian machines, the layout libyuv
    // calls ARGB.
    case QVideoFrame::Format_ARGB32:
    case QVideoFrame::Format_ARGB32_Premultiplied:
    case QVideoFrame::Format_RGB32:
      return libyuv::ARGBToI420(in.planes[0], in.strides[0], out.y, w, out.u, half, out.v, half, w,
                                h);
    case QVideoFrame::Format_YUYV:
      return libyuv::YUY2ToI420(in.planes[0], in.strides[0], out.y, w, out.u, half, out.v, half, w,
                                h);
    case QVideoFrame::Format_UYVY:
      return libyuv::UYVYToI420(in.planes[0], in.strides[0], out.y, w, out.u, half, out.v, half, w,
                                h);
    case QVideoFrame::Format_NV12:
      return libyuv::NV12ToI420(in.planes[0], in.strides[0], in.planes[1], in.strides[1], out.y, w,
                                out.u, half, out.v, half, w, h);
    case QVideoFrame::Format_NV21:
      return libyuv::NV21ToI420(in.planes[0], in.strides[0], in.planes[1], in.strides[1], out.y, w,
                                out.u, half, out.v, half, w, h);
    case QVideoFrame::Format_YUV420P:
      return libyuv::I420Copy(in.planes[0], in.strides[0], in.planes[1], in.strides[1],
                              in.planes[2], in.strides[2], out.y, w, out.u, half, out.v, half, w,
                              h);
    // YV12 stores V before U, so planes 2 and 1 change places to give I420 order.
    case QVideoFrame::Format_YV12:
      return libyuv::I420Copy(in.planes[0], in.strides[0], in.planes[2], in.strides[2],
                              in.planes[1], in.strides[1], out.y, w, out.u, half, out.v, half, w,
                              h);
    default:
      return -1;
  }
}

int PlanesOf(QVideoFrame::PixelFormat format) {
  switch (format) {
    case QVideoFrame::Format_NV12:
    case QVideoFrame::Format_NV21:
      return 2;
    case QVideoFrame::Format_YUV420P:
    case QVideoFrame::Format_YV12:
      return 3;
    default:
      return 1;
  }
}

}  // namespace

QList<QVideoFrame::PixelFormat> CameraFrameConverter::Formats() {
  return {QVideoFrame::Format_YUV420P,
          QVideoFrame::Format_YV12,
          QVideoFrame::Format_NV12,
          QVideoFrame::Format_NV21,
          QVideoFrame::Format_YUYV,
          QVideoFrame::Format_UYVY,
          QVideoFrame::Format_RGB32,
          QVideoFrame::Format_ARGB32,
          QVideoFrame::Format_ARGB32_Premultiplied};
}

bool CameraFrameConverter::ToI420(QVideoFrame frame, bool bottom_up, I420* out) {
  const QVideoFrame::PixelFormat format = frame.pixelFormat();
  // Clearing the lowest bit rounds down to even: 641 becomes 640, and 1 becomes 0, which is
  // refused below.
  const int width = frame.width() & ~1;
  const int height = frame.height() & ~1;
  // Mapping comes last in the chain, so the early return never leaves a mapped frame behind.
  if (width <= 0 || height <= 0 || !Formats().contains(format) ||
      !frame.map(QAbstractVideoBuffer::ReadOnly)) {
    return false;
  }
  Source in{};
  const int planes = PlanesOf(format);
  bool readable = frame.planeCount() >= planes;
  for (int plane = 0; readable && plane < planes; ++plane) {
    in.planes[plane] = frame.bits(plane);
    in.strides[plane] = frame.bytesPerLine(plane);
    readable = in.planes[plane] != nullptr;
  }
  out->width = width;
  out->height = height;
  // For 640 x 480 this is 460800 bytes, with U at 307200 and V at 384000.
  out->data.assign(static_cast<size_t>(width) * height * 3 / 2, '\0');
  auto* y = reinterpret_cast<uint8_t*>(&out->data[0]);
  uint8_t* u = y + width * height;
  const Target target{y, u, u + (width / 2) * (height / 2), width, bottom_up ? -height : height};
  // An unreadable plane skips Convert, and the frame is still unmapped below. On failure out
  // already has its size and zeroed data, so use it only when the result is true.
  const bool converted = readable && Convert(format, in, target) == 0;
  frame.unmap();
  return converted;
}

}  // namespace nim_comp
