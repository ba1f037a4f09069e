// The network lines are read from whatever the service sends: the reader
// never throws or crashes, and only a successful array reply gives lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "service/api_result.h"
#include "settings/api/channel_line_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ApiResult result;
  ParseApiResult(text, result);
  const std::vector<ChannelLineInfo> lines = ReadChannelLines(result);
  if (!lines.empty() && (!result.IsSuccess() || !result.data.isArray() ||
                         lines.size() != result.data.size())) {
    std::abort();
  }
  return 0;
}
