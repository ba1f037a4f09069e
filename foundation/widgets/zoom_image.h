#pragma once

#include <QByteArray>
#include <QImage>
#include <string>

class QImageReader;

enum ZoomMode {
  kZoomFixedSize = 0,  // scale to a given width and height
  kZoomRatio = 1,      // scale both sides by one factor
  kZoomAuto = 2,       // shrink to fit a maximum
  kZoomNone = 3,       // leave the picture unchanged
};

// Rotations are clockwise; the flip (mirror along the vertical axis) follows
// the rotation.
enum RotateFlipType {
  kRotateNoneFlipNone = 0,
  kRotate90FlipNone = 1,
  kRotate180FlipNone = 2,
  kRotate270FlipNone = 3,
  kRotateNoneFlipX = 4,
  kRotate90FlipX = 5,
  kRotate180FlipX = 6,
  kRotate270FlipX = 7,
};

// One scaling request: set the save path and one mode, then Zoom or ConvertFormat.
class ZoomImage {
public:
  void SetSavePath(const std::u16string& path) { save_path_ = path; }
  void SetAutoZoom(bool keep_area, int max_width, int max_height);
  void SetFixedSize(int width, int height);
  void SetZoomRatio(float ratio);

  // True only when a scaled picture was written to the save path.
  bool Zoom(const std::u16string& source, const std::u16string& mime);
  // True when the picture was written unscaled, in the given type, to the save path.
  bool ConvertFormat(const std::u16string& source, const std::u16string& mime);

  bool NeedZoom(int width, int height) const;
  bool CalcZoomSize(int width, int height);

  ZoomMode mode() const { return mode_; }
  int target_width() const { return target_width_; }
  int target_height() const { return target_height_; }

private:
  bool ModeIsUsable() const;

  ZoomMode mode_ = kZoomNone;
  bool keep_area_ = false;
  int max_width_ = 1280;
  int max_height_ = 1280;
  int target_width_ = 0;
  int target_height_ = 0;
  float ratio_ = 0;
  std::u16string save_path_;
};

// MIME text of the file's content (GIF, JPEG, PNG or BMP), or empty.
std::u16string GetImageMimeType(const std::u16string& path);
// MIME text of an image format name as Qt's readers report it, or empty.
std::u16string GetMimeTypeByFormat(const QByteArray& format);
// Writes the image with the writer of exactly this MIME text.
bool SaveImage(const QImage& image, const std::u16string& path, const std::u16string& mime,
               long quality);
// The writer format whose MIME text is exactly mime; false when none is installed.
bool GetEncoderFormat(const std::u16string& mime, QByteArray* format);
// The turn that brings the reader's picture upright by its EXIF orientation.
RotateFlipType GetExifRotateFlip(QImageReader& reader);
QImage ApplyRotateFlip(const QImage& image, RotateFlipType type);
