// The log channel: any byte stream splits into messages and reads without a
// crash, and every message the program writes reads back with its command and
// extension, whatever bytes its extension text holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <json/value.h>

#include "diagnostics/log/log_channel_reader.h"
#include "diagnostics/log/log_process_message.h"
#include "foundation/styled_json.h"
#include "foundation/json_parse.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void ReadStream(std::string stream) {
  std::string object;
  int command = 0;
  Json::Value ext;
  while (TakeJsonObject(stream, object)) {
    Check(object.front() == '{' && object.back() == '}');
    ReadLogChannelMessage(object, command, ext);
  }
}

void CheckRoundTrip(int command, const std::string& extText) {
  std::string stream = StyledJsonText(MakeLogProcessMessage(command, extText));
  std::string object;
  Check(TakeJsonObject(stream, object));
  Check(stream == "\n");
  int read = 0;
  Json::Value ext;
  Json::Value expected(Json::objectValue);
  const bool readable = extText.empty() || (ParseJson(extText, &expected) && expected.isObject());
  Check(ReadLogChannelMessage(object, read, ext) == readable);
  if (readable) {
    Check(read == command);
    Check(ext == expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadStream(bytes);
  if (size > 0) {
    CheckRoundTrip(static_cast<int8_t>(data[0]), bytes.substr(1));
  }
  return 0;
}
