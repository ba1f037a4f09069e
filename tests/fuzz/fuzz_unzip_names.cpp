// Archive entry names and links from outside must never name a place
// outside the folder they are joined to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/path_util.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void CheckResolved(const std::string& resolved) {
  Check(resolved.empty() || (resolved.front() != '/' && resolved.back() != '/'));
  Check(resolved.find('\\') == std::string::npos);
  Check(resolved.find('\0') == std::string::npos);
  size_t start = 0;
  while (start < resolved.size()) {
    size_t end = resolved.find('/', start);
    // The last part has no slash after it and runs to the end.
    if (end == std::string::npos) {
      end = resolved.size();
    }
    const std::string part = resolved.substr(start, end - start);
    // An empty part would come from a doubled slash, as in "a//b"; ".." would climb out of the
    // folder.
    Check(!part.empty() && part != "." && part != "..");
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string resolved;
  // Refusing a name is a valid outcome, so only accepted ones are examined.
  if (ResolveInsideFolder(text, resolved)) {
    CheckResolved(resolved);
  }
  const std::string name = FileNameFromUrl(text, "");
  // This must hold for any input, including text that is no URL.
  Check(IsPlainFileName(name));
  return 0;
}
