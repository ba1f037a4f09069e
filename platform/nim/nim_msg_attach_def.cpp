/*
 * Converts file, image, audio, video and location attachments to and from JSON. WriteTo and
 * ReadFrom of IMFile handle the members that files share, and the image, audio and video types
 * call them before adding their own; a location has no file part. Writer and reader must use the
 * same keys, or a field is lost on the way back.
 */
#include "platform/nim/nim_msg_attach_def.h"

#include "platform/nim/nim_json.h"

namespace nim {

namespace {

// Whole numbers are accepted too, so 30 reads as 30.0, but a quoted "30" gives 0.
double GetDouble(const Json::Value& json, const char* key) {
  const Json::Value& value = Member(json, key);
  return value.isNumeric() ? value.asDouble() : 0;
}

}  // namespace

// Fills the caller's object instead of returning text, which lets the richer types add members
// before the JSON is written once.
void IMFile::WriteTo(Json::Value* json) const {
  (*json)["name"] = display_name;
  (*json)["ext"] = file_extension;
  (*json)["md5"] = md5;
  (*json)["size"] = Json::Int64(size);
  (*json)["url"] = url;
}

// Each field is assigned even when its member is missing, so nothing of an earlier attachment
// survives in a reused object.
void IMFile::ReadFrom(const Json::Value& json) {
  display_name = GetString(json, "name");
  file_extension = GetString(json, "ext");
  md5 = GetString(json, "md5");
  size = GetInt64(json, "size");
  url = GetString(json, "url");
}

std::string IMFile::ToJsonString() const {
  Json::Value json(Json::objectValue);
  WriteTo(&json);
  return WriteJson(json);
}

std::string IMImage::ToJsonString() const {
  Json::Value json(Json::objectValue);
  WriteTo(&json);
  json["w"] = width;
  json["h"] = height;
  return WriteJson(json);
}

void IMImage::ReadFrom(const Json::Value& json) {
  // The qualifier is needed: a plain ReadFrom would call this same method without end.
  IMFile::ReadFrom(json);
  width = GetInt(json, "w");
  height = GetInt(json, "h");
}

std::string IMAudio::ToJsonString() const {
  Json::Value json(Json::objectValue);
  WriteTo(&json);
  // The cast names jsoncpp's own 64-bit type, so the choice of constructor does not depend on how
  // the platform defines its integers.
  json["dur"] = Json::Int64(duration);
  return WriteJson(json);
}

void IMAudio::ReadFrom(const Json::Value& json) {
  IMFile::ReadFrom(json);
  duration = GetInt64(json, "dur");
}

std::string IMVideo::ToJsonString() const {
  Json::Value json(Json::objectValue);
  WriteTo(&json);
  json["dur"] = Json::Int64(duration);
  json["w"] = width;
  json["h"] = height;
  return WriteJson(json);
}

void IMVideo::ReadFrom(const Json::Value& json) {
  IMFile::ReadFrom(json);
  duration = GetInt64(json, "dur");
  width = GetInt(json, "w");
  height = GetInt(json, "h");
}

std::string IMLocation::ToJsonString() const {
  Json::Value json(Json::objectValue);
  json["title"] = description;
  json["lat"] = latitude;
  json["lng"] = longitude;
  return WriteJson(json);
}

void IMLocation::ReadFrom(const Json::Value& json) {
  description = GetString(json, "title");
  // A missing coordinate becomes 0, which cannot be told from a real position at 0.
  latitude = GetDouble(json, "lat");
  longitude = GetDouble(json, "lng");
}

}  // namespace nim
