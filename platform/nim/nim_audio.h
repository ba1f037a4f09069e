#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/nim/nim_audio_device.h"

namespace nim_audio {

// The IM SDK's voice-message module: AAC recordings and their playback. Its
// callbacks run through the callback poster.
class Audio {
public:
  using PlayCallback =
      std::function<void(int code, const std::string& file_path, const std::string& session_id,
                         const std::string& msg_id)>;
  using StartCaptureCallback = std::function<void(int code)>;
  using StopCaptureCallback = std::function<void(
      int code, const std::string& session_id, const std::string& msg_id,
      const std::string& file_path, const std::string& file_ext, int64_t file_size, int duration)>;
  using CancelCallback = std::function<void(int code)>;
  using CaptureDevicesCallback =
      std::function<void(int code, const std::vector<std::string>& devices)>;

  // Where recordings and playback happen; the module keeps a copy.
  static void SetDevice(const nim_audio_device* device);
  // False when the SDK library is missing or the module refuses the folder.
  static bool Init(const std::string& user_data_folder);
  // Only when Init succeeded before.
  static void Cleanup();
  static bool IsInitialized();

  static bool PlayAudio(const std::string& file_path, const std::string& session_id,
                        const std::string& msg_id, int format);
  static bool StopPlayAudio();
  static bool StartCapture(const std::string& session_id, const std::string& msg_id, int format,
                           int volume, int loudness);
  static bool StopCapture();
  static bool CancelAudio(const std::string& file_path);
  static bool EnumCaptureDevice();

  static void RegStartPlayCb(const PlayCallback& callback);
  static void RegStopPlayCb(const PlayCallback& callback);
  static void RegStartCaptureCb(const StartCaptureCallback& callback);
  static void RegStopCaptureCb(const StopCaptureCallback& callback);
  static void RegCancelAudioCb(const CancelCallback& callback);
  static void RegEnumCaptureDeviceCb(const CaptureDevicesCallback& callback);
};

}  // namespace nim_audio
