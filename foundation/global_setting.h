#pragma once

#include <string>

#include <json/value.h>

#include "foundation/aside_record_file.h"

// The user's machine-wide choices (devices, cache policy, one-time guides),
// kept as one JSON object and stored after every change in
// "_global_setting_.dat" of the per-user folder, as Base64 of styled JSON.
// The file is written on the UI-helper thread. Used on the GUI thread only.
class GlobalSetting {
public:
  GlobalSetting();
  GlobalSetting(const GlobalSetting&) = delete;
  GlobalSetting& operator=(const GlobalSetting&) = delete;

  static GlobalSetting* GetInstance();

  // client_kind 0 is the student client, 1 the teacher client. Reads the file at
  // once: start-up needs the choices before any window shows.
  void Load(int client_kind);
  // Queues the rewrite of the file with the values held.
  void Save();

  // Empty when the key is absent or null; reading adds an absent key as null.
  std::string GetString(const std::string& key);
  // Stores value and saves.
  void SetString(const std::string& key, const std::string& value);

  std::string GetClassroomVideoGuide();
  void SetClassroomVideoGuide(const std::string& value);

  std::string GetCacheCleaningDateText();
  void SetCacheCleaningDateText(const std::string& text);
  std::string GetCacheMaximumSizeText();
  void SetCacheMaximumSizeText(const std::string& text);

  // The file's text for root: Base64 of the styled JSON and a final line feed.
  static std::string EncodeFileText(const Json::Value& root);
  // Reads the file's text into root; false when it is not Base64 of JSON.
  // An object parsed before an error stays in root; anything that is not an
  // object leaves root null.
  static bool DecodeFileText(const std::string& file_text, Json::Value& root);

private:
  const std::string& FilePath();

  AsideRecordFile<Json::Value> file_;
  std::string folder_name_;
  std::string file_path_;
};

// Device choices of the media engines.
std::string GetAgoraAudioPath();
std::string GetAgoraCameraPath();
std::string GetAgoraMicPath();
void SetAgoraAudioPath(const std::string& id);
void SetAgoraCameraPath(const std::string& id);
void SetAgoraMicPath(const std::string& id);
std::string GetNimAudioPath();
std::string GetNimCameraPath();
std::string GetNimMicPath();
std::string GetZegoAudioPath();
std::string GetZegoCameraPath();
std::string GetZegoMicPath();
void SetZegoAudioPath(const std::string& id);
void SetZegoCameraPath(const std::string& id);
void SetZegoMicPath(const std::string& id);
