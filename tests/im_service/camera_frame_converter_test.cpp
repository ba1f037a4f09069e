/*
 * Feeds small hand-written camera frames to CameraFrameConverter::ToI420 and compares the result
 * byte by byte. MakeFrame copies the given bytes into a Qt frame, and Bgra and Join build the
 * pixels of the RGB cases. The table covers plane order, packed layouts, padded and bottom-up
 * rows, colour conversion and odd sizes; a second test covers the frames that must be refused.
 */
#include <gtest/gtest.h>

#include <QVideoFrame>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "im/service/video/camera_frame_converter.h"

namespace {

using nim_comp::CameraFrameConverter;

// A frame of that format whose bytes are given plane after plane, rows padded to stride.
QVideoFrame MakeFrame(QVideoFrame::PixelFormat format, int width, int height, int stride,
                      const std::vector<uint8_t>& bytes) {
  QVideoFrame frame(static_cast<int>(bytes.size()), QSize(width, height), stride, format);
  // The memory behind bits() is available only while the frame is mapped. EXPECT is used because
  // ASSERT needs a function that returns void.
  EXPECT_TRUE(frame.map(QAbstractVideoBuffer::WriteOnly));
  std::memcpy(frame.bits(), bytes.data(), bytes.size());
  frame.unmap();
  return frame;
}

// Two BGRA pixels (as Qt's 32-bit formats lie in memory) per colour.
std::vector<uint8_t> Bgra(int count, uint8_t b, uint8_t g, uint8_t r) {
  // Gives count opaque pixels of one colour, four bytes each: Bgra(4, 0, 0, 255) is 16 bytes, a
  // 2x2 block of red.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) {
    bytes.insert(bytes.end(), {b, g, r, 0xff});
  }
  return bytes;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

TEST(CameraFrameConverterTest, CameraFormatsBecomeI420) {
  // 4x2 frames: Y rows 10 20 30 40 / 50 60 70 80, U 100 110, V 200 210, unless said.
  const std::vector<uint8_t> i420 = {10, 20, 30, 40, 50, 60, 70, 80, 100, 110, 200, 210};
  // The expected bytes hold the Y plane, then U, then V, which makes width * height * 3 / 2 of
  // them: 12 for 4x2 and 6 for 2x2. The tolerance is 0 where samples are merely moved and 1 or 2
  // where RGB is calculated into YUV and may round differently.
  struct Case {
    const char* name;
    QVideoFrame::PixelFormat format;
    int width, height, stride;
    std::vector<uint8_t> bytes;
    int out_width, out_height;
    std::vector<uint8_t> expected;
    int tolerance;
    bool bottom_up = false;
  };
  // In the padded case the bytes of value 9 lie beyond the width and must not turn up in the
  // result. For bottom-up planes each plane is turned over by itself: Y 7 8 5 6 3 4 1 2 becomes 1
  // to 8, and U 101 100 becomes 100 101. The 3x3 case is black with a white last column and row,
  // so a result above 16 in Y would show that the edge had been mixed in.
  const Case cases[] = {
      {"YUV420P", QVideoFrame::Format_YUV420P, 4, 2, 4, i420, 4, 2, i420, 0},
      {"YV12 swaps the colour planes",
       QVideoFrame::Format_YV12,
       4,
       2,
       4,
       {10, 20, 30, 40, 50, 60, 70, 80, 200, 210, 100, 110},
       4,
       2,
       i420,
       0},
      {"NV12 interleaves U then V",
       QVideoFrame::Format_NV12,
       4,
       2,
       4,
       {10, 20, 30, 40, 50, 60, 70, 80, 100, 200, 110, 210},
       4,
       2,
       i420,
       0},
      {"NV21 interleaves V then U",
       QVideoFrame::Format_NV21,
       4,
       2,
       4,
       {10, 20, 30, 40, 50, 60, 70, 80, 200, 100, 210, 110},
       4,
       2,
       i420,
       0},
      // Packed 4:2:2: both rows carry the same colour, which I420 keeps once.
      {"YUYV",
       QVideoFrame::Format_YUYV,
       4,
       2,
       8,
       {10, 100, 20, 200, 30, 110, 40, 210, 50, 100, 60, 200, 70, 110, 80, 210},
       4,
       2,
       i420,
       0},
      {"UYVY",
       QVideoFrame::Format_UYVY,
       4,
       2,
       8,
       {100, 10, 200, 20, 110, 30, 210, 40, 100, 50, 200, 60, 110, 70, 210, 80},
       4,
       2,
       i420,
       0},
      {"padded rows",
       QVideoFrame::Format_YUYV,
       2,
       2,
       8,
       {10, 100, 20, 200, 9, 9, 9, 9, 50, 100, 60, 200, 9, 9, 9, 9},
       2,
       2,
       {10, 20, 50, 60, 100, 200},
       0},
      {"bottom-up rows",
       QVideoFrame::Format_YUYV,
       2,
       2,
       4,
       {50, 100, 60, 200, 10, 100, 20, 200},
       2,
       2,
       {10, 20, 50, 60, 100, 200},
       0,
       true},
      {"bottom-up planes",
       QVideoFrame::Format_YUV420P,
       2,
       4,
       2,
       {7, 8, 5, 6, 3, 4, 1, 2, 101, 100, 201, 200},
       2,
       4,
       {1, 2, 3, 4, 5, 6, 7, 8, 100, 101, 200, 201},
       0,
       true},
      // Studio range: white 235, black 16, red Y 82 U 90 V 240.
      {"RGB32 white",
       QVideoFrame::Format_RGB32,
       2,
       2,
       8,
       Bgra(4, 255, 255, 255),
       2,
       2,
       {235, 235, 235, 235, 128, 128},
       1},
      {"ARGB32 red",
       QVideoFrame::Format_ARGB32,
       2,
       2,
       8,
       Bgra(4, 0, 0, 255),
       2,
       2,
       {82, 82, 82, 82, 90, 240},
       2},
      {"odd sizes lose the last column and row",
       QVideoFrame::Format_ARGB32,
       3,
       3,
       12,
       Join({Bgra(2, 0, 0, 0), Bgra(1, 255, 255, 255), Bgra(2, 0, 0, 0), Bgra(1, 255, 255, 255),
             Bgra(3, 255, 255, 255)}),
       2,
       2,
       {16, 16, 16, 16, 128, 128},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraFrameConverter::I420 out;
    ASSERT_TRUE(CameraFrameConverter::ToI420(
        MakeFrame(c.format, c.width, c.height, c.stride, c.bytes), c.bottom_up, &out));
    EXPECT_EQ(out.width, c.out_width);
    EXPECT_EQ(out.height, c.out_height);
    // Checked with ASSERT because the loop below indexes out.data by the expected size.
    ASSERT_EQ(out.data.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      // The cast makes the byte unsigned before subtracting; as a signed char, 235 would read as
      // -21.
      EXPECT_LE(std::abs(static_cast<uint8_t>(out.data[i]) - c.expected[i]), c.tolerance)
          << "byte " << i;
    }
  }
}

TEST(CameraFrameConverterTest, RefusesWhatItCannotRead) {
  // Three reasons to refuse: a frame without data, a pixel format that is not supported, and a
  // size that rounds down to nothing, since 1x1 loses its only column and row. The last frame is
  // built directly because MakeFrame expects the mapping to succeed.
  CameraFrameConverter::I420 out;
  EXPECT_FALSE(CameraFrameConverter::ToI420(QVideoFrame(), false, &out));
  EXPECT_FALSE(CameraFrameConverter::ToI420(
      MakeFrame(QVideoFrame::Format_RGB565, 2, 2, 4, std::vector<uint8_t>(8)), false, &out));
  // Too small to keep a pixel; Qt itself cannot map it.
  EXPECT_FALSE(CameraFrameConverter::ToI420(
      QVideoFrame(3, QSize(1, 1), 1, QVideoFrame::Format_YUV420P), false, &out));
}

}  // namespace
