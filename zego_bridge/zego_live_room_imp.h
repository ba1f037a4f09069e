/*
 * Declares the concrete live room that a program drives through the abstract interface: identity
 * and log folder, room login, publishing and playing, mixing, and audio and video devices. The
 * state shared between calls sits inside the object in fixed arrays, numbers, flags and one raw
 * pointer, so that its memory can be released without running a destructor.
 */
#pragma once

#include <cstdint>
#include <string>

#include "zego_bridge/zego_live_room_interface.h"

// A forward declaration is enough because the class holds only a pointer; code that includes this
// header doesn't need the full type.
class ZegoLiveRoomCallback;

// The live room over the SDK, with the fixed media settings of a lesson.
class ZegoLiveRoomImp : public IZegoLiveRoom {
public:
  ZegoLiveRoomImp() = default;
  // A copy would hold the same callback_ pointer, leaving two objects to release one adapter.
  ZegoLiveRoomImp(const ZegoLiveRoomImp&) = delete;
  ZegoLiveRoomImp& operator=(const ZegoLiveRoomImp&) = delete;
  // Not virtual, and the interface's destructor is protected, so deleting through an IZegoLiveRoom
  // pointer does not compile; this runs only when the object is destroyed as its concrete type.
  ~ZegoLiveRoomImp();

  // The interface's declaration order fixes the virtual table slots. Reordering these overrides
  // changes nothing for callers, but reordering the interface does.
  void SetLogDir(const char* directory) override;
  void SetAppInfo(uint32_t app_id, const unsigned char* app_sign) override;
  void Init(const char* user_name, const char* user_id, ZegoLiveRoomCallbacks callbacks) override;
  void UnInit() override;
  bool LoginRoom(const char* room_id, const char* room_name, int role) override;
  bool LogoutRoom() override;
  void StartPublishing(const char* title, const char* stream_id, void* window) override;
  bool StopPublishing() override;
  bool StopPreview() override;
  bool SetVideoDevice(const char* camera_id) override;
  bool SetPreviewView(void* window) override;
  bool StartPreview() override;
  void MixStream(const char* output_stream_id, const char* inputs_json) override;
  void StopMixStream(const char* output_stream_id) override;
  bool SetPublishStreamExtraInfo(const char* extra_info) override;
  void StartPlayingStream(const char* stream_id, void* window) override;
  void StopPlayingStream(const char* stream_id) override;
  bool RespondJoinLiveReq(int sequence, int answer) override;
  int RequestJoinLive() override;
  bool IsPublishing() override;
  // The string crosses the library boundary by value, so both sides need the same std::string
  // layout and heap.
  std::string GetAudioInputDeviceList() override;
  int GetMicDeviceVolume(const char* device_id) override;
  void SetAudioInputDevice(const char* device_id) override;
  void SetMicDeviceVolume(const char* device_id, int volume) override;
  float GetCaptureSoundLevel() override;
  bool EnableLoopback(bool on) override;
  std::string GetDefaultAudioInputDeviceId() override;
  std::string GetAudioOutputDeviceList() override;
  int GetSpeakerDeviceVolume(const char* device_id) override;
  bool SetAudioOutputDevice(const char* device_id) override;
  void SetSpeakerDeviceVolume(const char* device_id, int volume) override;
  std::string GetDefaultAudioOutputDeviceId() override;
  bool SelectVideoDevice(const char* camera_id) override;
  std::string GetVideoDeviceList() override;
  bool EnableCamera(bool on) override;

  static constexpr size_t kSignBytes = 32;
  // Room for any local path; a longer folder is not kept.
  static constexpr size_t kLogDirBytes = 4096;

private:
  // Every field is plain data, so the program may free the object without a
  // destructor once UnInit released the adapter.
  int32_t mix_sequence_ = 0;
  bool publishing_ = false;
  int32_t initialised_ = 0;
  // An inline array rather than std::string, whose heap block would leak when the object is freed
  // without a destructor.
  char log_dir_[kLogDirBytes] = {};
  uint32_t app_id_ = 0;
  unsigned char app_sign_[40] = {};
  ZegoLiveRoomCallback* callback_ = nullptr;
};
