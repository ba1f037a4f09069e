/*
 * Forwards recording and playback to AudioManager and answers the question of a capture device
 * from VChatManager's device list. The adapter keeps no state. The two registrations wrap the
 * observer to fit the manager's callback signature and return the manager's remover.
 */
#include "im/model/voice_adapter.h"

#include "im/service/manager/audio_manager.h"
#include "im/service/manager/vchat_manager.h"

namespace {

constexpr int kAudioInputDevices = 0;

}  // namespace

bool VoiceAdapter::InitAudio(const std::u16string& user_data_folder) {
  return nim_comp::AudioManager::GetInstance()->InitAudio(user_data_folder);
}

bool VoiceAdapter::HasCaptureDevice() {
  // One entry in the list is enough for true; no device is opened to try it.
  return !nim_comp::VChatManager::GetInstance()->GetDeviceList(kAudioInputDevices).empty();
}

bool VoiceAdapter::StartCapture(const std::string& session_id, const std::string& msg_id,
                                int format, int volume, int loudness) {
  return nim_comp::AudioManager::GetInstance()->StartCapture(session_id, msg_id, format, volume,
                                                             loudness);
}

void VoiceAdapter::StopCapture(const std::string& session_id) {
  nim_comp::AudioManager::GetInstance()->StopCapture(session_id);
}

void VoiceAdapter::PlayAudio(const std::string& path, const std::string& session_id,
                             const std::string& msg_id, int format) {
  nim_comp::AudioManager::GetInstance()->PlayAudio(path, session_id, msg_id, format);
}

void VoiceAdapter::StopPlayAudio() { nim_comp::AudioManager::GetInstance()->StopPlayAudio(); }

ObserverRemover VoiceAdapter::RegStopCaptureCb(const CaptureStopped& observer) {
  return nim_comp::AudioManager::GetInstance()->RegStopCaptureCb(
      [observer](int code, const std::string& session_id, const std::string& msg_id,
                 const std::string& path, const std::string& extension, long size, int duration) {
        observer(code, session_id, msg_id, path, extension, static_cast<int64_t>(size), duration);
      });
}

ObserverRemover VoiceAdapter::RegStartCaptureCb(const CaptureStarted& observer) {
  // The manager passes a string before the code; CaptureStarted has no place for it.
  return nim_comp::AudioManager::GetInstance()->RegStartCaptureCb(
      [observer](const std::string&, int code) { observer(code); });
}
