/*
 * Forwards voice-message calls to functions that are looked up by name in the SDK library.
 * Commands go through CallModule and return only whether the module took them. Results come later
 * through the callbacks set with the Reg methods, whose readers turn the SDK's JSON into typed
 * arguments. Only SetDevice and Init load the library, so one of them has to come before the other
 * calls. g_initialized ties Cleanup to an Init that succeeded.
 */
#include "platform/nim/nim_audio.h"

#include <atomic>
#include <vector>

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"
#include "platform/nim/nim_sdk_library.h"

namespace nim_audio {

namespace {

// Atomic because Init, Cleanup and IsInitialized take no lock.
std::atomic<bool> g_initialized{false};

// Resolves the module's function by name and calls it; false when it is missing.
template <typename... Args>
bool CallModule(const char* name, Args... args) {
  using Function = bool (*)(Args...);
  // The function's type is built from the argument types, so PlayAudio calls a bool(const char*,
  // const char*, const char*, int). The compiler can't check this against the library: an argument
  // of another type, such as a long for an int, would call it with the wrong signature.
  auto function = reinterpret_cast<Function>(nim::SdkLibrary::Resolve(name));
  // False can mean either a missing function or a refusal by the module.
  return function != nullptr && function(args...);
}

nim::SdkJsonCallback ReadPlay(const Audio::PlayCallback& callback) {
  return nim::ReadInto(callback, [](int code, const Json::Value& json) {
    // The tuple follows PlayCallback's parameter order. Three of its values are strings, so a swap
    // would still compile.
    return std::make_tuple(code, nim::GetString(json, "file_path"),
                           nim::GetString(json, "session_id"), nim::GetString(json, "msg_id"));
  });
}

nim::SdkJsonCallback ReadCode(const std::function<void(int)>& callback) {
  return nim::ReadInto(callback,
                       [](int code, const Json::Value&) { return std::make_tuple(code); });
}

}  // namespace

void Audio::SetDevice(const nim_audio_device* device) {
  using Function = void (*)(const nim_audio_device*);
  // Without the library the device is dropped silently; the caller gets no result to check.
  if (!nim::SdkLibrary::Load()) {
    return;
  }
  auto function = reinterpret_cast<Function>(nim::SdkLibrary::Resolve("nim_audio_set_device"));
  if (function != nullptr) {
    function(device);
  }
}

bool Audio::Init(const std::string& user_data_folder) {
  const bool started =
      nim::SdkLibrary::Load() && CallModule("nim_audio_init_module", user_data_folder.c_str());
  // A later Init that fails must not clear the flag, or Cleanup would skip the module that an
  // earlier Init started.
  g_initialized = g_initialized || started;
  return started;
}

void Audio::Cleanup() {
  // The exchange reads and clears the flag in one step, so of two Cleanup calls at the same time
  // only one shuts the module down.
  if (g_initialized.exchange(false)) {
    CallModule("nim_audio_uninit_module");
  }
}

bool Audio::IsInitialized() { return g_initialized; }

bool Audio::PlayAudio(const std::string& file_path, const std::string& session_id,
                      const std::string& msg_id, int format) {
  return CallModule("nim_audio_play_audio", file_path.c_str(), session_id.c_str(), msg_id.c_str(),
                    format);
}

bool Audio::StopPlayAudio() { return CallModule("nim_audio_stop_play_audio"); }

bool Audio::StartCapture(const std::string& session_id, const std::string& msg_id, int format,
                         int volume, int loudness) {
  return CallModule("nim_audio_start_capture", session_id.c_str(), msg_id.c_str(), format, volume,
                    loudness);
}

bool Audio::StopCapture() { return CallModule("nim_audio_stop_capture"); }

bool Audio::CancelAudio(const std::string& file_path) {
  return CallModule("nim_audio_cancel_audio", file_path.c_str());
}

bool Audio::EnumCaptureDevice() { return CallModule("nim_audio_enum_capture_device"); }

void Audio::RegStartPlayCb(const PlayCallback& callback) {
  nim::SdkCall::Register("nim_audio_reg_start_play_cb", "", ReadPlay(callback));
}

void Audio::RegStopPlayCb(const PlayCallback& callback) {
  nim::SdkCall::Register("nim_audio_reg_stop_play_cb", "", ReadPlay(callback));
}

void Audio::RegStartCaptureCb(const StartCaptureCallback& callback) {
  nim::SdkCall::Register("nim_audio_reg_start_capture_cb", "", ReadCode(callback));
}

void Audio::RegStopCaptureCb(const StopCaptureCallback& callback) {
  nim::SdkCall::Register("nim_audio_reg_stop_capture_cb", "",
                         nim::ReadInto(callback, [](int code, const Json::Value& json) {
                           // Here the ids come before the path, unlike in ReadPlay. The order is
                           // that of StopCaptureCallback.
                           return std::make_tuple(
                               code, nim::GetString(json, "session_id"),
                               nim::GetString(json, "msg_id"), nim::GetString(json, "file_path"),
                               nim::GetString(json, "file_ext"), nim::GetInt64(json, "file_size"),
                               nim::GetInt(json, "duration"));
                         }));
}

void Audio::RegCancelAudioCb(const CancelCallback& callback) {
  nim::SdkCall::Register("nim_audio_reg_cancel_audio_cb", "", ReadCode(callback));
}

void Audio::RegEnumCaptureDeviceCb(const CaptureDevicesCallback& callback) {
  nim::SdkCall::Register("nim_audio_reg_enum_capture_device_cb", "",
                         nim::ReadInto(callback, [](int code, const Json::Value& json) {
                           std::vector<std::string> devices;
                           for (const Json::Value& name : nim::Member(json, "devices")) {
                             // Entries that aren't strings are left out, so positions can shift:
                             // ["a", 5, "b"] gives two names, with "b" second.
                             if (name.isString()) {
                               devices.push_back(name.asString());
                             }
                           }
                           return std::make_tuple(code, devices);
                         }));
}

}  // namespace nim_audio
