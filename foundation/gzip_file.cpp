#include "foundation/gzip_file.h"

#include <zlib.h>

#include <algorithm>

#include "foundation/path_util.h"

namespace {

// gzwrite and gzread take and return int counts.
constexpr size_t kChunk = 1 << 20;

}  // namespace

bool WriteFileBytes(const std::u16string& path, const std::string& data) {
  gzFile file = gzopen(NativePath(path).c_str(), "wb");
  if (!file) {
    return false;
  }
  size_t written = 0;
  while (written < data.size()) {
    const size_t chunk = std::min(kChunk, data.size() - written);
    const int accepted = gzwrite(file, data.data() + written, static_cast<unsigned>(chunk));
    if (accepted <= 0) {
      break;
    }
    written += static_cast<size_t>(accepted);
  }
  // The last block reaches the disk only at close, so a failed close is a
  // failed write.
  const bool closed = gzclose(file) == Z_OK;
  return closed && written == data.size();
}

std::string ReadFileBytes(const std::u16string& path) {
  gzFile file = gzopen(NativePath(path).c_str(), "rb");
  if (!file) {
    return std::string();
  }
  std::string contents;
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    const int got = gzread(file, &buffer[0], static_cast<unsigned>(buffer.size()));
    if (got <= 0) {
      break;
    }
    contents.append(buffer.data(), static_cast<size_t>(got));
  }
  gzclose(file);
  return contents;
}
