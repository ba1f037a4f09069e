#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "foundation/literal_text.h"

// Any bytes as the text table: never crashes, and a rejected file leaves no entries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LiteralText table;
  const bool loaded =
      table.LoadBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  if (!loaded && table.Size() != 0) {
    __builtin_trap();
  }
  return 0;
}
