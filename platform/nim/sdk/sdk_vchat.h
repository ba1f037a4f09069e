#pragma once

#include "nim_sdk_vchat_api.h"
#include "test_pattern.h"

#include <json/value.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

class NimSdk;

// The audio/video rooms of the SDK: a room on the hub per session, the devices
// and volumes kept here, the session events, and a test pattern for each
// remote member as video, of a room or of a real-time session that carries
// audio/video. The local party's video comes from the camera the
// program hands in, else the pattern too. Device and volume calls are answered
// before they return; rooms run on the worker.
class SdkVChat {
public:
  static constexpr int kDeviceTypes = 4;
  static constexpr int kCamera = 3;

  explicit SdkVChat(NimSdk* sdk) : sdk_(sdk) {}
  ~SdkVChat();
  SdkVChat(const SdkVChat&) = delete;
  SdkVChat& operator=(const SdkVChat&) = delete;

  // The devices each type lists (a JSON array of {"path", "name"}); the test driver sets them.
  static void SetDeviceList(int type, const Json::Value& devices);
  // The program's camera (null: none); rooms started later use it.
  static void SetCamera(const nim_vchat_camera* camera);

  // Worker thread.
  void CreateRoom(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void JoinRoom(const Json::Value& params, nim_json_cb cb, const void* user_data);
  void End(const Json::Value& params, nim_json_cb cb, const void* user_data);
  bool AfterAnswer(const std::string& type, int code, const Json::Value& body);
  void OnNotification(const std::string& type, const Json::Value& fields);
  // The room is gone (left, or the link closed).
  void ClearRoom();
  void UpdateMedia();
  // A member joined or left a real-time session; only sessions with audio/video count.
  void OnSessionMember(const Json::Value& fields);
  void EndSession(const std::string& session_id);
  void ClearSessions();

  // Any thread.
  Json::Value DeviceCall(const std::string& name, const Json::Value& params, int* code);
  void AfterDeviceCall(const std::string& name, const Json::Value& params);
  void SetEventCallback(nim_json_cb cb, const void* user_data);
  void SetDeviceStatusCallback(int type, nim_json_cb cb, const void* user_data);
  // Whether a device type is started, and with which path.
  bool StartedDevice(int type, std::string* path);
  void SetVideoCallback(bool capture, nim_vchat_video_data_cb cb, const void* user_data);
  void SetAudioCallback(bool capture, nim_vchat_audio_data_cb cb, const void* user_data);

private:
  struct VideoCallback {
    nim_vchat_video_data_cb cb = nullptr;
    const void* user_data = nullptr;
  };
  struct AudioCallback {
    nim_vchat_audio_data_cb cb = nullptr;
    const void* user_data = nullptr;
  };
  struct JsonCallback {
    nim_json_cb cb = nullptr;
    const void* user_data = nullptr;
  };

  void Event(int type, int code, const Json::Value& content);
  void DeviceStatus(int type, int status, const std::string& path);
  void MediaTick();
  void SendVideo(bool capture, const std::string& account);
  void StartCamera(const std::string& path);
  void StopCamera();
  static void OnCameraFrame(const char* data, uint32_t size, uint32_t width, uint32_t height,
                            const void* user_data);
  void CameraFrame(uint64_t serial, std::string frame, uint32_t width, uint32_t height);
  Json::Value CameraList();
  void SendCapturedAudio();
  void ReportVolume();
  bool MediaWanted();
  std::set<std::string> RemoteParties() const;

  NimSdk* sdk_;

  // Under mutex_: what any thread may set or read.
  mutable std::mutex mutex_;
  JsonCallback event_callback_;
  JsonCallback status_callbacks_[kDeviceTypes];
  VideoCallback video_callbacks_[2];
  AudioCallback audio_callback_;
  std::map<int, std::string> started_devices_;
  int capture_volume_ = 200;
  int play_volume_ = 200;
  bool muted_ = false;
  bool viewer_mode_ = false;
  // The camera's run whose frames are shown; 0 while the pattern stands in.
  uint64_t camera_serial_ = 0;

  // Worker thread.
  std::string room_;
  int64_t channel_id_ = 0;
  std::set<std::string> members_;
  std::map<std::string, std::set<std::string>> session_members_;
  int64_t media_timer_ = 0;
  int64_t ticks_ = 0;
  TestPattern pattern_;
};
