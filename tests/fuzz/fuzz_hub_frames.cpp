// Hub frames as the IM SDK reads them: nothing crashes, and a frame it accepts
// has a type and its fields without the envelope, and reads the same when written
// back with it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <json/writer.h>

#include "platform/nim/sdk/hub_frame_reader.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  HubFrame frame;
  std::string reason;
  if (!HubFrameReader::Read(text, "t_wang", &frame, &reason)) {
    Check(!reason.empty());
    return 0;
  }
  Check(frame.body.isObject() && !frame.type.empty());
  Check(!frame.body.isMember("v") && !frame.body.isMember("type") && !frame.body.isMember("seq"));
  Json::Value whole = frame.body;
  whole["v"] = 1;
  whole["type"] = frame.type;
  if (frame.has_seq) {
    whole["seq"] = static_cast<Json::Int64>(frame.seq);
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  HubFrame again;
  Check(HubFrameReader::Read(Json::writeString(builder, whole), "t_wang", &again, &reason));
  Check(again.type == frame.type && again.has_seq == frame.has_seq && again.seq == frame.seq);
  Check(again.body == frame.body);
  return 0;
}
