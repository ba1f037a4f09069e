// The test sound is a file beside the program that anyone may replace: opening
// and reading any bytes stays within them, and a file that opens reads exactly
// the sound data it declares.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "settings/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WaveFile wave;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  if (wave.OpenData(bytes) != WaveFile::kOk) {
    return 0;
  }
  if (wave.GetSize() > size) {
    std::abort();
  }
  QByteArray buffer(static_cast<int>(wave.GetSize()) + 1, '\0');
  uint32_t total = 0;
  uint32_t read = 0;
  // Small reads, then one past the end.
  while (wave.Read(buffer.data() + total, 7, &read) == WaveFile::kOk && read > 0) {
    total += read;
  }
  if (total != wave.GetSize()) {
    std::abort();
  }
  return 0;
}
