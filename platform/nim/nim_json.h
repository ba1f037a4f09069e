#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

namespace nim {

// The SDK's texts are flat records; nesting past this fails the read instead of
// recursing deep on the SDK's thread.
constexpr int kMaxSdkJsonDepth = 32;

// Reads an SDK text; false (and a null value) for anything that is not JSON.
// Never throws.
bool ReadJson(const std::string& text, Json::Value* value);
// Reads an SDK text that must be an object; anything else gives an empty object.
Json::Value ReadJsonObject(const std::string& text);
// Compact JSON text, UTF-8 kept as is.
std::string WriteJson(const Json::Value& value);

// Member readers that accept any shape: a missing member, a member of another
// type or a value that is not an object reads as the fallback.
const Json::Value& Member(const Json::Value& object, const char* key);
std::string GetString(const Json::Value& object, const char* key);
int GetInt(const Json::Value& object, const char* key, int fallback = 0);
int64_t GetInt64(const Json::Value& object, const char* key, int64_t fallback = 0);
// true, or a non-zero integer.
bool GetBool(const Json::Value& object, const char* key);

}  // namespace nim
