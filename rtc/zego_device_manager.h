#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "rtc/zego_bridge_manager.h"

// The ZEGO side's microphones, speakers and cameras and the one chosen of each.
// A chosen id must be listed; when it is not, the default and then the first
// listed device stand in.
class ZegoDeviceManager {
public:
  static ZegoDeviceManager* GetInstance();

  ZegoDeviceMap GetMicList();
  ZegoDeviceMap GetSpeakerList();
  ZegoDeviceMap GetCameraList();
  void SetMic(const std::string& id);
  void SetSpeaker(const std::string& id);
  void SetCamera(const std::string& id);
  void ApplyDevices(const std::string& speaker_id, const std::string& mic_id,
                    const std::string& camera_id);
  int GetMicVolume();
  int GetSpeakerVolume();
  void SetMicVolume(int volume);
  void SetSpeakerVolume(int volume);
  std::string GetCurrentCameraId() const;
  std::string GetCurrentMicId() const;
  std::string GetCurrentSpeakerId() const;
  void SetSoundLevelCallback(std::function<void(double level)> callback);
  // Reads the chosen microphone's level and hands it to the sound-level callback.
  void ReportMicSoundLevel();
  void StartCameraPreview(ZegoWindowHandle window);
  void StopCameraPreview();
  // Forgets the lists and the chosen devices.
  void Reset();

private:
  // A kind of device: its map, its chosen id and the bridge's calls for it.
  struct Kind {
    ZegoDeviceMap devices;
    std::string current;
    ZegoDeviceMap (ZegoBridgeManager::*list)();
    std::string (ZegoBridgeManager::*default_id)();
    void (ZegoBridgeManager::*select)(const std::string&);
  };

  ZegoDeviceManager();

  void RefreshLocked(Kind& kind);
  void SelectLocked(Kind& kind, std::string id);
  // The given id when listed, else the default (when the kind has one), else the first.
  void ApplyLocked(Kind& kind, const std::string& id);
  int VolumeLocked(Kind& kind, bool refresh, int (ZegoBridgeManager::*volume)(const std::string&));

  mutable std::mutex lock_;
  Kind mic_;
  Kind speaker_;
  Kind camera_;
  std::function<void(double)> sound_level_callback_;
};
