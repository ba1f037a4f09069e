#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_audio_device.h"

namespace nim_comp {

// Records and plays the voice messages of IM chats through the IM SDK's audio
// module: which message plays and which recording is under way, kept in step
// with what the module reports; the module's reports reach the registered
// callbacks on the UI-helper task thread.
class AudioManager : public nbase::SupportWeakCallback {
public:
  using StartCaptureCallback = std::function<void(const std::string& session_id, int code)>;
  using StopCaptureCallback = std::function<void(
      int code, const std::string& session_id, const std::string& msg_id,
      const std::string& file_path, const std::string& file_ext, long file_size, int duration)>;
  using CancelAudioCallback = std::function<void(const std::string& session_id, int code)>;
  // The device names, each ended by a NUL, the list by another.
  using EnumCaptureDeviceCallback = std::function<void(int code, const std::u16string& devices)>;

  static AudioManager* GetInstance();

  // The module records and plays through this device from InitAudio on; without
  // one it uses Qt Multimedia.
  void SetDevice(const nim_audio_device* device);
  // Call on the GUI thread, which the Qt Multimedia device lives on.
  bool InitAudio(const std::u16string& user_data_folder);

  bool PlayAudio(const std::string& file_path, const std::string& session_id,
                 const std::string& msg_id, int format);
  bool StopPlayAudio();
  bool StopPlayAudio(const std::string& session_id);
  bool StartCapture(const std::string& session_id, const std::string& msg_id, int format,
                    int volume, int last_value);
  bool StopCapture(const std::string& session_id);
  bool CancelAudio(const std::string& session_id, const std::string& file_path);
  bool EnumCaptureDevice();
  bool IsPlaying();
  bool IsCapturing();

  ObserverRemover RegStartCaptureCb(const StartCaptureCallback& callback);
  ObserverRemover RegStopCaptureCb(const StopCaptureCallback& callback);
  ObserverRemover RegCancelAudioCb(const CancelAudioCallback& callback);
  ObserverRemover RegEnumCaptureDeviceCb(const EnumCaptureDeviceCallback& callback);

private:
  AudioManager() = default;
  void RegisterModuleCallbacks();
  void OnPlayStarted(int code, const std::string& session_id, const std::string& msg_id);
  void OnPlayStopped(const std::string& session_id, const std::string& msg_id);
  void OnCaptureStarted(int code);
  void OnCaptureStopped(int code, const std::string& session_id, const std::string& msg_id,
                        const std::string& file_path, const std::string& file_ext, long file_size,
                        int duration);
  void OnCaptureCancelled(int code);
  std::string CaptureSession();
  // Clears the capture ids when they are that session's; false otherwise.
  bool EndCaptureOf(const std::string& session_id);
  void ClearCapture();

  // Ids are read and written on the GUI thread and the UI-helper thread.
  std::mutex lock_;
  std::string play_session_id_;
  std::string play_msg_id_;
  std::string capture_session_id_;
  std::string capture_msg_id_;
  const nim_audio_device* device_ = nullptr;

  ObserverList<StartCaptureCallback> start_capture_callbacks_;
  ObserverList<StopCaptureCallback> stop_capture_callbacks_;
  ObserverList<CancelAudioCallback> cancel_callbacks_;
  ObserverList<EnumCaptureDeviceCallback> device_callbacks_;
};

}  // namespace nim_comp
