// An upload's state files lie on disk between runs: whatever they hold, reading
// must not crash, and what a progress file yields must save and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "service/transfer/upload_state_file.h"

namespace {

bool Same(const std::vector<UploadBlockState>& a, const std::vector<UploadBlockState>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // A block without a context is written as zeros whatever else it held.
    if (a[i].hasCtx != b[i].hasCtx ||
        (a[i].hasCtx &&
         (a[i].host != b[i].host || a[i].ctx != b[i].ctx || a[i].checksum != b[i].checksum ||
          a[i].crc32 != b[i].crc32 || a[i].offset != b[i].offset))) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const size_t blocks = data[0] % 8;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string key;
  if (UploadStateFile::ParseKeyFile(text, key)) {
    std::string again;
    if (!UploadStateFile::ParseKeyFile(UploadStateFile::KeyFileText(key), again) || again != key) {
      std::abort();
    }
  }
  std::vector<UploadBlockState> read;
  if (UploadStateFile::ParseProgressFile(text, blocks, read)) {
    std::vector<UploadBlockState> again;
    if (!UploadStateFile::ParseProgressFile(UploadStateFile::ProgressFileText(read), blocks,
                                            again) ||
        !Same(read, again)) {
      std::abort();
    }
  }
  return 0;
}
