// Downloaded pictures are checked before they count: any bytes end in a yes or
// a no, never in a crash or an allocation the bytes ask for.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <QTemporaryDir>

#include "service/transfer/file_fetch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Removed when the run ends.
  static const QTemporaryDir dir;
  static const std::string path = dir.filePath("picture").toStdString();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  FileFetcher::IsCompleteImageData(bytes);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  FileFetcher::IsValidImageFile(path);
  return 0;
}
