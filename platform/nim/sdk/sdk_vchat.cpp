/*
 * Runs the audio and video side of the SDK: rooms on the hub, devices, and the media handed to the
 * program's callbacks. Room and session changes update the sets of remote parties, and UpdateMedia
 * then starts or stops a timer whose ticks send pattern frames and a tone. A camera supplied by
 * the program replaces the pattern for capture and pushes its own frames. Device and callback
 * state is guarded by mutex_, the device lists and the camera by g_devices_mutex; callbacks are
 * copied under the lock and called after it is released.
 */
#include "sdk_vchat.h"

#include "nim_sdk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int64_t kMediaTickMs = 100;
constexpr int kSampleRate = 16000;
constexpr int kMicrophone = 0;
constexpr int kCaptureSlot = 1;
constexpr int kReceiveSlot = 0;
constexpr int kEventConnected = 7;
constexpr int kEventPeople = 8;
constexpr int kEventVolume = 15;
constexpr int kMaxVolume = 255;
constexpr int kSessionMediaBit = 4;
constexpr int kMemberJoined = 0;

constexpr int kOk = 200;

// Under g_devices_mutex: the lists and the program's camera.
std::mutex g_devices_mutex;
nim_vchat_camera g_camera{};
bool g_has_camera = false;
// Starts at 1 because a camera_serial_ of 0 means that no program camera is running.
uint64_t g_next_camera_serial = 1;

// One list per device type, indexed by the type's number and built on first use. The reference
// points to shared data, so callers hold g_devices_mutex while they use it.
Json::Value& DeviceLists() {
  static Json::Value lists = [] {
    const char* const names[SdkVChat::kDeviceTypes][2] = {
        {"vexa-microphone", "Microphone"},
        {"vexa-speaker", "Speaker"},
        {"vexa-speaker", "Speaker"},
        {"vexa-camera-pattern", "Test pattern camera"},
    };
    Json::Value made(Json::arrayValue);
    for (const auto& name : names) {
      Json::Value device;
      device["path"] = name[0];
      device["name"] = name[1];
      Json::Value list(Json::arrayValue);
      list.append(device);
      made.append(list);
    }
    return made;
  }();
  return lists;
}

bool ValidType(const Json::Value& params) {
  return params["type"].isInt() && params["type"].asInt() >= 0 &&
         params["type"].asInt() < SdkVChat::kDeviceTypes;
}

}  // namespace

void SdkVChat::SetDeviceList(int type, const Json::Value& devices) {
  if (type < 0 || type >= kDeviceTypes || !devices.isArray()) {
    return;
  }
  std::lock_guard<std::mutex> lock(g_devices_mutex);
  DeviceLists()[type] = devices;
}

void SdkVChat::SetCamera(const nim_vchat_camera* camera) {
  std::lock_guard<std::mutex> lock(g_devices_mutex);
  // The struct is copied, so the caller's may go away, but what its context points to must last as
  // long as the camera is used.
  g_has_camera = camera != nullptr;
  g_camera = camera != nullptr ? *camera : nim_vchat_camera{};
}

SdkVChat::~SdkVChat() { StopCamera(); }

// The camera is called without mutex_ held: its frames take mutex_ while it may
// wait for them to finish.
void SdkVChat::StartCamera(const std::string& path) {
  StopCamera();
  nim_vchat_camera camera;
  uint64_t serial = 0;
  {
    std::lock_guard<std::mutex> lock(g_devices_mutex);
    if (!g_has_camera) {
      return;
    }
    camera = g_camera;
    serial = g_next_camera_serial++;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before start is called, so that frames arriving while it still runs already match.
    camera_serial_ = serial;
  }
  // The serial travels as the user data pointer; it is a number, not an address, and is never
  // dereferenced.
  if (camera.start(camera.context, path.c_str(), &OnCameraFrame,
                   reinterpret_cast<const void*>(serial)) != kOk) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A camera that fails to start leaves the serial at 0, which lets SendVideo fall back to the
    // test pattern.
    camera_serial_ = 0;
  }
}

void SdkVChat::StopCamera() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (camera_serial_ == 0) {
      return;
    }
    // Cleared before the camera is told to stop, so frames still on their way no longer match and
    // a second call returns at once.
    camera_serial_ = 0;
  }
  nim_vchat_camera camera;
  {
    std::lock_guard<std::mutex> lock(g_devices_mutex);
    camera = g_camera;
  }
  if (camera.stop != nullptr) {
    camera.stop(camera.context);
  }
}

void SdkVChat::OnCameraFrame(const char* data, uint32_t size, uint32_t width, uint32_t height,
                             const void* user_data) {
  // One and a half bytes per pixel: 640 by 480 needs 460800. Widening before the multiplication
  // keeps large sizes from overflowing 32 bits.
  const uint64_t expected = (static_cast<uint64_t>(width) * height * 3) / 2;
  if (data == nullptr || width == 0 || height == 0 || width % 2 != 0 || height % 2 != 0 ||
      size != expected) {
    return;
  }
  // A static callback has no instance, so the SDK is looked up for each frame and held by the
  // shared pointer during the call; with no current SDK the frame is dropped.
  if (std::shared_ptr<NimSdk> sdk = NimSdk::Current()) {
    sdk->VChat().CameraFrame(reinterpret_cast<uint64_t>(user_data), std::string(data, size), width,
                             height);
  }
}

// Camera frames reach the capture callback on the worker, as the pattern's do.
void SdkVChat::CameraFrame(uint64_t serial, std::string frame, uint32_t width, uint32_t height) {
  sdk_->worker_.Post([this, serial, frame = std::move(frame), width, height] {
    VideoCallback callback;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Checked when the task runs, not when it is posted: a frame queued before a stop or restart
      // carries an old serial and is dropped, as is one that comes before the camera is recorded
      // as started.
      if (serial != camera_serial_ || started_devices_.count(kCamera) == 0) {
        return;
      }
      callback = video_callbacks_[kCaptureSlot];
    }
    if (callback.cb != nullptr) {
      callback.cb(static_cast<uint64_t>(NimSdk::Clock().NowMs()), frame.data(),
                  static_cast<uint32_t>(frame.size()), width, height, "{}", callback.user_data);
    }
  });
}

// The program's cameras when it has any, else the pattern's.
Json::Value SdkVChat::CameraList() {
  nim_vchat_camera camera;
  {
    std::lock_guard<std::mutex> lock(g_devices_mutex);
    if (!g_has_camera) {
      return DeviceLists()[kCamera];
    }
    camera = g_camera;
  }
  // Called without the lock, since this is the program's code. The returned text is released with
  // std::free, so the program must allocate it with malloc or its kin.
  char* text = camera.devices(camera.context);
  const Json::Value cameras = NimSdk::ReadJson(text);
  std::free(text);
  Json::Value list(Json::arrayValue);
  for (const Json::Value& entry : cameras) {
    if (entry.isObject() && entry["path"].isString() && entry["name"].isString()) {
      list.append(entry);
    }
  }
  // No usable entry, whether the text was empty or malformed, gives the built-in list instead. The
  // lock was released above and has to be taken again.
  if (list.empty()) {
    std::lock_guard<std::mutex> lock(g_devices_mutex);
    return DeviceLists()[kCamera];
  }
  return list;
}

void SdkVChat::CreateRoom(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  Json::Value fields;
  fields["channel"] = params["room_name"];
  fields["custom_info"] = params["custom_info"].isString() ? params["custom_info"] : "";
  if (!HubFrameReader::IsValidId(params["room_name"].asString())) {
    sdk_->Reply(NimSdk::Callback{cb, user_data}, 414, Json::Value(Json::objectValue));
    return;
  }
  sdk_->Request("room_create", fields, Json::Value(), NimSdk::Callback{cb, user_data});
}

void SdkVChat::JoinRoom(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  const std::string room = params["room_name"].asString();
  if (!HubFrameReader::IsValidId(room)) {
    sdk_->Reply(NimSdk::Callback{cb, user_data}, 414, Json::Value(Json::objectValue));
    return;
  }
  // One session at a time: joining another room leaves the one before.
  if (!room_.empty()) {
    // room_ still names the old room here; it changes only when AfterAnswer sees the join succeed.
    Json::Value leave;
    leave["channel"] = room_;
    sdk_->Request("room_leave", leave, Json::Value(), NimSdk::Callback{});
  }
  Json::Value fields;
  fields["channel"] = room;
  sdk_->Request("room_join", fields, Json::Value(), NimSdk::Callback{cb, user_data});
}

void SdkVChat::End(const Json::Value& params, nim_json_cb cb, const void* user_data) {
  if (room_.empty()) {
    // Ending with no room joined counts as success, and the params are handed back as the result.
    sdk_->Reply(NimSdk::Callback{cb, user_data}, 200, params);
    return;
  }
  Json::Value fields;
  // Copied before ClearRoom empties room_. Clearing without waiting for the answer makes
  // OnNotification drop whatever the hub still sends about the room.
  fields["channel"] = room_;
  ClearRoom();
  sdk_->Request("room_leave", fields, Json::Value(), NimSdk::Callback{cb, user_data});
}

bool SdkVChat::AfterAnswer(const std::string& type, int code, const Json::Value& body) {
  if (type == "room_join" && code == 200) {
    room_ = body["channel"].asString();
    // Set before Event is called, which puts channel_id_ into each event it sends.
    channel_id_ = body["channel_id"].asInt64();
    Json::Value content;
    content["channel_id"] = static_cast<Json::Int64>(channel_id_);
    Event(kEventConnected, 200, content);
    UpdateMedia();
  }
  return type.compare(0, 5, "room_") == 0;
}

void SdkVChat::OnNotification(const std::string& type, const Json::Value& fields) {
  // The second test matters when both are empty: a notification without a channel would otherwise
  // match having no room.
  if (fields["channel"].asString() != room_ || room_.empty()) {
    return;  // a room left a moment ago
  }
  if (type == "room_user_joined" || type == "room_user_offline") {
    const std::string account = fields["account"].asString();
    bool joined = type == "room_user_joined";
    if (joined) {
      members_.insert(account);
    } else {
      members_.erase(account);
    }
    Json::Value content;
    content["uid"] = account;
    Event(kEventPeople, joined ? 0 : 1, content);
    UpdateMedia();
  } else if (type == "room_volume") {
    Json::Value content;
    Json::Value& volume = content["audio_volume"];
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A microphone that is not started reports 0, whatever volume is set.
      volume["self"]["status"] = started_devices_.count(kMicrophone) > 0 ? capture_volume_ : 0;
    }
    volume["receiver"] = Json::Value(Json::arrayValue);
    for (const Json::Value& speaker : fields["speakers"]) {
      Json::Value entry;
      entry["uid"] = speaker["account"];
      entry["status"] = speaker["volume"];
      volume["receiver"].append(entry);
    }
    Event(kEventVolume, 200, content);
  }
}

void SdkVChat::ClearRoom() {
  room_.clear();
  channel_id_ = 0;
  members_.clear();
  // Comes last, so that the timer is judged by the emptied member list.
  UpdateMedia();
}

// A call's session carries the parties' video as a room does; a data-only one does not.
void SdkVChat::OnSessionMember(const Json::Value& fields) {
  // A channel_type of 4 or 6 has the bit set and passes; 3 does not.
  if ((fields["channel_type"].asInt() & kSessionMediaBit) == 0) {
    return;
  }
  const std::string session_id = fields["session_id"].asString();
  const std::string account = fields["accid"].asString();
  if (fields["change"].asInt() == kMemberJoined) {
    session_members_[session_id].insert(account);
  } else if (session_members_.count(session_id) > 0) {
    // Reached only for a known session, since indexing an unknown one would create an empty set
    // for it.
    session_members_[session_id].erase(account);
  }
  UpdateMedia();
}

void SdkVChat::EndSession(const std::string& session_id) {
  session_members_.erase(session_id);
  UpdateMedia();
}

void SdkVChat::ClearSessions() {
  session_members_.clear();
  UpdateMedia();
}

// Being a set, the result names an account that is in both the room and a session only once, so it
// gets one frame per tick.
std::set<std::string> SdkVChat::RemoteParties() const {
  std::set<std::string> parties = members_;
  for (const auto& session : session_members_) {
    parties.insert(session.second.begin(), session.second.end());
  }
  return parties;
}

void SdkVChat::Event(int type, int code, const Json::Value& content) {
  JsonCallback callback;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    callback = event_callback_;
  }
  Json::Value event;
  event["type"] = type;
  event["channel_id"] = static_cast<Json::Int64>(channel_id_);
  event["code"] = code;
  event["content"] = content;
  sdk_->Reply(NimSdk::Callback{callback.cb, callback.user_data}, code, event);
}

bool SdkVChat::MediaWanted() {
  const bool remote = !RemoteParties().empty();
  std::lock_guard<std::mutex> lock(mutex_);
  bool remote_video = remote && video_callbacks_[kReceiveSlot].cb != nullptr;
  // The timer serves the camera only while the pattern stands in for it; a program camera pushes
  // its frames through CameraFrame.
  bool camera = started_devices_.count(kCamera) > 0 && camera_serial_ == 0 &&
                video_callbacks_[kCaptureSlot].cb != nullptr;
  bool microphone = started_devices_.count(kMicrophone) > 0 && audio_callback_.cb != nullptr;
  return remote_video || camera || microphone;
}

// Media runs on a timer of the SDK clock only while someone may want it.
void SdkVChat::UpdateMedia() {
  const bool wanted = MediaWanted();
  // A media_timer_ of 0 means none is scheduled, so calling this after every change never leaves
  // two timers running.
  if (media_timer_ == 0 && wanted) {
    media_timer_ = sdk_->worker_.Schedule(kMediaTickMs, [this] { MediaTick(); });
  } else if (media_timer_ != 0 && !wanted) {
    sdk_->worker_.Cancel(media_timer_);
    media_timer_ = 0;
  }
}

void SdkVChat::MediaTick() {
  // The timer that fired is spent. Were its id kept, UpdateMedia below would take it for a running
  // one and the ticks would end.
  media_timer_ = 0;
  ++ticks_;
  for (const std::string& account : RemoteParties()) {
    SendVideo(false, account);
  }
  SendVideo(true, sdk_->account_);
  SendCapturedAudio();
  UpdateMedia();
}

void SdkVChat::SendVideo(bool capture, const std::string& account) {
  VideoCallback callback;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    callback = video_callbacks_[capture ? kCaptureSlot : kReceiveSlot];
    // With a program camera running the pattern stays silent, or the capture callback would get
    // both pictures.
    if (capture && (started_devices_.count(kCamera) == 0 || camera_serial_ != 0)) {
      return;
    }
  }
  if (callback.cb == nullptr) {
    return;
  }
  const std::string& frame = pattern_.Draw(account, ticks_);
  Json::Value info(Json::objectValue);
  // Received frames name their account; captured ones carry an empty object.
  if (!capture) {
    info["account"] = account;
  }
  callback.cb(static_cast<uint64_t>(NimSdk::Clock().NowMs()), frame.data(),
              static_cast<uint32_t>(frame.size()), TestPattern::kWidth, TestPattern::kHeight,
              NimSdk::Write(info).c_str(), callback.user_data);
}

// A quiet tone whose loudness follows the microphone volume, so that level meters move.
void SdkVChat::SendCapturedAudio() {
  AudioCallback callback;
  int volume = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Muting skips the audio here but leaves the timer alone, so sound resumes on the next tick
    // after unmuting.
    if (started_devices_.count(kMicrophone) == 0 || muted_) {
      return;
    }
    callback = audio_callback_;
    volume = capture_volume_;
  }
  if (callback.cb == nullptr) {
    return;
  }
  // 16000 samples a second over 100 ms make 1600 samples, or 3200 bytes.
  const int samples = kSampleRate * kMediaTickMs / 1000;
  std::vector<int16_t> pcm(samples);
  // Scales linearly with the volume: 255 gives a peak of 2000 and 51 gives 400, far below the
  // 16-bit limit.
  const double amplitude = 2000.0 * volume / kMaxVolume;
  for (int i = 0; i < samples; ++i) {
    // At 440 Hz a 100 ms block holds exactly 44 periods, so each block can start at phase zero and
    // still join the one before without a click. Another tick length or pitch may break this.
    pcm[i] = static_cast<int16_t>(amplitude * std::sin(i * 2.0 * M_PI * 440.0 / kSampleRate));
  }
  Json::Value info;
  info["sample_rate"] = kSampleRate;
  callback.cb(static_cast<uint64_t>(NimSdk::Clock().NowMs()),
              reinterpret_cast<const char*>(pcm.data()), static_cast<uint32_t>(samples * 2),
              NimSdk::Write(info).c_str(), callback.user_data);
}

// The others in the room hear of the microphone volume whenever it is set.
void SdkVChat::ReportVolume() {
  int volume = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    volume = capture_volume_;
  }
  if (room_.empty() || !sdk_->link_) {
    return;
  }
  Json::Value fields;
  fields["channel"] = room_;
  fields["volume"] = volume;
  sdk_->SendFrame("room_volume", fields, -1);
}

Json::Value SdkVChat::DeviceCall(const std::string& name, const Json::Value& params, int* code) {
  Json::Value result(Json::objectValue);
  *code = 200;
  // Only names containing "device" need a valid type; for the volume, mute and viewer calls it is
  // not checked.
  bool typed = name.find("device") != std::string::npos;
  if (typed && !ValidType(params)) {
    *code = 414;
    return result;
  }
  const int type = params["type"].asInt();
  // The camera cases come before mutex_ is taken: StartCamera and StopCamera lock it themselves,
  // and std::mutex cannot be locked twice by one thread.
  if (type == kCamera && name == "nim_vchat_enum_device_devpath") {
    result["type"] = type;
    result["devices"] = CameraList();
    return result;
  }
  if (type == kCamera && name == "nim_vchat_start_device") {
    StartCamera(params["path"].asString());
  } else if (type == kCamera && name == "nim_vchat_end_device") {
    StopCamera();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (name == "nim_vchat_enum_device_devpath") {
    // The one place that holds both locks, mutex_ first. Code that took them the other way round
    // could deadlock with it.
    std::lock_guard<std::mutex> devices_lock(g_devices_mutex);
    result["type"] = type;
    result["devices"] = DeviceLists()[type];
  } else if (name == "nim_vchat_start_device") {
    started_devices_[type] = params["path"].asString();
    result["type"] = type;
    result["path"] = params["path"];
  } else if (name == "nim_vchat_end_device") {
    started_devices_.erase(type);
  } else if (name == "nim_vchat_set_audio_volumn") {
    // Clamped to 0 through 255, so 300 is stored as 255 and -5 as 0.
    int volume = std::max(0, std::min(kMaxVolume, params["volume"].asInt()));
    (params["capture"].asBool() ? capture_volume_ : play_volume_) = volume;
  } else if (name == "nim_vchat_get_audio_volumn") {
    result["volume"] = params["capture"].asBool() ? capture_volume_ : play_volume_;
  } else if (name == "nim_vchat_set_audio_mute") {
    muted_ = params["mute"].asBool();
  } else if (name == "nim_vchat_audio_mute_enabled") {
    result["mute"] = muted_;
  } else if (name == "nim_vchat_set_viewer_mode") {
    viewer_mode_ = params["viewer"].asBool();
  } else if (name == "nim_vchat_get_viewer_mode") {
    result["viewer"] = viewer_mode_;
  }
  // A name that matches no branch gives an empty object with code 200.
  return result;
}

// What a device or volume change sets going, on the worker.
void SdkVChat::AfterDeviceCall(const std::string& name, const Json::Value& params) {
  // Name and params are captured by value, because the task runs after the caller may have
  // returned.
  sdk_->worker_.Post([this, name, params] {
    const int type = params["type"].asInt();
    if (name == "nim_vchat_start_device") {
      DeviceStatus(type, 1, params["path"].asString());
    } else if (name == "nim_vchat_end_device") {
      DeviceStatus(type, 0, "");
    } else if (name == "nim_vchat_set_audio_volumn" && params["capture"].asBool()) {
      ReportVolume();
    }
    // Runs after any of these calls, since a started or ended device can change whether media is
    // wanted.
    UpdateMedia();
  });
}

void SdkVChat::DeviceStatus(int type, int status, const std::string& path) {
  JsonCallback callback;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    callback = status_callbacks_[type];
  }
  Json::Value event;
  event["type"] = type;
  event["status"] = status;
  event["path"] = path;
  sdk_->Reply(NimSdk::Callback{callback.cb, callback.user_data}, 200, event);
}

void SdkVChat::SetEventCallback(nim_json_cb cb, const void* user_data) {
  std::lock_guard<std::mutex> lock(mutex_);
  event_callback_ = JsonCallback{cb, user_data};
}

bool SdkVChat::StartedDevice(int type, std::string* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto started = started_devices_.find(type);
  if (started == started_devices_.end()) {
    // *path is left untouched when the device is not started.
    return false;
  }
  *path = started->second;
  return true;
}

void SdkVChat::SetDeviceStatusCallback(int type, nim_json_cb cb, const void* user_data) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_callbacks_[type] = JsonCallback{cb, user_data};
}

void SdkVChat::SetVideoCallback(bool capture, nim_vchat_video_data_cb cb, const void* user_data) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    video_callbacks_[capture ? kCaptureSlot : kReceiveSlot] = VideoCallback{cb, user_data};
  }
  // Posted rather than called, so that media_timer_ is touched on the worker, where MediaTick
  // runs. Setting a null callback may stop the timer this way.
  sdk_->worker_.Post([this] { UpdateMedia(); });
}

void SdkVChat::SetAudioCallback(bool capture, nim_vchat_audio_data_cb cb, const void* user_data) {
  if (!capture) {
    return;  // received audio is played, never handed out
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    audio_callback_ = AudioCallback{cb, user_data};
  }
  sdk_->worker_.Post([this] { UpdateMedia(); });
}
