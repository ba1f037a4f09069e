/*
 * Compares QuickJsonWriter's output with jsoncpp's, byte for byte, over scalars, empty containers
 * and one nested tree. JsoncppText supplies the expected text.
 */
#include "platform/nim/sdk/quick_json_writer.h"

#include <gtest/gtest.h>
#include <json/writer.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string JsoncppText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

TEST(QuickJsonWriterTest, WritesWhatJsoncppWritesToTheByte) {
  // Holds every byte value once, so each control character's escape and bytes that form no valid
  // UTF-8 are compared too.
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) {
    every_byte += static_cast<char>(byte);
  }
  Json::Value nested;
  nested["msg"]["msg_body"] = "你好 😀 \"quoted\" back\\slash\n";
  nested["msg"]["time"] = static_cast<Json::Int64>(1700000000123);
  nested["list"].append(Json::Value(Json::objectValue));
  nested["list"].append(Json::Value(Json::arrayValue));
  nested["list"].append(Json::Value());
  // The length is given because the key has a NUL after its third byte; without it the key would
  // be just "key".
  nested[std::string("key\0with\x01", 9)] = true;
  nested[""] = false;
  const Json::Value cases[] = {
      Json::Value(),
      Json::Value(0),
      Json::Value(std::numeric_limits<Json::Int64>::min()),
      Json::Value(std::numeric_limits<Json::UInt64>::max()),
      Json::Value(0.1),
      Json::Value(-2.5e-300),
      Json::Value(3.0),
      Json::Value(std::numeric_limits<double>::infinity()),
      Json::Value(true),
      Json::Value(""),
      Json::Value(every_byte),
      Json::Value(Json::objectValue),
      Json::Value(Json::arrayValue),
      nested,
  };
  for (const Json::Value& value : cases) {
    EXPECT_EQ(QuickJsonWriter::Write(value), JsoncppText(value));
  }
}

}  // namespace
