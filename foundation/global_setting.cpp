/*
 * Keeps named string settings in one JSON object, stored on disk as Base64 text. Reads and edits
 * go through file_, which is given the decoding and encoding functions; a setter edits the object
 * and then saves. Load must run before anything else that needs the path, because it chooses the
 * folder. The free functions at the end are fixed keys on the single shared instance.
 */
#include "foundation/global_setting.h"

#include <optional>

#include "foundation/json_parse.h"
#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/styled_json.h"
#include "platform/nbase/base64.h"

namespace {

const char kFileName[] = "_global_setting_.dat";

// Any other kind gives an empty name, and the path then has no program folder between the base
// directory and the file name.
std::string FolderNameOf(int client_kind) {
  switch (client_kind) {
    case 0:
      return "Vexalore_stu";
    case 1:
      return "Vexalore";
    default:
      return std::string();
  }
}

// An unreadable file leaves the values held; a broken one reads as what could be
// parsed of it.
std::optional<Json::Value> DecodeSettingFile(const std::optional<std::string>& bytes) {
  if (!bytes) {
    LOG_LINE(LV_ERR, u"read global setting file failed.");
    return std::nullopt;
  }
  // DecodeFileText assigns root even when it fails, so what is returned is an object or null,
  // never another JSON type.
  Json::Value root;
  if (!GlobalSetting::DecodeFileText(*bytes, root)) {
    LOG_LINE(LV_ERR, u"parse global setting file error.");
  }
  return root;
}

// JsonCpp allows access by member name only on an object or null. Any other root is replaced by an
// empty object, which drops what it held.
Json::Value& AsObject(Json::Value& root) {
  if (!root.isObject()) {
    root = Json::Value(Json::objectValue);
  }
  return root;
}

}  // namespace

GlobalSetting::GlobalSetting() : file_({DecodeSettingFile, EncodeFileText}) {}

GlobalSetting* GlobalSetting::GetInstance() {
  // Created on first use and never deleted, so it stays valid during static destruction.
  static GlobalSetting* instance = new GlobalSetting;
  return instance;
}

const std::string& GlobalSetting::FilePath() {
  // Built on the first call and kept from then on; folder_name_ has to be set by that time.
  if (file_path_.empty()) {
    file_path_ = GetLocalAppDataDir() + folder_name_ + "/" + kFileName;
  }
  return file_path_;
}

void GlobalSetting::Load(int client_kind) {
  folder_name_ = FolderNameOf(client_kind);
  file_.LoadNow(UTF8ToUTF16(FilePath()));
}

void GlobalSetting::Save() { file_.Save(UTF8ToUTF16(FilePath())); }

std::string GlobalSetting::GetString(const std::string& key) {
  // A missing key is added as null, so the lookup below finds a member. This changes the held
  // object only; nothing is saved here. The edit checks again on the root it is handed, so a value
  // already there is not overwritten.
  if (!file_.Get().isObject() || !file_.Get().isMember(key)) {
    file_.Apply([key](Json::Value& root) {
      if (!AsObject(root).isMember(key)) {
        root[key] = Json::Value();
      }
    });
  }
  const Json::Value& value = file_.Get()[key];
  // Null reads as an empty string and a number as its text, 5 as "5"; arrays and objects cannot be
  // converted and give an empty string.
  return value.isConvertibleTo(Json::stringValue) ? value.asString() : std::string();
}

void GlobalSetting::SetString(const std::string& key, const std::string& value) {
  // Key and value are captured by copy, so the edit does not depend on the caller's strings. Each
  // call also saves, so setting several values saves several times.
  file_.Apply([key, value](Json::Value& root) { AsObject(root)[key] = value; });
  Save();
}

std::string GlobalSetting::GetClassroomVideoGuide() { return GetString("classroom_video_guide"); }

void GlobalSetting::SetClassroomVideoGuide(const std::string& value) {
  SetString("classroom_video_guide", value);
}

std::string GlobalSetting::GetCacheCleaningDateText() { return GetString("cache_cleaning_date"); }

void GlobalSetting::SetCacheCleaningDateText(const std::string& text) {
  SetString("cache_cleaning_date", text);
}

std::string GlobalSetting::GetCacheMaximumSizeText() { return GetString("cache_maximum_size"); }

void GlobalSetting::SetCacheMaximumSizeText(const std::string& text) {
  SetString("cache_maximum_size", text);
}

std::string GlobalSetting::EncodeFileText(const Json::Value& root) {
  std::string encoded;
  // Must stay the counterpart of DecodeFileText: JSON text first, Base64 around it.
  nbase::Base64Encode(StyledJsonText(root), &encoded);
  return encoded;
}

bool GlobalSetting::DecodeFileText(const std::string& file_text, Json::Value& root) {
  std::string json;
  Json::Value parsed;
  // Parsing is skipped when the Base64 step fails, and parsed then stays null.
  const bool ok = nbase::Base64Decode(file_text, &json) && ParseJson(json, &parsed);
  // Root is always overwritten. An object that was parsed in part is kept although the result is
  // false; a valid array gives null and false.
  root = parsed.isObject() ? parsed : Json::Value();
  return ok && root.isObject();
}

// The key texts are the names used in the file, so renaming one makes its saved value unreachable.
std::string GetAgoraAudioPath() {
  return GlobalSetting::GetInstance()->GetString("agora_audio_path");
}
std::string GetAgoraCameraPath() {
  return GlobalSetting::GetInstance()->GetString("agora_camera_path");
}
std::string GetAgoraMicPath() { return GlobalSetting::GetInstance()->GetString("agora_mic_path"); }
void SetAgoraAudioPath(const std::string& id) {
  GlobalSetting::GetInstance()->SetString("agora_audio_path", id);
}
void SetAgoraCameraPath(const std::string& id) {
  GlobalSetting::GetInstance()->SetString("agora_camera_path", id);
}
void SetAgoraMicPath(const std::string& id) {
  GlobalSetting::GetInstance()->SetString("agora_mic_path", id);
}
// These three keys carry no prefix, unlike the groups around them, and they have only getters
// here.
std::string GetNimAudioPath() { return GlobalSetting::GetInstance()->GetString("audio_path"); }
std::string GetNimCameraPath() { return GlobalSetting::GetInstance()->GetString("camera_path"); }
std::string GetNimMicPath() { return GlobalSetting::GetInstance()->GetString("mic_path"); }
std::string GetZegoAudioPath() {
  return GlobalSetting::GetInstance()->GetString("zego_audio_path");
}
std::string GetZegoCameraPath() {
  return GlobalSetting::GetInstance()->GetString("zego_camera_path");
}
std::string GetZegoMicPath() { return GlobalSetting::GetInstance()->GetString("zego_mic_path"); }
void SetZegoAudioPath(const std::string& id) {
  GlobalSetting::GetInstance()->SetString("zego_audio_path", id);
}
void SetZegoCameraPath(const std::string& id) {
  GlobalSetting::GetInstance()->SetString("zego_camera_path", id);
}
void SetZegoMicPath(const std::string& id) {
  GlobalSetting::GetInstance()->SetString("zego_mic_path", id);
}
