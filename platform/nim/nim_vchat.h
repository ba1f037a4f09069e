#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/nim/nim_vchat_camera.h"

namespace nim {

// Audio/video rooms of the IM SDK: rooms, devices, volumes and the session
// events. Device and volume calls answer before they return; room results and
// events come through the callback poster; video and audio data run on the
// SDK's own thread.
class VChat {
public:
  // (code, channel id, JSON text of the result)
  using Opt2Callback = std::function<void(int code, int64_t channel_id, const std::string& json)>;
  using OptCallback = std::function<void(bool ret, int code, const std::string& json)>;
  // (event type, channel id, code, JSON text of the event's content)
  using SessionEventCallback =
      std::function<void(int type, int64_t channel_id, int code, const std::string& json)>;
  using DeviceStatusCallback =
      std::function<void(int type, unsigned int status, const std::string& path)>;
  // (success, device type, JSON array text of {"path", "name"})
  using EnumDeviceCallback = std::function<void(bool ret, int type, const std::string& json)>;
  using StartDeviceCallback = std::function<void(int type, bool ret, int code)>;
  typedef void (*VideoDataCallback)(uint64_t time, const char* data, uint32_t size, uint32_t width,
                                    uint32_t height, const char* json, const void* user_data);
  typedef void (*AudioDataCallback)(uint64_t time, const char* data, uint32_t size,
                                    const char* json, const void* user_data);

  static bool Init(const std::string& json_extension);
  static void Cleanup(const std::string& json_extension);
  static void SetCbFunc(const SessionEventCallback& callback);
  static void SetVideoDataCb(bool capture, VideoDataCallback callback);
  // The camera for the local party's video (null: none, the SDK's pattern shows).
  static void SetCamera(const nim_vchat_camera* camera);
  static void SetAudioDataCb(bool capture, AudioDataCallback callback,
                             const std::string& json_extension);

  static void CreateRoom(const std::string& room_name, const std::string& custom_info,
                         const std::string& json_extension, const Opt2Callback& callback);
  // json_extension: {"session_id", "rtmp_url", ...}; false when the SDK lacks the call.
  static bool JoinRoom(int mode, const std::string& room_name, const std::string& json_extension,
                       const Opt2Callback& callback);
  static void End(const std::string& json_extension);
  static bool Start(int mode, const std::string& apns_text, const std::string& custom_info,
                    const std::string& json_extension);
  static bool CalleeAck(int64_t channel_id, bool accept, const std::string& json_extension);
  static bool Control(int64_t channel_id, int type);

  static void EnumDeviceDevpath(int type, const EnumDeviceCallback& callback);
  static void StartDevice(int type, const std::string& device_path, unsigned int fps,
                          const std::string& json_extension, const StartDeviceCallback& callback);
  static void EndDevice(int type);
  static void AddDeviceStatusCb(int type, const DeviceStatusCallback& callback);
  static void RemoveDeviceStatusCb(int type);

  static void SetAudioVolumn(unsigned char volume, bool capture);
  static unsigned char GetAudioVolumn(bool capture);
  static void SetAudioInputAutoVolumn(bool auto_volume);
  static void SetAudioMute(bool mute);
  static bool IsAudioMuted();
  static bool SetTalkingMode(int mode, const std::string& json_extension);
  static void SetViewerMode(bool viewer);
  static bool GetViewerMode();
  static void SetMemberBlacklist(const std::string& uid, bool add, bool audio_only,
                                 const std::string& json_extension, const OptCallback& callback);
};

}  // namespace nim
