/*
 * Keeps at most one playback and one recording under way on an audio device supplied as a table of
 * functions, and reports what becomes of them as JSON events. Calls change state and drive the
 * device under one lock, then queue events for a worker thread, so registered callbacks run
 * outside that lock. The device answers through static functions that match a serial number
 * against the current operation. Playing, recording and listing devices need a successful Init
 * first.
 */
#include "audio_module.h"

#include "nim_sdk.h"

#include <json/writer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kFormatAac = 0;
constexpr int kNoDevice = 404;

// The name becomes a file name in the module's folder, so "a1" passes and "a/1" does not. Bytes
// are read as unsigned because UTF-8 bytes from 0x80 up would be negative in a signed char and
// fall below 0x20.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") {
    return false;
  }
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20) {
      return false;
    }
  }
  return true;
}

std::string Write(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

}  // namespace

AudioModule& AudioModule::Instance() {
  static AudioModule module;
  return module;
}

// The table is copied, so the caller's struct may go away, but its context must stay valid while
// set; null leaves no device.
void AudioModule::SetDevice(const nim_audio_device* device) {
  std::lock_guard<std::mutex> guard(lock_);
  has_device_ = device != nullptr;
  device_ = device != nullptr ? *device : nim_audio_device{};
}

bool AudioModule::Init(const std::string& folder) {
  std::lock_guard<std::mutex> guard(lock_);
  std::error_code error;
  // create_directories also returns false for a folder that is already there; only a set error
  // code means failure.
  if (folder.empty() || (!std::filesystem::create_directories(folder, error) && error)) {
    return false;
  }
  folder_ = folder.back() == '/' ? folder : folder + "/";
  if (!worker_) {
    worker_ = std::make_unique<SdkWorker>(&NimSdk::Clock());
  }
  return true;
}

bool AudioModule::Uninit() {
  std::unique_ptr<SdkWorker> worker;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (has_device_ && !capture_.session_id.empty()) {
      device_.cancel_capture(device_.context);
    }
    if (has_device_ && !play_.session_id.empty()) {
      device_.stop_play(device_.context);
    }
    // Cleared ids have serial 0, so a device callback that arrives late is dropped.
    play_ = Ids();
    capture_ = Ids();
    folder_.clear();
    // Taken out here and stopped after the lock is released: a callback still running may call
    // into this module and need the lock.
    worker.swap(worker_);
  }
  if (worker) {
    worker->Stop();  // what was posted still reaches its callbacks
  }
  return true;
}

void AudioModule::Register(Event event, nim_json_cb cb, const void* user_data) {
  std::lock_guard<std::mutex> guard(lock_);
  registrations_[event] = Callback{cb, user_data};
}

void AudioModule::NotifyLocked(Event event, int code, const Json::Value& fields) {
  if (!worker_) {
    return;
  }
  const Callback callback = registrations_[event];
  if (callback.cb == nullptr) {
    return;
  }
  const std::string json = Write(fields);
  worker_->Post([callback, code, json] { callback.cb(code, json.c_str(), callback.user_data); });
}

Json::Value AudioModule::IdFields(const Ids& ids) {
  Json::Value fields(Json::objectValue);
  fields["file_path"] = ids.file_path;
  fields["session_id"] = ids.session_id;
  fields["msg_id"] = ids.msg_id;
  return fields;
}

bool AudioModule::Play(const std::string& file_path, const std::string& session_id,
                       const std::string& msg_id, int format) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!worker_ || !has_device_ || file_path.empty() || format != kFormatAac) {
    return false;
  }
  if (!play_.session_id.empty()) {
    device_.stop_play(device_.context);
    NotifyLocked(kStopPlay, 200, IdFields(play_));
  }
  // The serial is set before the device starts: an end reported at once from another thread waits
  // for the lock, then finds its serial here, and its stop event is queued after the start event.
  play_ = Ids{session_id, msg_id, file_path, next_serial_++};
  const int code = device_.start_play(device_.context, file_path.c_str(), &OnPlayEnded,
                                      reinterpret_cast<const void*>(play_.serial));
  NotifyLocked(kStartPlay, code, IdFields(play_));
  if (code != 200) {
    play_ = Ids();
  }
  return true;
}

void AudioModule::OnPlayEnded(int code, const char*, const void* data) {
  AudioModule& module = Instance();
  std::lock_guard<std::mutex> guard(module.lock_);
  // If playback 1 was replaced by playback 2, a late end carrying 1 finds 2 here and is ignored.
  if (module.play_.serial != reinterpret_cast<uint64_t>(data) || module.play_.serial == 0) {
    return;
  }
  module.NotifyLocked(kStopPlay, code, IdFields(module.play_));
  module.play_ = Ids();
}

bool AudioModule::StopPlay() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!has_device_ || play_.session_id.empty()) {
    return false;
  }
  device_.stop_play(device_.context);
  NotifyLocked(kStopPlay, 200, IdFields(play_));
  play_ = Ids();
  return true;
}

bool AudioModule::StartCapture(const std::string& session_id, const std::string& msg_id, int format,
                               int volume) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!worker_ || format != kFormatAac || session_id.empty() || !IsPlainName(msg_id) ||
      !capture_.session_id.empty()) {
    return false;
  }
  const std::string path = folder_ + msg_id + ".aac";
  // Without a device the request still counts as taken, and the start event carries 404.
  const int code =
      has_device_ ? device_.start_capture(device_.context, path.c_str(), volume) : kNoDevice;
  NotifyLocked(kStartCapture, code, Json::Value(Json::objectValue));
  if (code == 200) {
    capture_ = Ids{session_id, msg_id, path, next_serial_++};
  }
  return true;  // taken: the report tells how it went
}

bool AudioModule::StopCapture() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!has_device_ || capture_.session_id.empty()) {
    return false;
  }
  // capture_ stays set until OnCaptureStopped, so a new recording is refused and Cancel still
  // works in the meantime.
  device_.stop_capture(device_.context, &OnCaptureStopped,
                       reinterpret_cast<const void*>(capture_.serial));
  return true;
}

void AudioModule::OnCaptureStopped(int code, const char* json, const void* data) {
  AudioModule& module = Instance();
  std::lock_guard<std::mutex> guard(module.lock_);
  if (module.capture_.serial != reinterpret_cast<uint64_t>(data) || module.capture_.serial == 0) {
    return;
  }
  Json::Value result = NimSdk::ReadJson(json);
  if (!result.isObject()) {
    // Lookup by key needs an object; with an empty one, size and duration come out as 0.
    result = Json::Value(Json::objectValue);
  }
  Json::Value fields = IdFields(module.capture_);
  fields["file_ext"] = "aac";
  fields["file_size"] = result["file_size"].isIntegral() ? result["file_size"] : Json::Value(0);
  fields["duration"] = result["duration"].isIntegral() ? result["duration"] : Json::Value(0);
  module.NotifyLocked(kStopCapture, code, fields);
  module.capture_ = Ids();
}

bool AudioModule::Cancel(const std::string& file_path) {
  std::lock_guard<std::mutex> guard(lock_);
  if (capture_.session_id.empty()) {
    return false;
  }
  // The device is told to cancel before the file is removed below. A different file_path spares
  // the file, yet the recording is still cancelled.
  if (has_device_) {
    device_.cancel_capture(device_.context);
  }
  // Only the recording's own file goes, whatever path was named.
  if (file_path.empty() || file_path == capture_.file_path) {
    std::remove(capture_.file_path.c_str());
  }
  NotifyLocked(kCancel, 200, Json::Value(Json::objectValue));
  capture_ = Ids();
  return true;
}

bool AudioModule::EnumCaptureDevices() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!worker_) {
    return false;
  }
  Json::Value fields(Json::objectValue);
  // With no device the event still goes out, with code 200 and this empty list.
  fields["devices"] = Json::Value(Json::arrayValue);
  if (has_device_) {
    char* names = device_.capture_devices(device_.context);
    for (const Json::Value& name : NimSdk::ReadJson(names)) {
      if (name.isString()) {
        fields["devices"].append(name);
      }
    }
    // The device must make this text with malloc; it is freed only after the names are in fields.
    std::free(names);
  }
  NotifyLocked(kDevices, 200, fields);
  return true;
}
