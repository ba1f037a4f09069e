#pragma once

#include "nim_audio_api.h"
#include "sdk_worker.h"

#include <json/value.h>

#include <memory>
#include <mutex>
#include <string>

// The voice-message module: which recording and which playback are under way,
// the device that does them, and the registrations, which it calls on a
// thread of its own from init to uninit.
class AudioModule {
public:
  enum Event { kStartPlay, kStopPlay, kStartCapture, kStopCapture, kCancel, kDevices, kEventCount };

  static AudioModule& Instance();

  void SetDevice(const nim_audio_device* device);
  bool Init(const std::string& folder);
  bool Uninit();
  void Register(Event event, nim_json_cb cb, const void* user_data);

  bool Play(const std::string& file_path, const std::string& session_id, const std::string& msg_id,
            int format);
  bool StopPlay();
  bool StartCapture(const std::string& session_id, const std::string& msg_id, int format,
                    int volume);
  bool StopCapture();
  bool Cancel(const std::string& file_path);
  bool EnumCaptureDevices();

private:
  struct Callback {
    nim_json_cb cb = nullptr;
    const void* user_data = nullptr;
  };
  struct Ids {
    std::string session_id;
    std::string msg_id;
    std::string file_path;
    uint64_t serial = 0;  // tells a finished recording or playback from a newer one
  };

  AudioModule() = default;
  // Posts the event to the module's thread; the lock is held.
  void NotifyLocked(Event event, int code, const Json::Value& fields);
  static Json::Value IdFields(const Ids& ids);
  static void OnPlayEnded(int code, const char* json, const void* data);
  static void OnCaptureStopped(int code, const char* json, const void* data);

  std::mutex lock_;
  nim_audio_device device_{};
  bool has_device_ = false;
  std::string folder_;
  std::unique_ptr<SdkWorker> worker_;
  Callback registrations_[kEventCount];
  Ids play_;
  Ids capture_;
  uint64_t next_serial_ = 1;
};
