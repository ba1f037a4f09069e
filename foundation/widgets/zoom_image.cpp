/*
 * Scales or converts picture files through Qt's readers and writers. A setter picks the mode, then
 * Zoom reads the source, turns it upright, asks NeedZoom, lets CalcZoomSize fill the target fields
 * and draws into a new image. ConvertFormat skips all that and re-encodes the decoded picture.
 * Both end in SaveImage. The target fields are shared state: SetFixedSize stores them as input,
 * while the ratio and auto modes overwrite them as results.
 */
#include "foundation/widgets/zoom_image.h"

#include "foundation/constants.h"
#include "foundation/file_util.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"

#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>
#include <cmath>

namespace {

constexpr long kSaveQuality = 95;
constexpr float kSmallestRatio = 0.0000001f;
// 256 MB of 32-bit pixels: a larger target comes from a runaway ratio.
constexpr int64_t kMaxTargetPixels = 64LL * 1024 * 1024;

QString ToQString(const std::u16string& text) { return QString::fromStdU16String(text); }

bool SourceExists(const std::u16string& path) { return FilePathExists(path, false); }

// A reader that decides the type by the file's bytes and leaves orientation to us.
void PrepareReader(QImageReader& reader, const std::u16string& path) {
  reader.setFileName(ToQString(path));
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);
}

}  // namespace

void ZoomImage::SetAutoZoom(bool keep_area, int max_width, int max_height) {
  mode_ = kZoomAuto;
  keep_area_ = keep_area;
  max_width_ = max_width;
  max_height_ = max_height;
}

void ZoomImage::SetFixedSize(int width, int height) {
  mode_ = kZoomFixedSize;
  target_width_ = width;
  target_height_ = height;
}

void ZoomImage::SetZoomRatio(float ratio) {
  mode_ = kZoomRatio;
  ratio_ = ratio;
}

// Auto mode passes with whatever limits it was given, because Zoom checks the computed target
// later. A NaN ratio fails the comparison and is refused like zero or a negative one.
bool ZoomImage::ModeIsUsable() const {
  switch (mode_) {
    case kZoomFixedSize:
      return target_width_ > 0 && target_height_ > 0;
    case kZoomRatio:
      return ratio_ > kSmallestRatio;
    case kZoomAuto:
      return true;
    case kZoomNone:
      break;
  }
  return false;
}

bool ZoomImage::Zoom(const std::u16string& source, const std::u16string& mime) {
  if (!SourceExists(source) || !ModeIsUsable()) {
    return false;
  }
  QImageReader reader;
  PrepareReader(reader, source);
  if (!reader.canRead() || reader.format() == "gif") {
    return false;
  }
  const RotateFlipType turn = GetExifRotateFlip(reader);
  QImage picture = reader.read();
  if (picture.isNull()) {
    return false;
  }
  // PrepareReader switched Qt's own transformation off, so this is the only turn applied. It comes
  // before NeedZoom because a quarter turn swaps the sides: a stored 4000x3000 picture is measured
  // as 3000x4000.
  picture = ApplyRotateFlip(picture, turn);
  if (!NeedZoom(picture.width(), picture.height())) {
    return false;
  }
  CalcZoomSize(picture.width(), picture.height());
  // Truncation can bring a thin side to zero: 3000x1 at ratio 0.5 gives 1500x0. The product is
  // taken in 64 bits so that two large sides cannot overflow int; 8192x8192 is exactly the limit
  // and still passes.
  if (target_width_ <= 0 || target_height_ <= 0 ||
      static_cast<int64_t>(target_width_) * target_height_ > kMaxTargetPixels) {
    LOG_LINE(LV_ERR, u"ZoomImage Error: {0}")
        .AppendString(FormatString("no target of %dx%d", target_width_, target_height_));
    return false;
  }

  QImage scaled(target_width_, target_height_, QImage::Format_ARGB32);
  // A new QImage holds uninitialized pixels, and SourceOver blends with what is there, so the
  // canvas must be cleared first.
  scaled.fill(Qt::transparent);
  QPainter painter;
  if (painter.begin(&scaled)) {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRect(0, 0, target_width_, target_height_), picture);
    painter.end();
  } else {
    LOG_LINE(LV_ERR, u"ZoomImage Error: {0}").AppendText("painter did not start");
  }
  return SaveImage(scaled, save_path_, mime, kSaveQuality);
}

// Needs only the save path, no mode. The picture is decoded before the writer is created, so an
// unreadable source leaves the save path untouched.
bool ZoomImage::ConvertFormat(const std::u16string& source, const std::u16string& mime) {
  if (!SourceExists(source)) {
    return false;
  }
  QImageReader reader;
  PrepareReader(reader, source);
  const QImage picture = reader.read();
  if (picture.isNull()) {
    return false;
  }
  return SaveImage(picture, save_path_, mime, kSaveQuality);
}

bool ZoomImage::NeedZoom(int width, int height) const {
  switch (mode_) {
    case kZoomFixedSize:
      return width != target_width_ || height != target_height_;
    case kZoomRatio:
      return ratio_ != 1.0f;
    case kZoomAuto:
      // Area mode compares pixel counts, so one long side is allowed: with limits of 1280x1280, a
      // 2000x500 picture has 1,000,000 pixels against 1,638,400 and is left alone, while the test
      // by sides below would shrink it.
      if (keep_area_) {
        return static_cast<int64_t>(width) * height >
               static_cast<int64_t>(max_width_) * max_height_;
      }
      return width > max_width_ || height > max_height_;
    case kZoomNone:
      break;
  }
  return false;
}

// Reports true even for an empty size, which leaves the targets as they were; Zoom therefore
// judges the target fields and not the result. Fixed-size mode keeps the targets its setter
// stored.
bool ZoomImage::CalcZoomSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    return true;
  }
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  switch (mode_) {
    case kZoomRatio:
      target_width_ = static_cast<int>(w * ratio_);
      target_height_ = static_cast<int>(h * ratio_);
      break;
    case kZoomAuto:
      if (keep_area_) {
        // Keeps the ratio while matching the allowed area: 4000x1000 under 1280x1280 becomes
        // 2560x640, which is again 1,638,400 pixels. One side may thus exceed its own limit.
        const float area = static_cast<float>(max_width_) * static_cast<float>(max_height_);
        target_width_ = static_cast<int>(std::sqrt(area * w / h));
        target_height_ = static_cast<int>(std::sqrt(area * h / w));
      } else {
        // The tighter side sets the scale for both: 2560x1440 under 1280x1280 gives min(0.5,
        // 0.89), so 1280x720.
        const float scale = std::min(max_width_ / w, max_height_ / h);
        target_width_ = static_cast<int>(w * scale);
        target_height_ = static_cast<int>(h * scale);
      }
      break;
    case kZoomFixedSize:
    case kZoomNone:
      break;
  }
  return true;
}

std::u16string GetImageMimeType(const std::u16string& path) {
  if (path.empty()) {
    return {};
  }
  QImageReader reader;
  PrepareReader(reader, path);
  if (!reader.canRead()) {
    LOG_LINE(LV_ERR, u"Image {0} error {1}")
        .Append(path)
        .AppendString(reader.errorString().toStdString());
    return {};
  }
  return GetMimeTypeByFormat(reader.format());
}

std::u16string GetMimeTypeByFormat(const QByteArray& format) {
  const QByteArray name = format.toLower();
  if (name == "gif") {
    return kMimeGif;
  }
  if (name == "jpeg" || name == "jpg") {
    return kMimeJpeg;
  }
  if (name == "png") {
    return kMimePng;
  }
  if (name == "bmp") {
    return kMimeBmp;
  }
  return {};
}

bool GetEncoderFormat(const std::u16string& mime, QByteArray* format) {
  const QByteArray wanted = ToQString(mime).toUtf8();
  if (wanted.isEmpty() || !QImageWriter::supportedMimeTypes().contains(wanted)) {
    return false;
  }
  const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(wanted);
  if (formats.isEmpty()) {
    return false;
  }
  // A null format turns the call into a mere test of support.
  if (format != nullptr) {
    *format = formats.first();
  }
  return true;
}

bool SaveImage(const QImage& image, const std::u16string& path, const std::u16string& mime,
               long quality) {
  QByteArray format;
  if (!GetEncoderFormat(mime, &format)) {
    return false;
  }
  // Naming the format keeps the path's extension from choosing the encoder.
  QImageWriter writer(ToQString(path), format);
  writer.setQuality(static_cast<int>(quality));
  if (!writer.write(image)) {
    LOG_LINE(LV_ERR, u"SaveImage Error: {0}").AppendString(writer.errorString().toStdString());
    return false;
  }
  return true;
}

// Qt's combined cases mirror before they turn, while RotateFlipType turns first, so the angles can
// differ: mirroring and then turning by 90 equals turning by 270 and then mirroring.
RotateFlipType GetExifRotateFlip(QImageReader& reader) {
  switch (reader.transformation()) {
    case QImageIOHandler::TransformationMirror:
      return kRotateNoneFlipX;
    case QImageIOHandler::TransformationRotate180:
      return kRotate180FlipNone;
    case QImageIOHandler::TransformationFlip:
      return kRotate180FlipX;
    case QImageIOHandler::TransformationFlipAndRotate90:
      return kRotate90FlipX;
    case QImageIOHandler::TransformationRotate90:
      return kRotate90FlipNone;
    case QImageIOHandler::TransformationMirrorAndRotate90:
      return kRotate270FlipX;
    case QImageIOHandler::TransformationRotate270:
      return kRotate270FlipNone;
    default:
      return kRotateNoneFlipNone;
  }
}

QImage ApplyRotateFlip(const QImage& image, RotateFlipType type) {
  // The enum values are bit fields: the low two bits count clockwise quarter turns and the bit of
  // value 4 asks for the mirror. kRotate270FlipX is 7, so three turns and a flip. Renumbering the
  // enum would break this.
  const int quarter_turns = type & 3;
  QImage turned =
      quarter_turns == 0 ? image : image.transformed(QTransform().rotate(90 * quarter_turns));
  return (type & 4) != 0 ? turned.mirrored(true, false) : turned;
}
