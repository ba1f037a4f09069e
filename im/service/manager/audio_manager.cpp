/*
 * Tracks one playing message and one recording by session and message id, and drives the SDK's
 * audio module with them. Requests change the ids under the lock and then call the module with the
 * lock released. The module's reports are posted to the UI-helper thread, where the On... methods
 * bring the ids up to date and notify observers. InitAudio has to run first, since it sets the
 * device and registers for the reports.
 */
#include "im/service/manager/audio_manager.h"

#include <QString>

#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "im/service/audio/media_audio_device.h"
#include "platform/nim/nim_audio.h"
#include "platform/nim/nim_res_code_def.h"

namespace nim_comp {

namespace {

// The names "A" and "BC" give A, NUL, B, C, NUL, NUL; an empty list gives a single NUL. The length
// has to come from the string object, as the text contains NULs.
std::u16string DeviceList(const std::vector<std::string>& names) {
  std::u16string list;
  for (const std::string& name : names) {
    list += QString::fromStdString(name).toStdU16String();
    list += u'\0';
  }
  list += u'\0';
  return list;
}

}  // namespace

// The instance is created on the first call, and C++ makes that initialization safe against
// concurrent first calls.
AudioManager* AudioManager::GetInstance() {
  static AudioManager manager;
  return &manager;
}

// Only stores the pointer, which the manager does not own. The module sees it at the next
// InitAudio, so the device has to stay alive from then on.
void AudioManager::SetDevice(const nim_audio_device* device) {
  std::lock_guard<std::mutex> guard(lock_);
  device_ = device;
}

bool AudioManager::InitAudio(const std::u16string& user_data_folder) {
  const nim_audio_device* device = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The Qt Multimedia device is asked for only when none was set, so a caller with its own
    // device does not touch it here.
    device = device_ != nullptr ? device_ : MediaAudioDevice::Instance()->Device();
  }
  // Set before Init, so the module has its device when it starts.
  nim_audio::Audio::SetDevice(device);
  const bool started =
      nim_audio::Audio::Init(QString::fromStdU16String(user_data_folder).toStdString());
  // Runs whatever Init returned; the result only tells the caller whether the module started.
  RegisterModuleCallbacks();
  return started;
}

// Each report is copied and handled on the UI-helper thread.
void AudioManager::RegisterModuleCallbacks() {
  // Two weak wrappers are needed: the outer one guards the module's call into this object, the
  // inner one guards the task that waits in the queue afterwards.
  nim_audio::Audio::RegStartPlayCb(
      ToWeakCallback([this](int code, const std::string&, const std::string& session_id,
                            const std::string& msg_id) {
        PostTask(kThreadUiHelper, ToWeakCallback([this, code, session_id, msg_id] {
                   OnPlayStarted(code, session_id, msg_id);
                 }));
      }));
  nim_audio::Audio::RegStopPlayCb(ToWeakCallback(
      [this](int, const std::string&, const std::string& session_id, const std::string& msg_id) {
        PostTask(kThreadUiHelper,
                 ToWeakCallback([this, session_id, msg_id] { OnPlayStopped(session_id, msg_id); }));
      }));
  nim_audio::Audio::RegStartCaptureCb(ToWeakCallback([this](int code) {
    PostTask(kThreadUiHelper, ToWeakCallback([this, code] { OnCaptureStarted(code); }));
  }));
  nim_audio::Audio::RegStopCaptureCb(
      ToWeakCallback([this](int code, const std::string& session_id, const std::string& msg_id,
                            const std::string& file_path, const std::string& file_ext,
                            int64_t file_size, int duration) {
        // Captures by value, so the strings outlive the module's call, whose arguments are
        // references.
        PostTask(kThreadUiHelper, ToWeakCallback([=] {
                   OnCaptureStopped(code, session_id, msg_id, file_path, file_ext,
                                    static_cast<long>(file_size), duration);
                 }));
      }));
  nim_audio::Audio::RegCancelAudioCb(ToWeakCallback([this](int code) {
    PostTask(kThreadUiHelper, ToWeakCallback([this, code] { OnCaptureCancelled(code); }));
  }));
  nim_audio::Audio::RegEnumCaptureDeviceCb(
      ToWeakCallback([this](int code, const std::vector<std::string>& names) {
        // The names are joined before posting, so the task carries one string of its own and not a
        // reference to the module's vector.
        const std::u16string devices = DeviceList(names);
        PostTask(kThreadUiHelper, ToWeakCallback([this, code, devices] {
                   device_callbacks_.Notify(code, devices);
                 }));
      }));
}

bool AudioManager::PlayAudio(const std::string& file_path, const std::string& session_id,
                             const std::string& msg_id, int format) {
  {
    // The ids are stored before the module is called, so a report that arrives quickly already
    // finds them. A new play replaces the ids of the one before.
    std::lock_guard<std::mutex> guard(lock_);
    play_session_id_ = session_id;
    play_msg_id_ = msg_id;
  }
  return nim_audio::Audio::PlayAudio(file_path, session_id, msg_id, format);
}

bool AudioManager::StopPlayAudio() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    play_session_id_.clear();
    play_msg_id_.clear();
  }
  return nim_audio::Audio::StopPlayAudio();
}

// Stops playback only if it belongs to this session, so closing one chat does not silence a
// message playing in another; false means the module was not called.
bool AudioManager::StopPlayAudio(const std::string& session_id) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Comparison and clearing share one lock scope, so no other thread can start a new play
    // between them.
    if (session_id != play_session_id_) {
      return false;
    }
    play_session_id_.clear();
    play_msg_id_.clear();
  }
  return nim_audio::Audio::StopPlayAudio();
}

bool AudioManager::StartCapture(const std::string& session_id, const std::string& msg_id,
                                int format, int volume, int last_value) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // A non-empty session id marks a recording under way. Test and set happen under one lock, so
    // of two simultaneous starts only one gets through.
    if (!capture_session_id_.empty()) {
      return false;
    }
    // Claimed before the module call because OnCaptureStarted reads the session id from here to
    // tell observers which session it concerns.
    capture_session_id_ = session_id;
    capture_msg_id_ = msg_id;
  }
  if (nim_audio::Audio::StartCapture(session_id, msg_id, format, volume, last_value)) {
    return true;
  }
  // A refused start is never reported, so nothing else would end it.
  EndCaptureOf(session_id);
  return false;
}

// Serves as the ownership check for stopping, cancelling and undoing a refused start: only the
// session that holds the recording can end it.
bool AudioManager::EndCaptureOf(const std::string& session_id) {
  std::lock_guard<std::mutex> guard(lock_);
  if (session_id != capture_session_id_) {
    return false;
  }
  capture_session_id_.clear();
  capture_msg_id_.clear();
  return true;
}

bool AudioManager::StopCapture(const std::string& session_id) {
  // The ids are cleared first, so IsCapturing is already false while the module still finishes the
  // file. For another session the && skips the module call.
  return EndCaptureOf(session_id) && nim_audio::Audio::StopCapture();
}

bool AudioManager::CancelAudio(const std::string& session_id, const std::string& file_path) {
  return EndCaptureOf(session_id) && nim_audio::Audio::CancelAudio(file_path);
}

// The return value only concerns the request; the names arrive later through the callbacks added
// with RegEnumCaptureDeviceCb.
bool AudioManager::EnumCaptureDevice() { return nim_audio::Audio::EnumCaptureDevice(); }

bool AudioManager::IsPlaying() {
  std::lock_guard<std::mutex> guard(lock_);
  return !play_session_id_.empty();
}

bool AudioManager::IsCapturing() {
  std::lock_guard<std::mutex> guard(lock_);
  return !capture_session_id_.empty();
}

// The returned remover stands for the registration, so the caller keeps it for as long as it wants
// the reports.
ObserverRemover AudioManager::RegStartCaptureCb(const StartCaptureCallback& callback) {
  return start_capture_callbacks_.Add(callback);
}

ObserverRemover AudioManager::RegStopCaptureCb(const StopCaptureCallback& callback) {
  return stop_capture_callbacks_.Add(callback);
}

ObserverRemover AudioManager::RegCancelAudioCb(const CancelAudioCallback& callback) {
  return cancel_callbacks_.Add(callback);
}

ObserverRemover AudioManager::RegEnumCaptureDeviceCb(const EnumCaptureDeviceCallback& callback) {
  return device_callbacks_.Add(callback);
}

void AudioManager::OnPlayStarted(int code, const std::string& session_id,
                                 const std::string& msg_id) {
  // Success needs no change, since PlayAudio has already stored the ids. Only a failure that names
  // its message clears them, so IsPlaying turns false.
  if (session_id.empty() || msg_id.empty() || code == nim::kNIMResSuccess) {
    return;
  }
  std::lock_guard<std::mutex> guard(lock_);
  play_session_id_.clear();
  play_msg_id_.clear();
}

void AudioManager::OnPlayStopped(const std::string& session_id, const std::string& msg_id) {
  std::lock_guard<std::mutex> guard(lock_);
  // Both ids have to match, so a late stop report for message 1 leaves the ids alone when message
  // 2 has started meanwhile.
  if (!session_id.empty() && !msg_id.empty() && session_id == play_session_id_ &&
      msg_id == play_msg_id_) {
    play_session_id_.clear();
    play_msg_id_.clear();
  }
}

// Returns a copy so that callers can notify observers without holding the lock; std::mutex is not
// recursive, and an observer calling IsCapturing would otherwise block itself.
std::string AudioManager::CaptureSession() {
  std::lock_guard<std::mutex> guard(lock_);
  return capture_session_id_;
}

void AudioManager::ClearCapture() {
  std::lock_guard<std::mutex> guard(lock_);
  capture_session_id_.clear();
  capture_msg_id_.clear();
}

void AudioManager::OnCaptureStarted(int code) {
  // Observers are told before the ids are cleared, because the report carries only a code and the
  // session has to be read from the stored id.
  start_capture_callbacks_.Notify(CaptureSession(), code);
  if (code != nim::kNIMResSuccess) {
    ClearCapture();
  }
}

void AudioManager::OnCaptureStopped(int code, const std::string& session_id,
                                    const std::string& msg_id, const std::string& file_path,
                                    const std::string& file_ext, long file_size, int duration) {
  if (session_id.empty() || msg_id.empty()) {
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Ends the recording when the module stopped it without StopCapture. After StopCapture the ids
    // are already empty or belong to a newer recording, which must stay.
    if (session_id == capture_session_id_ && msg_id == capture_msg_id_) {
      capture_session_id_.clear();
      capture_msg_id_.clear();
    }
  }
  // Sent whether or not the ids matched, since a recording ended by StopCapture no longer matches
  // but its file still has to reach the observers. The lock is released by then, so an observer
  // may start a new recording.
  stop_capture_callbacks_.Notify(code, session_id, msg_id, file_path, file_ext, file_size,
                                 duration);
}

void AudioManager::OnCaptureCancelled(int code) {
  cancel_callbacks_.Notify(CaptureSession(), code);
  ClearCapture();
}

}  // namespace nim_comp
