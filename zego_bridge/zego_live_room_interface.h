#pragma once

#include <cstdint>
#include <string>

#include "zego_bridge/zego_live_room_callbacks.h"

// The live room as the bridge library offers it. The operations and their order
// are the contract between the program and the library. The program frees the
// object's memory after unloading the library, without a destructor: nothing in
// the object owns memory by the time the program unloads (after UnInit).
class IZegoLiveRoom {
public:
  virtual void SetLogDir(const char* directory) = 0;
  virtual void SetAppInfo(uint32_t app_id, const unsigned char* app_sign) = 0;
  virtual void Init(const char* user_name, const char* user_id,
                    ZegoLiveRoomCallbacks callbacks) = 0;
  virtual void UnInit() = 0;
  virtual bool LoginRoom(const char* room_id, const char* room_name, int role) = 0;
  virtual bool LogoutRoom() = 0;
  virtual void StartPublishing(const char* title, const char* stream_id, void* window) = 0;
  virtual bool StopPublishing() = 0;
  virtual bool StopPreview() = 0;
  virtual bool SetVideoDevice(const char* camera_id) = 0;
  virtual bool SetPreviewView(void* window) = 0;
  virtual bool StartPreview() = 0;
  virtual void MixStream(const char* output_stream_id, const char* inputs_json) = 0;
  virtual void StopMixStream(const char* output_stream_id) = 0;
  virtual bool SetPublishStreamExtraInfo(const char* extra_info) = 0;
  virtual void StartPlayingStream(const char* stream_id, void* window) = 0;
  virtual void StopPlayingStream(const char* stream_id) = 0;
  virtual bool RespondJoinLiveReq(int sequence, int answer) = 0;
  virtual int RequestJoinLive() = 0;
  virtual bool IsPublishing() = 0;
  virtual std::string GetAudioInputDeviceList() = 0;
  virtual int GetMicDeviceVolume(const char* device_id) = 0;
  virtual void SetAudioInputDevice(const char* device_id) = 0;
  virtual void SetMicDeviceVolume(const char* device_id, int volume) = 0;
  virtual float GetCaptureSoundLevel() = 0;
  virtual bool EnableLoopback(bool on) = 0;
  virtual std::string GetDefaultAudioInputDeviceId() = 0;
  virtual std::string GetAudioOutputDeviceList() = 0;
  virtual int GetSpeakerDeviceVolume(const char* device_id) = 0;
  virtual bool SetAudioOutputDevice(const char* device_id) = 0;
  virtual void SetSpeakerDeviceVolume(const char* device_id, int volume) = 0;
  virtual std::string GetDefaultAudioOutputDeviceId() = 0;
  virtual bool SelectVideoDevice(const char* camera_id) = 0;
  virtual std::string GetVideoDeviceList() = 0;
  virtual bool EnableCamera(bool on) = 0;

protected:
  ~IZegoLiveRoom() = default;
};

// The library's one export, looked up by this name.
constexpr char kCreateZegoLiveRoomExportName[] = "CreateZegoLiveRoomExportObj";
using CreateZegoLiveRoomExportFunc = IZegoLiveRoom* (*)();
