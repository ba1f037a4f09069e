#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/nbase/weak_callback.h"
#include "zego_bridge/zego_live_room_interface.h"

// A native window the SDK draws into; 0 is none.
using ZegoWindowHandle = uintptr_t;
// Device id to device name.
using ZegoDeviceMap = std::map<std::string, std::u16string>;

// The program's one owner of the bridge library: loads it by name, keeps its live
// room and hands the SDK's events to the room manager on the UI-helper thread.
// Without the library every call does nothing and answers false, 0 or empty.
class ZegoBridgeManager : public nbase::SupportWeakCallback {
public:
  static ZegoBridgeManager* GetInstance();

  // Loads the library from the program's folder.
  void Init();
  // Loads the library from a path (without the "lib" prefix and suffix QLibrary adds);
  // false when it is missing or lacks the export. A loaded bridge stays as it is.
  bool InitFrom(const QString& library_path);
  // Uses a live room the caller owns and keeps alive until UnInit.
  void UseLiveRoom(IZegoLiveRoom* live_room);
  bool Loaded() const;
  void SetAppInfo(uint32_t app_id, const unsigned char* app_sign);
  void SetLogDir(const std::u16string& folder);
  void Login(const std::string& user_name, const std::string& user_id);
  void Logout();
  // Stops the SDK, unloads the library and frees the live room.
  void UnInit();

  bool LoginRoom(const std::string& room_id, const std::string& room_name, int role);
  bool LogoutRoom();
  int RequestJoinLive();
  void RespondJoinLiveReq(int sequence, int answer);
  void StartPublishing(const std::string& title, const std::string& stream_id,
                       ZegoWindowHandle window);
  void StopPublishing();
  bool IsPublishing();
  void SetPreviewView(ZegoWindowHandle window);
  void StartPreview();
  void StopPreview();
  void EnableCamera(bool on);
  void StartPlayingStream(const std::string& stream_id, ZegoWindowHandle window);
  void StopPlayingStream(const std::string& stream_id);
  void MixStream(const std::string& output_stream_id, const std::vector<std::string>& inputs);
  void StopMixStream(const std::string& output_stream_id);
  ZegoDeviceMap GetMicDevices();
  ZegoDeviceMap GetSpeakerDevices();
  ZegoDeviceMap GetCameraDevices();
  std::string GetDefaultMicId();
  std::string GetDefaultSpeakerId();
  void SetMic(const std::string& device_id);
  void SetSpeaker(const std::string& device_id);
  void SelectCamera(const std::string& device_id);
  int GetMicVolume(const std::string& device_id);
  void SetMicVolume(const std::string& device_id, int volume);
  int GetSpeakerVolume(const std::string& device_id);
  void SetSpeakerVolume(const std::string& device_id, int volume);
  float GetCaptureSoundLevel();
  void EnableLoopback(bool on);
  void SetPublishStreamExtraInfo(const std::string& extra_info);
  void SetVideoDevice(const std::string& device_id);

  // The SDK's events, on the SDK's threads.
  void OnInitSdk(int result);
  void OnLoginRoom(int code, std::string room_id, ZegoStreamList streams);
  void OnLogoutRoom(int code, std::string room_id);
  void OnKickOut(int reason, std::string room_id);
  void OnDisconnect(int code, std::string room_id);
  void OnStreamUpdated(std::string room_id, ZegoStreamList streams, int update_type);
  void OnPublishState(int state_code, std::string stream_id);
  void OnMixStream(int code, std::string output_stream_id);
  void OnPlayState(int state_code, std::string stream_id);
  void OnJoinLiveRequest(int sequence, std::string user_id, std::string user_name,
                         std::string room_id);
  void OnJoinLiveResponse(int code, std::string user_id, std::string user_name, int sequence);
  void OnDeviceState(std::string device_id, std::string device_name, int state);
  void OnPublishQuality(int quality);

private:
  ZegoBridgeManager() = default;

  ZegoLiveRoomCallbacks MakeCallbacks();

  std::atomic<IZegoLiveRoom*> live_room_{nullptr};
  bool owns_live_room_ = false;
};
