// Any bytes, level, version and mask: the encoder must not crash, and a
// symbol it reports must be well formed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/qr_encoder.h"

namespace {

// The three finder patterns sit in the corners of every symbol.
bool HasFinder(const QrEncoder& encoder, int column, int row) {
  for (int dx = 0; dx < 7; ++dx) {
    for (int dy = 0; dy < 7; ++dy) {
      const int distance = std::max(std::abs(dx - 3), std::abs(dy - 3));
      if (encoder.IsDark(column + dx, row + dy) != (distance != 2))
        return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3)
    return 0;
  static QrEncoder encoder;
  const int level = data[0] & 3;
  const int version = data[1] % 41;
  const bool auto_extend = (data[1] & 0x80) != 0;
  const int mask = static_cast<int>((data[2] & 0x7F) % 9) - 1;
  // A copy ends in NUL, so a length of 0 (up to the first NUL) stays inside it.
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  const bool up_to_nul = (data[2] & 0x80) != 0;
  const int length =
      up_to_nul ? static_cast<int>(std::strlen(text.c_str())) : static_cast<int>(text.size());
  if (!encoder.Encode(level, version, auto_extend, mask, text.c_str(), up_to_nul ? 0 : length))
    return 0;
  const int version_used = encoder.GetVersion();
  const int n = encoder.GetModuleCount();
  if (version_used < 1 || version_used > 40 || (version != 0 && version_used < version) ||
      (version != 0 && !auto_extend && version_used != version) || n != 4 * version_used + 17 ||
      (mask >= 0 && encoder.GetMask() != mask) || encoder.GetMask() < 0 || encoder.GetMask() > 7) {
    std::abort();
  }
  int bytes = 0;
  for (int i = 0; i < encoder.GetRunCount(); ++i)
    bytes += encoder.GetRunLength(i);
  if (bytes != length || !HasFinder(encoder, 0, 0) || !HasFinder(encoder, n - 7, 0) ||
      !HasFinder(encoder, 0, n - 7)) {
    std::abort();
  }
  return 0;
}
