#pragma once

#include <string>

#include <json/value.h>

// The user's machine-wide choices (devices, cache policy, one-time guides),
// kept as one JSON object and stored at once on every change in
// "_global_setting_.dat" of the per-user folder, as Base64 of styled JSON.
// Used on the GUI thread only.
class GlobalSetting {
public:
  GlobalSetting() = default;
  GlobalSetting(const GlobalSetting&) = delete;
  GlobalSetting& operator=(const GlobalSetting&) = delete;

  static GlobalSetting* GetInstance();

  // client_kind 0 is the student client, 1 the teacher client.
  void Load(int client_kind);
  // Bytes written, or -1.
  int Save();

  // Empty when the key is absent or null; reading adds an absent key as null.
  std::string GetString(const std::string& key);
  // Stores value and saves; Save's result.
  int SetString(const std::string& key, const std::string& value);

  std::string GetClassroomVideoGuide();
  void SetClassroomVideoGuide(const std::string& value);

  std::string GetCacheCleaningDateText();
  int SetCacheCleaningDateText(const std::string& text);
  std::string GetCacheMaximumSizeText();
  int SetCacheMaximumSizeText(const std::string& text);

  // The file's text for root: Base64 of the styled JSON and a final line feed.
  static std::string EncodeFileText(const Json::Value& root);
  // Reads the file's text into root; false when it is not Base64 of JSON.
  // An object parsed before an error stays in root; anything that is not an
  // object leaves root null.
  static bool DecodeFileText(const std::string& file_text, Json::Value& root);

private:
  const std::string& FilePath();

  Json::Value root_;
  std::string folder_name_;
  std::string file_path_;
};

// Device choices of the media engines.
std::string GetAgoraAudioPath();
std::string GetAgoraCameraPath();
std::string GetAgoraMicPath();
int SetAgoraAudioPath(const std::string& id);
int SetAgoraCameraPath(const std::string& id);
int SetAgoraMicPath(const std::string& id);
std::string GetNimAudioPath();
std::string GetNimCameraPath();
std::string GetNimMicPath();
std::string GetZegoAudioPath();
std::string GetZegoCameraPath();
std::string GetZegoMicPath();
int SetZegoAudioPath(const std::string& id);
int SetZegoCameraPath(const std::string& id);
int SetZegoMicPath(const std::string& id);
