#pragma once

#include <cstdint>
#include <string>

#include "platform/agora_rtc/i_rtc_engine.h"

class AGEngineEventHandler;

// The one adapter over the Agora engine: creates and releases the engine,
// installs the event handler when it initialises it, and turns each media setting
// into one engine call or one engine parameter. Every operation works on the
// process-wide engine; the process-wide objects are created and released under
// one lock, so callers on several threads never race on them.
class AGRtcEngine {
public:
  // Creates the adapter and the engine when missing; a non-empty id initialises
  // the engine with the event handler, on every call.
  static AGRtcEngine* GetInstance(const std::string& app_id);
  // The engine, created (not initialised) when missing.
  static agora::rtc::IRtcEngine* GetSdkEngine();
  // Releases the engine and deletes the adapter and the handler.
  static void ReleaseInstance();

  // Key and channel must fit 127 UTF-8 bytes; longer ones are refused.
  bool JoinChannel(const std::u16string& key, const std::u16string& channel, uint32_t uid);
  bool LeaveChannel();
  bool EnableVideo(bool on);
  bool EnableLocalVideo(bool on);
  bool MuteLocalAudio(bool mute);
  bool MuteLocalVideo(bool mute);
  bool LocalVideoPreview(void* window, bool on);
  bool SetupLocalVideo(void* window);
  // No window unbinds the user's video.
  bool SetupRemoteVideo(void* window, uint32_t uid);
  bool SetLocalMirror(bool on);
  void SetChannelProfile(int profile);
  void SetClientRole(int role, const std::string& key);
  void SetAudioProfile(int profile, int scenario);
  enum class VideoProfile { k20 = 20, k36 = 36 };
  void SetVideoProfile(VideoProfile profile);
  bool SetLogFile(uint32_t filter, const std::u16string& path);
  void SetVideoCaptureType(int type);
  void EnableMoreFecScheme(bool on);
  void SetPreferFrameRate(bool on);
  int StartRecordingService(const std::string& key);
  int StopRecordingService(const std::string& key);

private:
  AGRtcEngine() = default;
};

// For callers that hold no adapter.
bool AgoraLocalVideoPreview(void* window, bool on);
bool AgoraShowRemoteVideo(void* window, uint32_t uid, bool show);
