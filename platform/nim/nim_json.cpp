/*
 * Parses and writes the SDK's JSON texts and reads single members without trusting their shape.
 * The typed getters look their member up through Member, which answers with a null value when
 * there is none, so a getter has only the type left to check.
 */
#include "platform/nim/nim_json.h"

#include <exception>
#include <limits>
#include <memory>

#include <json/reader.h>
#include <json/writer.h>

namespace nim {

namespace {

// A reader is costly to build (its settings are a JSON object of their own) and
// can read any number of texts, one at a time: one per thread.
Json::CharReader* SdkReader() {
  thread_local const std::unique_ptr<Json::CharReader> reader = [] {
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = kMaxSdkJsonDepth;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  return reader.get();
}

}  // namespace

bool ReadJson(const std::string& text, Json::Value* value) {
  Json::CharReader* reader = SdkReader();
  std::string errors;
  // jsoncpp throws when nesting passes stackLimit, so the catch makes that an ordinary failed
  // read. The reset below discards whatever a failed parse had already stored.
  try {
    if (reader->parse(text.data(), text.data() + text.size(), value, &errors)) {
      return true;
    }
  } catch (const std::exception&) {
  }
  *value = Json::Value();
  return false;
}

Json::Value ReadJsonObject(const std::string& text) {
  Json::Value value;
  if (!ReadJson(text, &value) || !value.isObject()) {
    return Json::Value(Json::objectValue);
  }
  return value;
}

std::string WriteJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

const Json::Value& Member(const Json::Value& object, const char* key) {
  // Static, so the returned reference stays valid after the call. A found member, by contrast,
  // lives only as long as the object it came from.
  static const Json::Value kNull;
  // find raises an error on texts, numbers and lists, so these are turned away first.
  if (!object.isObject()) {
    return kNull;
  }
  const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
  return found != nullptr ? *found : kNull;
}

std::string GetString(const Json::Value& object, const char* key) {
  const Json::Value& value = Member(object, key);
  return value.isString() ? value.asString() : std::string();
}

int GetInt(const Json::Value& object, const char* key, int fallback) {
  const Json::Value& value = Member(object, key);
  // isInt is false for a boolean; without this branch true would read as the fallback, and GetBool
  // depends on it.
  if (value.isBool()) {
    return value.asBool() ? 1 : 0;
  }
  // isInt also checks the range and accepts whole reals: 3.0 gives 3, while 3.5 and 3000000000
  // give the fallback.
  return value.isInt() ? value.asInt() : fallback;
}

int64_t GetInt64(const Json::Value& object, const char* key, int64_t fallback) {
  const Json::Value& value = Member(object, key);
  // Unlike GetInt, this has no branch for booleans, which read as the fallback.
  return value.isInt64() ? value.asInt64() : fallback;
}

bool GetBool(const Json::Value& object, const char* key) { return GetInt(object, key) != 0; }

}  // namespace nim
