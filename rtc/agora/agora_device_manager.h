#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/nbase/weak_callback.h"
#include "rtc/agora/ag_playback_device_manager.h"
#include "rtc/agora/ag_recording_device_manager.h"
#include "rtc/agora/ag_rtc_engine.h"
#include "rtc/agora/ag_video_device_manager.h"

// The three device wrappers of one engine. A released set stays valid for whoever
// still holds it, but its wrappers are closed and answer empty, 0 or false: no
// caller keeps a wrapper that points into a released engine.
struct AgoraDeviceSet {
  std::unique_ptr<AGVideoDeviceManager> video = std::make_unique<AGVideoDeviceManager>();
  std::unique_ptr<AGPlaybackDeviceManager> playback = std::make_unique<AGPlaybackDeviceManager>();
  std::unique_ptr<AGRecordingDeviceManager> recording =
      std::make_unique<AGRecordingDeviceManager>();
};

// Chooses the engine configuration (mode 1 one-to-one lessons and calls, mode 2
// group classes) and owns the device set of the engine. Used from the callers'
// threads; its fields are read and written under one lock.
class AgoraDeviceManager : public nbase::SupportWeakCallback {
public:
  enum EngineMode { kModeNone = 0, kModeOneToOne = 1, kModeGroup = 2 };

  static AgoraDeviceManager& GetInstance();

  void SetAppId(const std::string& app_id);
  // Tears down the device set and the engine and builds a fresh engine for the
  // new mode; the same mode again does nothing; mode 0 leaves no engine.
  void ResetEngine(int mode);
  // Null before any mode is set.
  std::shared_ptr<AgoraDeviceSet> InitDeviceManagers();
  void ReleaseDeviceManagers();

  int GetEngineMode();
  std::shared_ptr<AgoraDeviceSet> GetDeviceSet();
  AGRtcEngine* GetRtcEngine();

private:
  void ReleaseDeviceManagersLocked();

  std::recursive_mutex mutex_;
  std::string app_id_;
  int mode_ = kModeNone;
  AGRtcEngine* engine_ = nullptr;
  agora::rtc::IRtcEngine* sdk_engine_ = nullptr;
  std::shared_ptr<AgoraDeviceSet> device_set_;
};
