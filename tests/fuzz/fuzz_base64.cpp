#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/nbase/base64.h"

// Any bytes both ways: encoding round-trips, and text that decodes is canonical, so
// encoding the result gives the same text back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string encoded;
  std::string decoded;
  if (!nbase::Base64Encode(input, &encoded) || !nbase::Base64Decode(encoded, &decoded) ||
      decoded != input) {
    __builtin_trap();
  }
  std::string plain;
  if (nbase::Base64Decode(input, &plain)) {
    std::string again;
    nbase::Base64Encode(plain, &again);
    if (again != input) {
      __builtin_trap();
    }
  }
  return 0;
}
