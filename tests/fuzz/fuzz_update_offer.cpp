// The update offer comes from the service: any reply reads into a record
// without a crash, and the version comparison it feeds is a strict order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "diagnostics/update/api_update.h"
#include "diagnostics/update/version_compare.h"
#include "service/api_result.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ApiResult result;
  ParseApiResult(text, result);
  const UpdateInfo info = CApiUpdate::ParseUpdateInfo(result);

  // Two versions split at the first line feed, and the offered one against both.
  const size_t split = text.find('\n');
  const std::string current = text.substr(0, split);
  const std::string other = split == std::string::npos ? std::string() : text.substr(split + 1);
  for (const std::string& offered : {other, info.version}) {
    Check(!IsVersionNewer(current, current));
    Check(!(IsVersionNewer(current, offered) && IsVersionNewer(offered, current)));
  }
  return 0;
}
