#include "foundation/global_setting.h"

#include <json/writer.h>

#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "platform/nbase/base64.h"

namespace {

const char kFileName[] = "_global_setting_.dat";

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

std::string StyledJson(const Json::Value& root) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, root) + "\n";
}

}  // namespace

GlobalSetting* GlobalSetting::GetInstance() {
  static GlobalSetting* instance = new GlobalSetting;
  return instance;
}

const std::string& GlobalSetting::FilePath() {
  if (file_path_.empty()) {
    file_path_ = GetLocalAppDataDir() + folder_name_ + "/" + kFileName;
  }
  return file_path_;
}

void GlobalSetting::Load(int client_kind) {
  folder_name_ = FolderNameOf(client_kind);
  std::string file_text;
  if (!ReadFileToString(UTF8ToUTF16(FilePath()), file_text)) {
    LOG_LINE(LV_ERR, u"read global setting file failed.");
    return;
  }
  if (!DecodeFileText(file_text, root_)) {
    LOG_LINE(LV_ERR, u"parse global setting file error.");
  }
}

int GlobalSetting::Save() {
  const std::u16string path = UTF8ToUTF16(FilePath());
  // The file is the user's own, like the rest of the per-user folder.
  if (!MakeOwnerOnlyFile(path)) {
    return -1;
  }
  const int64_t written = WriteStringToFile(path, EncodeFileText(root_));
  return written < 0 ? -1 : static_cast<int>(written);
}

std::string GlobalSetting::GetString(const std::string& key) {
  if (!root_.isObject()) {
    root_ = Json::Value(Json::objectValue);
  }
  const Json::Value& value = root_[key];
  return value.isConvertibleTo(Json::stringValue) ? value.asString() : std::string();
}

int GlobalSetting::SetString(const std::string& key, const std::string& value) {
  if (!root_.isObject()) {
    root_ = Json::Value(Json::objectValue);
  }
  root_[key] = value;
  return Save();
}

std::string GlobalSetting::GetClassroomVideoGuide() { return GetString("classroom_video_guide"); }

void GlobalSetting::SetClassroomVideoGuide(const std::string& value) {
  SetString("classroom_video_guide", value);
}

std::string GlobalSetting::GetCacheCleaningDateText() { return GetString("cache_cleaning_date"); }

int GlobalSetting::SetCacheCleaningDateText(const std::string& text) {
  return SetString("cache_cleaning_date", text);
}

std::string GlobalSetting::GetCacheMaximumSizeText() { return GetString("cache_maximum_size"); }

int GlobalSetting::SetCacheMaximumSizeText(const std::string& text) {
  return SetString("cache_maximum_size", text);
}

std::string GlobalSetting::EncodeFileText(const Json::Value& root) {
  std::string encoded;
  nbase::Base64Encode(StyledJson(root), &encoded);
  return encoded;
}

bool GlobalSetting::DecodeFileText(const std::string& file_text, Json::Value& root) {
  std::string json;
  Json::Value parsed;
  const bool ok = nbase::Base64Decode(file_text, &json) && ParseJson(json, &parsed);
  root = parsed.isObject() ? parsed : Json::Value();
  return ok && root.isObject();
}

std::string GetAgoraAudioPath() {
  return GlobalSetting::GetInstance()->GetString("agora_audio_path");
}
std::string GetAgoraCameraPath() {
  return GlobalSetting::GetInstance()->GetString("agora_camera_path");
}
std::string GetAgoraMicPath() { return GlobalSetting::GetInstance()->GetString("agora_mic_path"); }
int SetAgoraAudioPath(const std::string& id) {
  return GlobalSetting::GetInstance()->SetString("agora_audio_path", id);
}
int SetAgoraCameraPath(const std::string& id) {
  return GlobalSetting::GetInstance()->SetString("agora_camera_path", id);
}
int SetAgoraMicPath(const std::string& id) {
  return GlobalSetting::GetInstance()->SetString("agora_mic_path", id);
}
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
int SetZegoAudioPath(const std::string& id) {
  return GlobalSetting::GetInstance()->SetString("zego_audio_path", id);
}
int SetZegoCameraPath(const std::string& id) {
  return GlobalSetting::GetInstance()->SetString("zego_camera_path", id);
}
int SetZegoMicPath(const std::string& id) {
  return GlobalSetting::GetInstance()->SetString("zego_mic_path", id);
}
