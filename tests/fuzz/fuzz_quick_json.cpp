// The IM SDK's quick JSON reader and writer against jsoncpp: whatever the quick
// reader takes, jsoncpp's strict reader takes to the same value (with the hub's keys
// kept by address too), and the quick writer writes any value read to the byte what
// jsoncpp writes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <json/reader.h>
#include <json/writer.h>

#include "platform/nim/sdk/hub_frame_reader.h"
#include "platform/nim/sdk/quick_json_reader.h"
#include "platform/nim/sdk/quick_json_writer.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr int kQuickJsonDepth = 16;

bool StrictRead(const std::string& text, Json::Value* value) {
  static const std::unique_ptr<Json::CharReader> reader = [] {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  return reader->parse(text.data(), text.data() + text.size(), value, nullptr);
}

std::string JsoncppText(const Json::Value& value) {
  static const Json::StreamWriterBuilder builder = [] {
    Json::StreamWriterBuilder made;
    made["indentation"] = "";
    made["emitUTF8"] = true;
    return made;
  }();
  return Json::writeString(builder, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Json::Value quick;
  Json::Value strict;
  const bool quick_took = QuickJsonReader::Read(text.data(), text.data() + text.size(),
                                                kQuickJsonDepth, &quick);
  const bool strict_took = StrictRead(text, &strict);
  if (quick_took) {
    Check(strict_took);
    Check(quick == strict);
  }
  // Keys kept by address change nothing of what is taken or of the value.
  Json::Value keyed;
  Check(QuickJsonReader::Read(text.data(), text.data() + text.size(), kQuickJsonDepth, &keyed,
                              &HubFrameReader::Keys()) == quick_took);
  Check(!quick_took || keyed == quick);
  if (strict_took) {
    Check(QuickJsonWriter::Write(strict) == JsoncppText(strict));
  }
  return 0;
}
