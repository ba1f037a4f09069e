// Arbitrary bytes as a downloaded page picture: loaded or refused, never a
// crash or a picture above the pixel bound; large ones reduced within the bound.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "lesson/board/page_picture_file.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Gui.so\nleak:libQt5Core.so\nleak:libqoffscreen.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Removed when the run ends.
  static const QTemporaryDir dir;
  static const QString path = dir.filePath("pic_1");
  std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  PagePictureFile::FormatOfHeader(path);
  QString local = path;
  const QImage picture = PagePictureFile::LoadAndShrink(&local, dir.path());
  if (static_cast<int64_t>(picture.width()) * picture.height() > PagePictureFile::kMaxPixels) {
    std::abort();
  }
  if (local != path && (picture.width() > PagePictureFile::kShrinkWidth ||
                        picture.height() > PagePictureFile::kShrinkHeight)) {
    std::abort();
  }
  return 0;
}
