#include "platform/zego_sdk/zego_engine.h"

#include <algorithm>
#include <utility>

#include "platform/zego_sdk/zego_device_source.h"

namespace zego_sdk {

namespace {

using ZEGO::LIVEROOM::ILivePlayerCallback;
using ZEGO::LIVEROOM::ILivePublisherCallback;
using ZEGO::LIVEROOM::IRoomCallback;

constexpr int kDefaultVolume = 80;

ZEGO::LIVEROOM::ZegoStreamInfo ToSdkRecord(const StreamRecord& stream) {
  ZEGO::LIVEROOM::ZegoStreamInfo record{};
  CopyText(stream.user_id, record.szUserId, sizeof(record.szUserId));
  CopyText(stream.user_name, record.szUserName, sizeof(record.szUserName));
  CopyText(stream.stream_id, record.szStreamId, sizeof(record.szStreamId));
  CopyText(stream.extra_info, record.szExtraInfo, sizeof(record.szExtraInfo));
  return record;
}

std::vector<ZEGO::LIVEROOM::ZegoStreamInfo> ToSdkRecords(const std::vector<StreamRecord>& streams) {
  std::vector<ZEGO::LIVEROOM::ZegoStreamInfo> records;
  for (const StreamRecord& stream : streams) {
    records.push_back(ToSdkRecord(stream));
  }
  return records;
}

}  // namespace

void CopyText(const std::string& text, char* field, size_t size) {
  const size_t length = std::min(text.size(), size - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), field);
  field[length] = '\0';
}

ZegoEngine& ZegoEngine::Get() {
  static ZegoEngine engine;
  return engine;
}

void ZegoEngine::Note(std::string call) {
  std::lock_guard<std::mutex> hold(lock_);
  journal_.push_back(std::move(call));
}

std::vector<std::string> ZegoEngine::Journal() const {
  std::lock_guard<std::mutex> hold(lock_);
  return journal_;
}

void ZegoEngine::SetUser(const std::string& user_id, const std::string& user_name) {
  std::lock_guard<std::mutex> hold(lock_);
  state_.user_id = user_id;
  state_.user_name = user_name;
}

bool ZegoEngine::Init(unsigned int app_id) {
  int code = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    state_.initialised = true;
    state_.app_id = app_id;
    code = answers_.init;
  }
  PostRoom([code](IRoomCallback& callback) { callback.OnInitSDK(code); });
  return true;
}

bool ZegoEngine::UnInit() {
  events_.Stop();
  std::lock_guard<std::mutex> hold(lock_);
  const bool was = state_.initialised;
  state_.initialised = false;
  state_.room_id.clear();
  state_.publishing.clear();
  state_.playing.clear();
  return was;
}

bool ZegoEngine::Initialised() const {
  std::lock_guard<std::mutex> hold(lock_);
  return state_.initialised;
}

void ZegoEngine::SetRoomCallback(IRoomCallback* callback) {
  std::lock_guard<std::recursive_mutex> hold(dispatch_lock_);
  room_callback_ = callback;
}

void ZegoEngine::SetPublisherCallback(ILivePublisherCallback* callback) {
  std::lock_guard<std::recursive_mutex> hold(dispatch_lock_);
  publisher_callback_ = callback;
}

void ZegoEngine::SetPlayerCallback(ILivePlayerCallback* callback) {
  std::lock_guard<std::recursive_mutex> hold(dispatch_lock_);
  player_callback_ = callback;
}

void ZegoEngine::PostRoom(std::function<void(IRoomCallback&)> event) {
  events_.Post([this, event = std::move(event)] {
    std::lock_guard<std::recursive_mutex> hold(dispatch_lock_);
    if (room_callback_ != nullptr) {
      event(*room_callback_);
    }
  });
}

void ZegoEngine::PostPublisher(std::function<void(ILivePublisherCallback&)> event) {
  events_.Post([this, event = std::move(event)] {
    std::lock_guard<std::recursive_mutex> hold(dispatch_lock_);
    if (publisher_callback_ != nullptr) {
      event(*publisher_callback_);
    }
  });
}

void ZegoEngine::PostPlayer(std::function<void(ILivePlayerCallback&)> event) {
  events_.Post([this, event = std::move(event)] {
    std::lock_guard<std::recursive_mutex> hold(dispatch_lock_);
    if (player_callback_ != nullptr) {
      event(*player_callback_);
    }
  });
}

bool ZegoEngine::LoginRoom(const std::string& room_id, int role, const std::string& room_name) {
  int code = 0;
  std::vector<ZEGO::LIVEROOM::ZegoStreamInfo> records;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!state_.initialised || room_id.empty()) {
      return false;
    }
    state_.room_id = room_id;
    state_.role = role;
    code = answers_.login;
    records = ToSdkRecords(room_streams_);
  }
  (void)room_name;
  PostRoom([code, room_id, records](IRoomCallback& callback) {
    callback.OnLoginRoom(code, room_id.c_str(), records.empty() ? nullptr : records.data(),
                         static_cast<unsigned int>(records.size()));
  });
  return true;
}

bool ZegoEngine::LogoutRoom() {
  std::string room_id;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (state_.room_id.empty()) {
      return false;
    }
    room_id.swap(state_.room_id);
    state_.publishing.clear();
    state_.playing.clear();
  }
  PostRoom([room_id](IRoomCallback& callback) { callback.OnLogoutRoom(0, room_id.c_str()); });
  return true;
}

int ZegoEngine::RequestJoinLive() {
  std::lock_guard<std::mutex> hold(lock_);
  return ++join_live_seq_;
}

bool ZegoEngine::StartPublishing(const std::string& stream_id) {
  int code = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (state_.room_id.empty() || stream_id.empty() || !answers_.publish_accepted) {
      return false;
    }
    state_.publishing = stream_id;
    code = answers_.publish_state;
  }
  PostPublisher([code, stream_id](ILivePublisherCallback& callback) {
    callback.OnPublishStateUpdate(code, stream_id.c_str(),
                                  ZEGO::LIVEROOM::ZegoPublishingStreamInfo());
  });
  return true;
}

bool ZegoEngine::StopPublishing() {
  std::lock_guard<std::mutex> hold(lock_);
  const bool was = !state_.publishing.empty();
  state_.publishing.clear();
  return was;
}

bool ZegoEngine::StartPlaying(const std::string& stream_id) {
  int code = ZEGO::LIVEROOM::kPlayStreamNotFound;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (state_.room_id.empty() || stream_id.empty()) {
      return false;
    }
    const bool known = std::any_of(room_streams_.begin(), room_streams_.end(),
                                   [&](const StreamRecord& s) { return s.stream_id == stream_id; });
    if (known) {
      code = ZEGO::LIVEROOM::kResultOk;
      if (std::find(state_.playing.begin(), state_.playing.end(), stream_id) ==
          state_.playing.end()) {
        state_.playing.push_back(stream_id);
      }
    }
  }
  PostPlayer([code, stream_id](ILivePlayerCallback& callback) {
    callback.OnPlayStateUpdate(code, stream_id.c_str());
  });
  return true;
}

bool ZegoEngine::StopPlaying(const std::string& stream_id) {
  std::lock_guard<std::mutex> hold(lock_);
  auto& playing = state_.playing;
  const auto found = std::find(playing.begin(), playing.end(), stream_id);
  if (found == playing.end()) {
    return false;
  }
  playing.erase(found);
  return true;
}

bool ZegoEngine::MixStream(const MixRequest& request) {
  ZEGO::LIVEROOM::ZegoMixStreamResult result;
  {
    std::lock_guard<std::mutex> hold(lock_);
    mix_requests_.push_back(request);
    result.uiErrorCode = static_cast<unsigned int>(answers_.mix);
  }
  PostPublisher(
      [result, output = request.output, seq = request.seq](ILivePublisherCallback& callback) {
        callback.OnMixStream(result, output.c_str(), seq);
      });
  return true;
}

std::vector<Device>& ZegoEngine::DevicesLocked(DeviceKind kind) {
  if (!devices_[kind]) {
    devices_[kind] = SystemDevices(kind);
  }
  return *devices_[kind];
}

std::vector<Device> ZegoEngine::Devices(DeviceKind kind) {
  std::lock_guard<std::mutex> hold(lock_);
  return DevicesLocked(kind);
}

bool ZegoEngine::SelectDevice(DeviceKind kind, const std::string& id) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto& devices = DevicesLocked(kind);
  const bool known =
      std::any_of(devices.begin(), devices.end(), [&](const Device& d) { return d.id == id; });
  if (known) {
    state_.selected[kind] = id;
  }
  return known;
}

std::string ZegoEngine::DefaultDeviceId(DeviceKind kind) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!default_ids_[kind].empty()) {
    return default_ids_[kind];
  }
  const auto& devices = DevicesLocked(kind);
  return devices.empty() ? std::string() : devices.front().id;
}

int ZegoEngine::Volume(DeviceKind kind, const std::string& id) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = volumes_[kind].find(id);
  return found == volumes_[kind].end() ? kDefaultVolume : found->second;
}

void ZegoEngine::SetVolume(DeviceKind kind, const std::string& id, int volume) {
  std::lock_guard<std::mutex> hold(lock_);
  volumes_[kind][id] = std::clamp(volume, 0, 100);
}

float ZegoEngine::CaptureSoundLevel() const {
  std::lock_guard<std::mutex> hold(lock_);
  return sound_level_;
}

void ZegoEngine::DeliverStreamUpdate(int type, const std::vector<StreamRecord>& streams) {
  std::string room_id;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const StreamRecord& stream : streams) {
      auto same = [&](const StreamRecord& s) { return s.stream_id == stream.stream_id; };
      room_streams_.erase(std::remove_if(room_streams_.begin(), room_streams_.end(), same),
                          room_streams_.end());
      if (type == ZEGO::LIVEROOM::StreamAdded) {
        room_streams_.push_back(stream);
      }
    }
    room_id = state_.room_id;
  }
  const auto records = ToSdkRecords(streams);
  PostRoom([type, records, room_id](IRoomCallback& callback) {
    callback.OnStreamUpdated(static_cast<ZEGO::LIVEROOM::ZegoStreamUpdateType>(type),
                             records.empty() ? nullptr : records.data(),
                             static_cast<unsigned int>(records.size()), room_id.c_str());
  });
}

void ZegoEngine::DeliverJoinLiveRequest(int seq, const std::string& user_id,
                                        const std::string& user_name) {
  const std::string room_id = State().room_id;
  PostPublisher([=](ILivePublisherCallback& callback) {
    callback.OnJoinLiveRequest(seq, user_id.c_str(), user_name.c_str(), room_id.c_str());
  });
}

void ZegoEngine::DeliverJoinLiveResponse(int result, const std::string& user_id,
                                         const std::string& user_name, int seq) {
  PostPlayer([=](ILivePlayerCallback& callback) {
    callback.OnJoinLiveResponse(result, user_id.c_str(), user_name.c_str(), seq);
  });
}

void ZegoEngine::DeliverKickOut(int reason) {
  const std::string room_id = State().room_id;
  PostRoom([=](IRoomCallback& callback) { callback.OnKickOut(reason, room_id.c_str()); });
}

void ZegoEngine::DeliverDisconnect(int code) {
  const std::string room_id = State().room_id;
  PostRoom([=](IRoomCallback& callback) { callback.OnDisconnect(code, room_id.c_str()); });
}

void ZegoEngine::DeliverPublishQuality(int quality) {
  const std::string stream_id = State().publishing;
  PostPublisher([=](ILivePublisherCallback& callback) {
    callback.OnPublishQualityUpdate(stream_id.c_str(), quality, 15.0, 600.0);
  });
}

void ZegoEngine::SetAnswers(const Answers& answers) {
  std::lock_guard<std::mutex> hold(lock_);
  answers_ = answers;
}

void ZegoEngine::SetDevices(DeviceKind kind, std::vector<Device> devices) {
  std::lock_guard<std::mutex> hold(lock_);
  devices_[kind] = std::move(devices);
}

void ZegoEngine::SetDefaultDeviceId(DeviceKind kind, const std::string& id) {
  std::lock_guard<std::mutex> hold(lock_);
  default_ids_[kind] = id;
}

void ZegoEngine::SetCaptureSoundLevel(float level) {
  std::lock_guard<std::mutex> hold(lock_);
  sound_level_ = level;
}

EngineState ZegoEngine::State() const {
  std::lock_guard<std::mutex> hold(lock_);
  return state_;
}

std::vector<MixRequest> ZegoEngine::MixRequests() const {
  std::lock_guard<std::mutex> hold(lock_);
  return mix_requests_;
}

bool ZegoEngine::WaitIdle(std::chrono::milliseconds deadline) { return events_.WaitIdle(deadline); }

void ZegoEngine::Reset() {
  events_.Stop();
  {
    std::lock_guard<std::recursive_mutex> hold(dispatch_lock_);
    room_callback_ = nullptr;
    publisher_callback_ = nullptr;
    player_callback_ = nullptr;
  }
  std::lock_guard<std::mutex> hold(lock_);
  journal_.clear();
  state_ = EngineState();
  answers_ = Answers();
  room_streams_.clear();
  mix_requests_.clear();
  for (int kind = 0; kind < kDeviceKinds; ++kind) {
    devices_[kind] = std::vector<Device>();
    default_ids_[kind].clear();
    volumes_[kind].clear();
  }
  sound_level_ = 0;
  join_live_seq_ = 0;
}

}  // namespace zego_sdk
