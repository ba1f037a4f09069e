/*
 * Loads page pictures within a pixel limit and gives new picture files their names. Read checks
 * that the file exists and passes it to LoadAndShrink, which calls Load and may put a smaller JPEG
 * copy in the picture's place. Load tries Qt's content detection first and the header bytes
 * second, and both ways go through ReadBounded, so the declared size is checked before any
 * decoding. NextName stands apart from this and shares its last number between threads under a
 * mutex.
 */
#include "lesson/board/page_picture_file.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <mutex>

#include "foundation/log_line.h"
#include "foundation/sys_util.h"

namespace {

QImage ReadBounded(QImageReader& reader, const QString& path) {
  const QSize size = reader.size();
  // Multiplied in 64 bits, as the product of two large sides would overflow an int. 8192 x 8192 is
  // exactly the limit and is still decoded.
  if (!size.isValid() || size.isEmpty() ||
      static_cast<int64_t>(size.width()) * size.height() > PagePictureFile::kMaxPixels) {
    LOG_LINE(LV_ERR, u"page picture {0} not decoded: declared size {1}x{2}")
        .Append(path.toStdU16String())
        .AppendInt64(size.width())
        .AppendInt64(size.height());
    return QImage();
  }
  return reader.read();
}

QString CopyPath(const QString& path, const QString& folder) {
  const QFileInfo file(path);
  QString base = file.fileName();
  // Only the last extension is dropped: "a.b.png" gives "a.b_new.jpeg".
  const int dot = base.lastIndexOf('.');
  if (dot >= 0) {
    base.truncate(dot);
  }
  QString dir = folder.isEmpty() ? file.path() : folder;
  if (!dir.endsWith('/') && !dir.endsWith('\\')) {
    dir += '/';
  }
  return dir + base + "_new.jpeg";
}

}  // namespace

QByteArray PagePictureFile::FormatOfHeader(const QString& path) {
  QFile file(path);
  quint32 head = 0;
  if (file.open(QIODevice::ReadOnly) && file.size() >= 4) {
    QDataStream(&file) >> head;
  }
  // The stream reads big-endian, so the file's first byte is the highest. Dropping four bits at a
  // time leaves the first two bytes: 0x89504E47 ends as 0x8950 after four shifts.
  while (head > 0xFFFF) {
    head >>= 4;
  }
  switch (head) {
    case 0x424D:
      return "BMP";
    case 0x4749:
      return "GIF";
    case 0x4949:
      return "TIF";
    case 0x8950:
      return "PNG";
    case 0xFFD8:
      return "JPG";
    default:
      return QByteArray();
  }
}

QImage PagePictureFile::Load(const QString& path) {
  QImageReader detected(path);
  detected.setDecideFormatFromContent(true);
  if (detected.canRead()) {
    const QImage picture = ReadBounded(detected, path);
    // A valid size means the detected reader understood the header, so a refused or broken picture
    // ends here as null instead of being tried again by its header bytes.
    if (!picture.isNull() || detected.size().isValid()) {
      return picture;
    }
  }
  const QByteArray format = FormatOfHeader(path);
  if (format.isEmpty()) {
    return QImage();
  }
  QImageReader named(path, format);
  return ReadBounded(named, path);
}

QImage PagePictureFile::LoadAndShrink(QString* path, const QString& folder) {
  const QImage picture = Load(*path);
  // One side within its limit is enough to keep the picture: 4000 x 1000 stays as it is. A null
  // picture has width 0 and leaves here too.
  if (picture.width() <= kShrinkWidth || picture.height() <= kShrinkHeight) {
    return picture;
  }
  // The aspect ratio is kept, so 4000 x 3000 becomes 1440 x 1080.
  const QImage reduced =
      picture.scaled(kShrinkWidth, kShrinkHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const QString copy = CopyPath(*path, folder);
  if (!reduced.save(copy, "JPEG", kShrinkQuality)) {
    LOG_LINE(LV_ERR, u"page picture copy {0} not saved").Append(copy.toStdU16String());
    // The path still names the full picture here, so path and image keep matching.
    return picture;
  }
  *path = copy;
  return reduced;
}

PagePictureRead PagePictureFile::Read(const std::u16string& path, const std::u16string& folder) {
  PagePictureRead read;
  read.requested = path;
  read.path = path;
  QString file = QString::fromStdU16String(path);
  read.exists = !path.empty() && QFileInfo::exists(file);
  if (read.exists) {
    read.picture = LoadAndShrink(&file, QString::fromStdU16String(folder));
    read.path = file.toStdU16String();
  }
  return read;
}

std::string PagePictureFile::NextName(const std::string& folder) {
  return NextName(folder, static_cast<int64_t>(GetCurrentTimeMs()));
}

std::string PagePictureFile::NextName(const std::string& folder, int64_t now_ms) {
  static std::mutex mutex;
  static int64_t last = 0;
  std::lock_guard<std::mutex> lock(mutex);
  // Two calls in the same millisecond, or a clock set back, still get rising numbers: 1000 and
  // then 1001.
  int64_t value = std::max(now_ms, last + 1);
  const QDir dir(QString::fromStdString(folder));
  while (dir.exists(QString("pic_%1").arg(value))) {
    ++value;
  }
  // Remembered because the file of the name just given may not be on disk yet when the next call
  // looks.
  last = value;
  return "pic_" + std::to_string(value);
}
