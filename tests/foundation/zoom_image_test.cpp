/*
 * Checks how pictures are recognised, measured, scaled and written, using inputs generated on the
 * spot. A ZoomImage is given a save path and a sizing mode; Zoom then writes a file only if the
 * mode asks for another size, while ConvertFormat writes the picture at its own size. Calls that
 * return false leave no output file, and some failures add an error line, which the fixture
 * collects through the log sink. The EXIF turns are compared with the ones Qt applies itself.
 */
#include "foundation/widgets/zoom_image.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <mutex>
#include <vector>
#include <gtest/gtest.h>

#include "foundation/log_common.h"

namespace {

// An APP1 segment holding one EXIF orientation entry (big-endian TIFF).
QByteArray ExifOrientationSegment(int orientation) {
  // The lengths are spelled out because the literals contain zero bytes. The last four bytes say
  // that the directory starts at offset 8, right behind this header.
  QByteArray tiff("MM\0\x2A\0\0\0\x08", 8);
  tiff.append("\0\x01", 2);                    // one entry
  tiff.append("\x01\x12\0\x03\0\0\0\x01", 8);  // orientation, SHORT, count 1
  // The value field has four bytes; a big-endian SHORT fills the first two and the rest is
  // padding.
  tiff.append(static_cast<char>(0)).append(static_cast<char>(orientation)).append("\0\0", 2);
  tiff.append("\0\0\0\0", 4);  // no next IFD
  QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  // The length field counts itself but not the marker: 26 bytes of TIFF and 6 of "Exif" make 32,
  // so 34 is written, as 00 22.
  const int length = body.size() + 2;
  QByteArray segment("\xFF\xE1", 2);
  segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
  return segment + body;
}

// A picture whose four quadrants differ, so every turn and flip shows.
QImage Quadrants(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The right half adds 1 and the lower half adds 2, which gives red, green, blue and yellow
      // in reading order.
      image.setPixel(x, y, colours[(x < width / 2 ? 0 : 1) + (y < height / 2 ? 0 : 2)]);
    }
  }
  return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return bytes;
}

// GIF stores its numbers with the low byte first.
void AppendLittle16(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xFF)).append(static_cast<char>((value >> 8) & 0xFF));
}

// Qt has no GIF writer: a two-colour GIF whose LZW stream clears the table
// after every two pixels, so that every code stays three bits wide.
QByteArray MakeGif(int width, int height) {
  QByteArray gif("GIF89a");
  AppendLittle16(gif, width);
  AppendLittle16(gif, height);
  gif.append("\x80\0\0", 3);          // global table of two colours
  gif.append("\xFF\0\0\0\0\xFF", 6);  // red, blue
  gif.append(',');
  AppendLittle16(gif, 0);
  AppendLittle16(gif, 0);
  AppendLittle16(gif, width);
  AppendLittle16(gif, height);
  gif.append('\0').append('\x02');  // no local table, minimum code size 2
  QByteArray data;
  uint32_t bits = 0;
  int bit_count = 0;
  // Puts a three-bit code above the bits still waiting, then moves out full bytes, so at most
  // seven bits wait between calls. Codes 4, 0, 0 make nine bits: the byte 0x04 goes out and one
  // bit stays.
  auto put = [&](uint32_t code) {
    bits |= code << bit_count;
    bit_count += 3;
    while (bit_count >= 8) {
      data.append(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      bit_count -= 8;
    }
  };
  for (int i = 0; i < width * height; ++i) {
    if (i % 2 == 0) {
      // With a minimum code size of 2, codes 0 to 3 are colours, 4 clears the table and 5 ends the
      // data.
      put(4);
    }
    // The left half is red and the right half blue.
    put(i % width < width / 2 ? 0 : 1);
  }
  put(5);
  // The last bits do not fill a byte and go out padded with zeros.
  if (bit_count > 0) {
    data.append(static_cast<char>(bits & 0xFF));
  }
  // The length of a block is a single byte, so a block holds at most 255 bytes.
  for (int pos = 0; pos < data.size(); pos += 255) {
    const QByteArray block = data.mid(pos, 255);
    gif.append(static_cast<char>(block.size())).append(block);
  }
  // An empty block ends the picture data and the semicolon ends the file.
  gif.append('\0').append(';');
  return gif;
}

class ZoomImageTest : public ::testing::Test {
protected:
  void SetUp() override {
    LogCommon::GetInstance().Impl().SetSink([this](int, std::u16string line) {
      std::lock_guard<std::mutex> lock(mutex_);
      log_lines_.push_back(QString::fromStdU16String(line));
    });
  }
  // The sink holds a pointer to this fixture, while the logger outlives it.
  void TearDown() override { LogCommon::GetInstance().Impl().SetSink(nullptr); }

  // Tests call this straight after the call under test and count on its log lines having arrived.
  // The lock is the one the sink takes, so lines may come from another thread.
  QStringList ErrorLines() {
    std::lock_guard<std::mutex> lock(mutex_);
    QStringList errors;
    for (const QString& line : log_lines_) {
      if (line.contains(QStringLiteral("LV_ERR] "))) {
        errors.append(line);
      }
    }
    return errors;
  }

  std::u16string PathOf(const char* name) const {
    return dir_.filePath(QString::fromLatin1(name)).toStdU16String();
  }
  QString QPathOf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  std::u16string Write(const char* name, const QImage& image, const char* format) {
    // The format is passed explicitly, so the content can differ from what the file name suggests.
    EXPECT_TRUE(image.save(QPathOf(name), format));
    return PathOf(name);
  }

  std::u16string WriteBytes(const char* name, const QByteArray& bytes) {
    QFile file(QPathOf(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return PathOf(name);
  }

  std::u16string WriteJpegWithOrientation(const char* name, const QImage& image, int orientation) {
    const QByteArray jpeg = Encoded(image, "JPEG");
    // The first two bytes are the JPEG start marker; the EXIF segment has to follow it directly.
    return WriteBytes(name, jpeg.left(2) + ExifOrientationSegment(orientation) + jpeg.mid(2));
  }

  QImage ReadBack(const char* name) const { return QImage(QPathOf(name)); }
  bool Exists(const char* name) const { return QFile::exists(QPathOf(name)); }

  QTemporaryDir dir_;
  std::mutex mutex_;
  QStringList log_lines_;
};

}  // namespace

TEST(ZoomImageRulesTest, NewObjectLeavesPicturesAlone) {
  ZoomImage zoom;
  EXPECT_EQ(zoom.mode(), kZoomNone);
  EXPECT_FALSE(zoom.NeedZoom(5000, 5000));
}

TEST(ZoomImageRulesTest, NeedZoomAndTargetSizeByMode) {
  struct Case {
    const char* what;
    // The lambdas below capture nothing, so they convert to plain function pointers.
    void (*setup)(ZoomImage&);
    int width, height;
    bool need;
    int want_width, want_height;
  };
  // The first argument of SetAutoZoom picks an area limit (true) or a limit for each side (false).
  // By area, 2000x500 passes because 1000000 is below 1638400; by side, its width is too large and
  // the factor 0.64 gives 1280x320. 4000x3000 is scaled by sqrt(1638400 / 12000000), about 0.3695,
  // and cut to 1478x1108.
  const Case cases[] = {
      {"area equal", [](ZoomImage& z) { z.SetAutoZoom(true, 1280, 1280); }, 1280, 1280, false, 0,
       0},
      {"area below", [](ZoomImage& z) { z.SetAutoZoom(true, 1280, 1280); }, 2000, 500, false, 0, 0},
      {"area above", [](ZoomImage& z) { z.SetAutoZoom(true, 1280, 1280); }, 4000, 3000, true, 1478,
       1108},
      {"side above", [](ZoomImage& z) { z.SetAutoZoom(false, 1280, 1280); }, 2000, 500, true, 1280,
       320},
      {"sides within", [](ZoomImage& z) { z.SetAutoZoom(false, 1280, 1280); }, 1280, 1000, false, 0,
       0},
      {"ratio one", [](ZoomImage& z) { z.SetZoomRatio(1.0f); }, 801, 601, false, 0, 0},
      {"ratio half", [](ZoomImage& z) { z.SetZoomRatio(0.5f); }, 801, 601, true, 400, 300},
      {"fixed same", [](ZoomImage& z) { z.SetFixedSize(30, 20); }, 30, 20, false, 30, 20},
      {"fixed other", [](ZoomImage& z) { z.SetFixedSize(30, 20); }, 31, 20, true, 30, 20},
  };
  for (const Case& c : cases) {
    ZoomImage zoom;
    c.setup(zoom);
    EXPECT_EQ(zoom.NeedZoom(c.width, c.height), c.need) << c.what;
    // The wanted size is compared only where a zoom is due; in the other rows it is ignored.
    if (c.need) {
      EXPECT_TRUE(zoom.CalcZoomSize(c.width, c.height));
      EXPECT_EQ(zoom.target_width(), c.want_width) << c.what;
      EXPECT_EQ(zoom.target_height(), c.want_height) << c.what;
    }
  }
}

TEST(ZoomImageRulesTest, AreaLimitDoesNotOverflow) {
  ZoomImage zoom;
  // The limit is 2^32, which would wrap to 0 in 32 bits and make any picture look too large.
  zoom.SetAutoZoom(true, 65536, 65536);
  EXPECT_FALSE(zoom.NeedZoom(65536, 65535));
  EXPECT_TRUE(zoom.NeedZoom(65536, 65537));
}

TEST(MimeTypeTest, FormatNamesMapToTheFourTypes) {
  EXPECT_EQ(GetMimeTypeByFormat("gif"), u"image/gif");
  EXPECT_EQ(GetMimeTypeByFormat("jpeg"), u"image/jpeg");
  EXPECT_EQ(GetMimeTypeByFormat("png"), u"image/png");
  EXPECT_EQ(GetMimeTypeByFormat("bmp"), u"image/bmp");
  EXPECT_EQ(GetMimeTypeByFormat("tiff"), u"");
  EXPECT_EQ(GetMimeTypeByFormat(""), u"");
}

TEST(MimeTypeTest, EncodersAreFoundByExactMimeText) {
  QByteArray format;
  EXPECT_TRUE(GetEncoderFormat(u"image/png", &format));
  EXPECT_EQ(format, "png");
  EXPECT_TRUE(GetEncoderFormat(u"image/jpeg", &format));
  EXPECT_FALSE(GetEncoderFormat(u"IMAGE/PNG", &format));
  // The lookup is exact: neither other letter case nor an unknown type finds an encoder.
  EXPECT_FALSE(GetEncoderFormat(u"image/x-none", &format));
  EXPECT_FALSE(GetEncoderFormat(u"", &format));
}

TEST_F(ZoomImageTest, TypeComesFromTheContentNotTheName) {
  const QImage image = Quadrants(8, 6);
  EXPECT_EQ(GetImageMimeType(Write("really_png.jpg", image, "PNG")), u"image/png");
  EXPECT_EQ(GetImageMimeType(Write("a.bin", image, "JPEG")), u"image/jpeg");
  EXPECT_EQ(GetImageMimeType(Write("b.png", image, "BMP")), u"image/bmp");
  // TIFF is readable but has no type in the table, so the result is empty without counting as an
  // error.
  EXPECT_EQ(GetImageMimeType(Write("c.tif", image, "TIFF")), u"");
  EXPECT_EQ(GetImageMimeType(u""), u"");
  EXPECT_TRUE(ErrorLines().isEmpty());
}

TEST_F(ZoomImageTest, UnreadableFileGivesOneErrorLine) {
  const std::u16string path = WriteBytes("d.png", "plain text, not a picture\n");
  EXPECT_EQ(GetImageMimeType(path), u"");
  const QStringList errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("] Image ") + QString::fromStdU16String(path) +
                                 QStringLiteral(" error ")))
      << errors[0].toStdString();
  EXPECT_EQ(GetImageMimeType(PathOf("missing.png")), u"");
  // The missing file adds one error line of its own to the first.
  EXPECT_EQ(ErrorLines().size(), 2);
}

TEST_F(ZoomImageTest, FailedWriteIsLogged) {
  EXPECT_FALSE(SaveImage(Quadrants(4, 4), PathOf("no/such/folder/out.png"), u"image/png", 95));
  const QStringList errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("] SaveImage Error: ")));
  EXPECT_FALSE(SaveImage(Quadrants(4, 4), PathOf("out.x"), u"image/x-none", 95));
  // An unknown type is refused without a log line, so the count stays at one.
  EXPECT_EQ(ErrorLines().size(), 1);
}

TEST_F(ZoomImageTest, LargePictureIsShrunkAndWritten) {
  const std::u16string source = Write("big.png", Quadrants(2000, 500), "PNG");
  ZoomImage zoom;
  zoom.SetSavePath(PathOf("out.png"));
  zoom.SetAutoZoom(false, 1280, 1280);
  ASSERT_TRUE(zoom.Zoom(source, u"image/png"));
  const QImage out = ReadBack("out.png");
  EXPECT_EQ(out.size(), QSize(1280, 320));
  EXPECT_EQ(GetImageMimeType(PathOf("out.png")), u"image/png");
  // Both points lie well inside opposite quadrants, away from the borders where scaling mixes
  // colours.
  EXPECT_EQ(out.pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(out.pixel(1270, 310), qRgb(255, 255, 0));
}

TEST_F(ZoomImageTest, PictureThatNeedsNoZoomIsNotWritten) {
  const std::u16string source = Write("small.png", Quadrants(1280, 1280), "PNG");
  ZoomImage zoom;
  zoom.SetSavePath(PathOf("out.png"));
  zoom.SetAutoZoom(true, 1280, 1280);
  // The area equals the limit exactly, so false means here that there was nothing to do, not that
  // something failed.
  EXPECT_FALSE(zoom.Zoom(source, u"image/png"));
  EXPECT_FALSE(Exists("out.png"));
  EXPECT_TRUE(zoom.ConvertFormat(source, u"image/png"));
  EXPECT_EQ(ReadBack("out.png").size(), QSize(1280, 1280));
}

TEST_F(ZoomImageTest, GifIsNeverScaledButCanBeConverted) {
  // A width of 3000 is well over the limit, so it is the GIF type that stops the zoom, and no
  // error is logged.
  const std::u16string source = WriteBytes("anim.gif", MakeGif(3000, 20));
  ASSERT_EQ(GetImageMimeType(source), u"image/gif");
  ZoomImage zoom;
  zoom.SetSavePath(PathOf("out.png"));
  zoom.SetAutoZoom(false, 1280, 1280);
  EXPECT_FALSE(zoom.Zoom(source, u"image/png"));
  EXPECT_FALSE(Exists("out.png"));
  EXPECT_TRUE(ErrorLines().isEmpty());
  EXPECT_TRUE(zoom.ConvertFormat(source, u"image/png"));
  const QImage out = ReadBack("out.png");
  EXPECT_EQ(out.size(), QSize(3000, 20));
  EXPECT_EQ(out.pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(out.pixel(2990, 10), qRgb(0, 0, 255));
}

TEST_F(ZoomImageTest, UnusableModesWriteNothing) {
  const std::u16string source = Write("big.png", Quadrants(64, 64), "PNG");
  // No mode is ever set on this one; the other two have a mode whose numbers give no usable size.
  ZoomImage none;
  ZoomImage zero_ratio;
  zero_ratio.SetZoomRatio(0.0f);
  ZoomImage empty_size;
  empty_size.SetFixedSize(0, 10);
  for (ZoomImage* zoom : {&none, &zero_ratio, &empty_size}) {
    zoom->SetSavePath(PathOf("out.png"));
    EXPECT_FALSE(zoom->Zoom(source, u"image/png"));
  }
  EXPECT_FALSE(Exists("out.png"));
}

TEST_F(ZoomImageTest, MissingEncoderOrSourceGivesFalse) {
  const std::u16string source = Write("big.png", Quadrants(64, 64), "PNG");
  ZoomImage zoom;
  zoom.SetSavePath(PathOf("out.x"));
  zoom.SetZoomRatio(0.5f);
  EXPECT_FALSE(zoom.Zoom(source, u"image/x-none"));
  EXPECT_FALSE(zoom.ConvertFormat(source, u"image/x-none"));
  // The source fails here, where the two calls above fail on the output type.
  EXPECT_FALSE(zoom.Zoom(PathOf("missing.png"), u"image/png"));
  EXPECT_FALSE(zoom.ConvertFormat(PathOf("missing.png"), u"image/png"));
  EXPECT_FALSE(Exists("out.x"));
}

TEST_F(ZoomImageTest, BrokenInputFailsWithoutWriting) {
  // Half a PNG starts like a real picture and breaks off while decoding; the text file is no
  // picture from the first byte.
  const QByteArray png = Encoded(Quadrants(400, 300), "PNG");
  const std::u16string truncated = WriteBytes("cut.png", png.left(png.size() / 2));
  const std::u16string text = WriteBytes("text.png", "hello");
  for (const std::u16string& source : {truncated, text}) {
    ZoomImage zoom;
    zoom.SetSavePath(PathOf("out.png"));
    zoom.SetZoomRatio(0.5f);
    EXPECT_FALSE(zoom.Zoom(source, u"image/png"));
    EXPECT_FALSE(zoom.ConvertFormat(source, u"image/png"));
  }
  EXPECT_FALSE(Exists("out.png"));
}

TEST_F(ZoomImageTest, TruncatedJpegIsDecodedAsFarAsItGoes) {
  const QByteArray jpeg = Encoded(Quadrants(400, 300), "JPEG");
  const std::u16string source = WriteBytes("cut.jpg", jpeg.left(jpeg.size() / 2));
  ZoomImage zoom;
  zoom.SetSavePath(PathOf("out.png"));
  zoom.SetZoomRatio(0.5f);
  // The decoder fills what is missing; the result is either a whole picture or nothing.
  if (zoom.Zoom(source, u"image/png")) {
    EXPECT_EQ(ReadBack("out.png").size(), QSize(200, 150));
  } else {
    EXPECT_FALSE(Exists("out.png"));
  }
}

TEST_F(ZoomImageTest, ExifOrientationIsAppliedBeforeMeasuring) {
  const std::u16string source = WriteJpegWithOrientation("photo.jpg", Quadrants(400, 300), 6);
  ZoomImage zoom;
  zoom.SetSavePath(PathOf("out.png"));
  zoom.SetZoomRatio(0.5f);
  ASSERT_TRUE(zoom.Zoom(source, u"image/png"));
  const QImage out = ReadBack("out.png");
  // Orientation 6 turns 400x300 into 300x400, and the ratio then halves it.
  ASSERT_EQ(out.size(), QSize(150, 200));
  // Turned clockwise: the stored bottom-left (blue) quadrant is now top left.
  const QColor top_left = out.pixelColor(20, 20);
  // JPEG is lossy, so the colour is tested against bounds instead of an exact value.
  EXPECT_GT(top_left.blue(), 200);
  EXPECT_LT(top_left.red(), 60);
}

TEST_F(ZoomImageTest, EveryOrientationTurnsLikeTheExifRules) {
  const QImage image = Quadrants(40, 20);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const std::u16string path = WriteJpegWithOrientation("o.jpg", image, orientation);
    QImageReader plain(QString::fromStdU16String(path));
    // Qt must hand out the stored pixels here, or the turn would be applied twice.
    plain.setAutoTransform(false);
    const RotateFlipType turn = GetExifRotateFlip(plain);
    const QImage ours = ApplyRotateFlip(plain.read(), turn);
    QImageReader upright(QString::fromStdU16String(path));
    upright.setAutoTransform(true);
    // Both images are decoded from the same file, so they can be compared exactly although JPEG is
    // lossy.
    EXPECT_EQ(ours, upright.read()) << "orientation " << orientation;
  }
}

// The order matters: mirroring before the turn would send the pixel at (0, 0) to (1, 3) instead of
// leaving it in place.
TEST(RotateFlipTest, FlipFollowsTheTurn) {
  const QImage image = Quadrants(4, 2);
  const QImage turned = ApplyRotateFlip(image, kRotate90FlipX);
  ASSERT_EQ(turned.size(), QSize(2, 4));
  // Rotating clockwise then mirroring is a transpose: (x, y) -> (y, x).
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(turned.pixel(y, x), image.pixel(x, y));
    }
  }
  EXPECT_EQ(ApplyRotateFlip(image, kRotateNoneFlipNone), image);
}

TEST_F(ZoomImageTest, RunawayOrEmptyTargetFailsWithALogLine) {
  const std::u16string source = Write("small.png", Quadrants(64, 64), "PNG");
  // With sides of 64, the first ratio asks for 6400000 pixels a side and the second for 0.064,
  // which is cut to 0.
  for (float ratio : {100000.0f, 0.001f}) {
    ZoomImage zoom;
    zoom.SetSavePath(PathOf("out.png"));
    zoom.SetZoomRatio(ratio);
    EXPECT_FALSE(zoom.Zoom(source, u"image/png")) << ratio;
  }
  EXPECT_FALSE(Exists("out.png"));
  const QStringList errors = ErrorLines();
  // One line for each ratio.
  ASSERT_EQ(errors.size(), 2);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("] ZoomImage Error: "))) << errors[0].toStdString();
}
