#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <string>

// A page's picture file as read on the helper thread.
struct PagePictureRead {
  std::u16string requested;
  std::u16string path;  // the file shown: the one requested or its reduced copy
  bool exists = false;
  QImage picture;  // null when the file does not load
};

// Reading, reducing and naming the pictures of drawing pages.
class PagePictureFile {
public:
  // Pictures whose header declares more pixels are never decoded.
  static constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;
  // Larger pictures in both directions are reduced once, on disk, to fit this.
  static constexpr int kShrinkWidth = 1920;
  static constexpr int kShrinkHeight = 1080;
  static constexpr int kShrinkQuality = 80;

  // The picture at path, by Qt's detection of its content or else by its first
  // two bytes; null when neither loads it or its header declares too many pixels.
  static QImage Load(const QString& path);
  // Load, and a picture larger than the shrink size in both directions reduced and
  // saved as folder + name less extension + "_new.jpeg"; path then names that copy.
  // An empty folder keeps the copy beside the picture.
  static QImage LoadAndShrink(QString* path, const QString& folder);
  // LoadAndShrink of a file that may be missing.
  static PagePictureRead Read(const std::u16string& path, const std::u16string& folder);
  // A file name "pic_<ms>" that no other page of this program got and that does not
  // exist in folder; the number is the wall-clock time unless that was taken.
  static std::string NextName(const std::string& folder);
  // The same with the wall-clock time given.
  static std::string NextName(const std::string& folder, int64_t now_ms);
  // The format the first two bytes name ("BMP", "GIF", "TIF", "PNG", "JPG"), or empty.
  static QByteArray FormatOfHeader(const QString& path);
};
