#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

namespace nim {

// Attachments of media messages, as "msg_attach" carries them. Reading takes any
// object; missing or mistyped members read as empty text or 0.
struct IMFile {
  std::string display_name;
  std::string file_extension;
  std::string md5;
  int64_t size = 0;
  std::string url;

  void WriteTo(Json::Value* json) const;
  void ReadFrom(const Json::Value& json);
  std::string ToJsonString() const;
};

struct IMImage : IMFile {
  int width = 0;
  int height = 0;

  std::string ToJsonString() const;
  void ReadFrom(const Json::Value& json);
};

struct IMAudio : IMFile {
  int64_t duration = 0;

  std::string ToJsonString() const;
  void ReadFrom(const Json::Value& json);
};

struct IMVideo : IMFile {
  int64_t duration = 0;
  int width = 0;
  int height = 0;

  std::string ToJsonString() const;
  void ReadFrom(const Json::Value& json);
};

struct IMLocation {
  std::string description;
  double latitude = 0;
  double longitude = 0;

  std::string ToJsonString() const;
  void ReadFrom(const Json::Value& json);
};

}  // namespace nim
