#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/observer_list.h"

// What the chat controller asks of the IM audio module (recording and playback)
// and of the device list; start-up hands the real one to the chat controller.
class VoiceAccess {
public:
  // code, session id, message id, file path, file extension, file size, duration (ms);
  // called on any thread.
  using CaptureStopped = std::function<void(
      int code, const std::string& session_id, const std::string& msg_id, const std::string& path,
      const std::string& extension, int64_t size, int duration_ms)>;
  // code of a recording's start (200 when the device records); called on any thread.
  using CaptureStarted = std::function<void(int code)>;

  virtual ~VoiceAccess() = default;

  // Once per account, on the GUI thread: the module's work folder for that account.
  virtual bool InitAudio(const std::u16string& user_data_folder) = 0;
  virtual bool HasCaptureDevice() = 0;
  // Refused while another recording runs.
  virtual bool StartCapture(const std::string& session_id, const std::string& msg_id, int format,
                            int volume, int loudness) = 0;
  // Stops only when that session is the one being recorded.
  virtual void StopCapture(const std::string& session_id) = 0;
  virtual void PlayAudio(const std::string& path, const std::string& session_id,
                         const std::string& msg_id, int format) = 0;
  virtual void StopPlayAudio() = 0;
  virtual ObserverRemover RegStopCaptureCb(const CaptureStopped& observer) = 0;
  virtual ObserverRemover RegStartCaptureCb(const CaptureStarted& observer) = 0;
};
