// Archives come from outside (update packages), with UTF-8 or legacy GBK entry
// names: unpacking never crashes, never writes outside its folder, and the path
// it reports is a file of its folder that it wrote, never a link.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QDir>
#include <QTemporaryDir>

#include "foundation/zip_archive.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Removed when the run ends.
const std::string& Scratch() {
  static const QTemporaryDir dir;
  static const std::string path = dir.path().toStdString() + "/";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string root = Scratch();
  QDir(QString::fromStdString(root)).removeRecursively();
  QDir().mkpath(QString::fromStdString(root + "out"));
  const std::string archive = root + "in.zip";
  std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  // The match is the legacy Chinese code page's name of the seeds' entries too.
  const std::u16string found = UnzipToFolder(archive, root + "out/inner/", u"\u4e2d");
  if (!found.empty()) {
    const std::string path = QString::fromStdU16String(found).toStdString();
    Check(path.compare(0, root.size() + 10, root + "out/inner/") == 0);
    Check(path.find("/../") == std::string::npos);
    struct stat info {};
    Check(lstat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)));
  }
  const QStringList top =
      QDir(QString::fromStdString(root))
          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  Check(top == QStringList({"in.zip", "out"}));
  return 0;
}
