#include <cstddef>
#include <cstdint>
#include <string>

#include "service/api_result.h"

// Any reply text must end in a result, never in a crash or a hang.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ApiResult result;
  ParseApiResult(std::string(reinterpret_cast<const char*>(data), size), result);
  if (result.parsed) {
    result.GetDataString("token");
    result.GetDataMember("list");
  }
  return 0;
}
