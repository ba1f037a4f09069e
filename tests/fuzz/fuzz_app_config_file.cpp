#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/app_config_file.h"

// Any text as the configuration file: never crashes, and a refused file
// leaves no values behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AppConfigFile file;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (file.LoadText(text, "fuzz") != AppConfigFile::Status::kOk &&
      (!file.GetValues().api_host.empty() || !file.GetValues().hosts.empty() ||
       file.Error().empty())) {
    __builtin_trap();
  }
  return 0;
}
