#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/log_common.h"
#include "foundation/log_line.h"

// The first piece of the input is the pattern, the rest are values (pieces
// split at '|'). Every value must reach the line, in order and unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::u16string> pieces(1);
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == u'|') {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(unit);
    }
  }
  std::u16string written;
  LogCommon::GetInstance().Impl().SetSink(
      [&written](int, std::u16string line) { written = std::move(line); });
  {
    LogLine line(__FILE__, __LINE__);
    line.Pattern(pieces[0]);
    for (size_t i = 1; i < pieces.size(); ++i) {
      line.Append(pieces[i]);
    }
  }
  size_t position = written.find(u"] ");
  if (position == std::u16string::npos) {
    __builtin_trap();
  }
  for (size_t i = 1; i < pieces.size(); ++i) {
    position = written.find(pieces[i], position);
    if (position == std::u16string::npos) {
      __builtin_trap();
    }
    position += pieces[i].size();
  }
  return 0;
}
