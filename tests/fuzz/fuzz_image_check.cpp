// Downloaded pictures are checked before they count: any bytes end in a yes or
// a no, never in a crash or an allocation the bytes ask for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "service/transfer/file_fetch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_image_check." + std::to_string(getpid());
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  FileFetcher::IsCompleteImageData(bytes);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  FileFetcher::IsValidImageFile(path);
  return 0;
}
