// The IM SDK's reader of message frames against its reader of every frame: what the
// message reader takes, the other accepts, to the same record, with the message kept
// as the text holds it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/nim/sdk/message_frame_reader.h"
#include "tests/nim_sdk/message_frame_match.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  HubFrame fast;
  if (!MessageFrameReader::Read(text, "t_wang", &fast)) {
    return 0;
  }
  HubFrame tree;
  std::string reason;
  Check(HubFrameReader::Read(text, "t_wang", &tree, &reason));
  Check(SameFrame(fast, tree, text));
  return 0;
}
