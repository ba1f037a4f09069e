#pragma once

#include "im/model/voice_access.h"

// The IM model's view of the IM service's audio module and of the audio
// capture devices.
class VoiceAdapter : public VoiceAccess {
public:
  bool InitAudio(const std::u16string& user_data_folder) override;
  bool HasCaptureDevice() override;
  bool StartCapture(const std::string& session_id, const std::string& msg_id, int format,
                    int volume, int loudness) override;
  void StopCapture(const std::string& session_id) override;
  void PlayAudio(const std::string& path, const std::string& session_id, const std::string& msg_id,
                 int format) override;
  void StopPlayAudio() override;
  ObserverRemover RegStopCaptureCb(const CaptureStopped& observer) override;
  ObserverRemover RegStartCaptureCb(const CaptureStarted& observer) override;
};
