// Hub frames as the IM SDK reads them: nothing crashes, and a frame it accepts
// is an object of protocol version 1 with a type, which reads the same when
// written back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <json/writer.h>

#include "platform/nim/sdk/hub_frame_reader.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  HubFrame frame;
  std::string reason;
  if (!HubFrameReader::Read(text, "t_wang", &frame, &reason)) {
    Check(!reason.empty());
    return 0;
  }
  Check(frame.body.isObject() && frame.body["v"].asInt() == 1 && !frame.type.empty());
  Check(frame.body["type"].asString() == frame.type);
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  HubFrame again;
  Check(HubFrameReader::Read(Json::writeString(builder, frame.body), "t_wang", &again, &reason));
  Check(again.type == frame.type && again.has_seq == frame.has_seq && again.seq == frame.seq);
  return 0;
}
