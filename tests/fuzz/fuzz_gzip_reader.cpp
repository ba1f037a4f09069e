// Files read through the gzip reader come from disk and may be anything: reading
// never crashes, and what the writer wrote reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QTemporaryDir>

#include "foundation/gzip_file.h"
#include "foundation/string_util.h"

namespace {

// Removed when the run ends.
std::u16string ScratchPath() {
  static const QTemporaryDir dir;
  return dir.filePath("file").toStdU16String();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string path = ScratchPath();
  {
    std::ofstream file(UTF16ToUTF8(path), std::ios::binary | std::ios::trunc);
    file << bytes;
  }
  ReadFileBytes(path);
  if (!WriteFileBytes(path, bytes) || ReadFileBytes(path) != bytes) {
    std::abort();
  }
  return 0;
}
