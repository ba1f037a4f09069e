// The settings file is read back from disk at every start: whatever it
// holds, reading must not crash, and what it yields must save and read back
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <json/value.h>

#include "foundation/global_setting.h"
#include "platform/nbase/base64.h"

namespace {

void CheckFileText(const std::string& file_text) {
  Json::Value root;
  if (!GlobalSetting::DecodeFileText(file_text, root)) {
    if (!root.isNull() && !root.isObject()) {
      std::abort();
    }
    return;
  }
  Json::Value again;
  if (!GlobalSetting::DecodeFileText(GlobalSetting::EncodeFileText(root), again) ||
      !(again == root)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // As the file itself, and as the JSON text inside a well-formed file.
  CheckFileText(bytes);
  std::string encoded;
  nbase::Base64Encode(bytes, &encoded);
  CheckFileText(encoded);
  return 0;
}
