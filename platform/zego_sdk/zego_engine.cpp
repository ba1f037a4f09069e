/*
 * Keeps the state behind the SDK's calls and answers them through a hub client or, without one,
 * from preset answers. A call typically changes state under lock_, lets go of it, then sends a
 * request to the hub or uses a Deliver method, which posts a callback to the event thread.
 * events_lock_ guards the pointer to that thread, and dispatch_lock_ guards the callback pointers
 * and is held while a callback runs. Callbacks may call back into the engine, so lock_ must not be
 * held while waiting for dispatch_lock_.
 */
#include "platform/zego_sdk/zego_engine.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <utility>

#include "platform/zego_sdk/zego_device_source.h"

namespace zego_sdk {

namespace {

using ZEGO::LIVEROOM::ILivePlayerCallback;
using ZEGO::LIVEROOM::ILivePublisherCallback;
using ZEGO::LIVEROOM::IRoomCallback;

constexpr int kDefaultVolume = 80;

QString Q(const std::string& text) { return QString::fromStdString(text); }

ZEGO::LIVEROOM::ZegoStreamInfo ToSdkRecord(const StreamRecord& stream) {
  // Starts zeroed, so the bytes behind each copied text are null as well.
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

// Cuts the text to fit and always terminates it: "hello" in a field of 4 becomes "hel". The cut
// counts bytes, not characters. size must be at least 1, since size - 1 would wrap around for 0.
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

// Comes before Init, which reads the user id into the hub settings; a later change does not reach
// settings already made.
void ZegoEngine::SetUser(const std::string& user_id, const std::string& user_name) {
  std::lock_guard<std::mutex> hold(lock_);
  state_.user_id = user_id;
  state_.user_name = user_name;
}

// Returns false, with no callback, when already initialised. Otherwise it returns true whatever
// the result code is; the code arrives through OnInitSDK on the event thread.
bool ZegoEngine::Init(unsigned int app_id, const unsigned char* sign, int sign_length) {
  int code = 0;
  HubSettings settings;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (state_.initialised) {
      return false;
    }
    // Set in the same locked step as the check, so that of two simultaneous calls only one goes on
    // to build a hub client.
    state_.initialised = true;
    state_.app_id = app_id;
    code = answers_.init;
    settings = HubSettings::FromEnvironment(state_.user_id, app_id, sign, sign_length);
    hub_settings_ = settings;
  }
  if (settings.Complete()) {
    // Built without lock_, because what the client delivers into the engine takes that lock.
    auto hub = std::make_shared<ZegoHubClient>(*this, settings);
    std::lock_guard<std::mutex> hold(lock_);
    hub_ = std::move(hub);
  }
  PostRoom([code](IRoomCallback& callback) { callback.OnInitSDK(code); });
  return true;
}

// Cleans up even when Init was never called; the result only tells whether it had been. The user,
// the journal and the room's stream list stay.
bool ZegoEngine::UnInit() {
  std::shared_ptr<ZegoHubClient> hub;
  bool was = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    was = state_.initialised;
    state_.initialised = false;
    state_.room_id.clear();
    state_.publishing.clear();
    state_.playing.clear();
    join_requesters_.clear();
    // The client is taken out under the lock but ended after it: its thread may be waiting for
    // lock_ in a Deliver method, and ending it here would then never finish.
    hub.swap(hub_);
  }
  // The link's thread ends here; what it delivered meanwhile goes with the events.
  hub.reset();
  // Has to follow the end of the hub: an event posted by the hub's thread after this would make
  // PostEvent start a new event thread.
  StopEvents();
  return was;
}

// The event thread starts with the first event, also after a StopEvents. The lock is held across
// the Post, so StopEvents cannot take the thread away between the check and the use.
void ZegoEngine::PostEvent(std::function<void()> event) {
  std::lock_guard<std::mutex> hold(events_lock_);
  if (events_ == nullptr) {
    events_ = std::make_shared<hub::CallbackThread>(hub::CallbackThread::AtStop::kDropQueued);
  }
  events_->Post(std::move(event));
}

void ZegoEngine::StopEvents() {
  std::shared_ptr<hub::CallbackThread> events;
  {
    std::lock_guard<std::mutex> hold(events_lock_);
    events.swap(events_);
  }
  if (events != nullptr) {
    // Stopped without events_lock_, since an event still running may post another one, which needs
    // that lock.
    events->Stop();
  }
}

// Gives out a shared pointer, so the client stays alive through the caller's Send even if UnInit
// drops it meanwhile.
std::shared_ptr<ZegoHubClient> ZegoEngine::Hub() const {
  std::lock_guard<std::mutex> hold(lock_);
  return hub_;
}

// Like Hub(), but replaces a lost client by a new one, which is why LoginRoom asks here. The
// result can be null.
std::shared_ptr<ZegoHubClient> ZegoEngine::RoomHub() {
  std::shared_ptr<ZegoHubClient> lost;
  HubSettings settings;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (hub_ == nullptr || !hub_->Lost()) {
      return hub_;
    }
    lost = hub_;
    settings = hub_settings_.WithCurrentToken();
  }
  auto hub = std::make_shared<ZegoHubClient>(*this, settings);
  std::lock_guard<std::mutex> hold(lock_);
  // UnInit may have taken the lost one meanwhile; then there is no hub to meet.
  if (hub_ != lost) {
    return hub_;
  }
  hub_ = hub;
  return hub;
}

// Waits for a running callback to finish, so when another thread calls this, the old object is no
// longer in use on return. The lock is recursive so that a callback may call this as well.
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
  PostEvent([this, event = std::move(event)] {
    std::lock_guard<std::recursive_mutex> hold(dispatch_lock_);
    // Looked up at delivery, not when posting: a waiting event goes to whichever callback is set
    // by then, or is dropped if there is none.
    if (room_callback_ != nullptr) {
      event(*room_callback_);
    }
  });
}

void ZegoEngine::PostPublisher(std::function<void(ILivePublisherCallback&)> event) {
  PostEvent([this, event = std::move(event)] {
    std::lock_guard<std::recursive_mutex> hold(dispatch_lock_);
    // Shares dispatch_lock_ with the room and player events, so callbacks of different kinds do
    // not overlap.
    if (publisher_callback_ != nullptr) {
      event(*publisher_callback_);
    }
  });
}

void ZegoEngine::PostPlayer(std::function<void(ILivePlayerCallback&)> event) {
  PostEvent([this, event = std::move(event)] {
    std::lock_guard<std::recursive_mutex> hold(dispatch_lock_);
    if (player_callback_ != nullptr) {
      event(*player_callback_);
    }
  });
}

// Refuses an empty room id or a call before Init, without any callback. Otherwise true means only
// that the login is under way.
bool ZegoEngine::LoginRoom(const std::string& room_id, int role, const std::string& room_name) {
  int code = 0;
  std::vector<StreamRecord> streams;
  std::string user_name;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!state_.initialised || room_id.empty()) {
      return false;
    }
    // Recorded before the result is known, so StartPublishing and StartPlaying are accepted from
    // here on.
    state_.room_id = room_id;
    state_.role = role;
    code = answers_.login;
    streams = room_streams_;
    user_name = state_.user_name;
  }
  if (auto hub = RoomHub()) {
    hub->Send("zego_login_room", QJsonObject{{"room_id", Q(room_id)},
                                             {"role", role},
                                             {"room_name", Q(room_name)},
                                             {"user_name", Q(user_name)}});
    return true;
  }
  // Without a hub, the preset code and the streams already known make up the answer.
  DeliverLoginResult(code, room_id, streams);
  return true;
}

void ZegoEngine::DeliverLoginResult(int code, const std::string& room_id,
                                    const std::vector<StreamRecord>& streams) {
  // Only a successful login replaces the known streams. The callback gets the given list either
  // way.
  if (code == ZEGO::LIVEROOM::kResultOk) {
    std::lock_guard<std::mutex> hold(lock_);
    room_streams_ = streams;
  }
  const auto records = ToSdkRecords(streams);
  // The event owns copies of the records, so the pointers it hands out hold only during the
  // callback. An empty list is passed as null with a count of 0.
  PostRoom([code, room_id, records](IRoomCallback& callback) {
    callback.OnLoginRoom(code, room_id.c_str(), records.empty() ? nullptr : records.data(),
                         static_cast<unsigned int>(records.size()));
  });
}

bool ZegoEngine::LogoutRoom() {
  std::string room_id;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (state_.room_id.empty()) {
      return false;
    }
    // Takes the id and clears it in one step, so a second logout finds no room and returns false.
    room_id.swap(state_.room_id);
    state_.publishing.clear();
    state_.playing.clear();
  }
  if (auto hub = Hub()) {
    hub->Send("zego_logout_room", QJsonObject());
  }
  // Reported at once with code 0, without waiting for the hub.
  PostRoom([room_id](IRoomCallback& callback) { callback.OnLogoutRoom(0, room_id.c_str()); });
  return true;
}

int ZegoEngine::RequestJoinLive() {
  int seq = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Numbers start at 1 and rise by one per request. Without a hub the caller still gets a
    // number, but no request goes out.
    seq = ++join_live_seq_;
  }
  if (auto hub = Hub()) {
    hub->Send("zego_join_live_request", QJsonObject{{"request_seq", seq}});
  }
  return seq;
}

// Finds the user who sent request seq, as stored by DeliverJoinLiveRequest. The entry is erased,
// so a request is answered at most once; an unknown number does nothing.
void ZegoEngine::RespondJoinLive(int seq, int answer) {
  std::string to;
  {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = join_requesters_.find(seq);
    if (found == join_requesters_.end()) {
      return;
    }
    to = found->second;
    join_requesters_.erase(found);
  }
  if (auto hub = Hub()) {
    hub->Send("zego_join_live_respond",
              QJsonObject{{"to", Q(to)}, {"request_seq", seq}, {"answer", answer}});
  }
}

bool ZegoEngine::StartPublishing(const std::string& stream_id, const std::string& title) {
  int code = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // All refusals come before the state changes, so a refused call leaves the current stream in
    // place.
    if (state_.room_id.empty() || stream_id.empty() || !answers_.publish_accepted) {
      return false;
    }
    // There is one slot: a second start replaces the stream recorded before. It is set before the
    // outcome is known.
    state_.publishing = stream_id;
    code = answers_.publish_state;
  }
  if (auto hub = Hub()) {
    hub->Send("zego_publish", QJsonObject{{"stream_id", Q(stream_id)}, {"title", Q(title)}});
    return true;
  }
  DeliverPublishState(code, stream_id);
  return true;
}

void ZegoEngine::DeliverPublishState(int code, const std::string& stream_id) {
  PostPublisher([code, stream_id](ILivePublisherCallback& callback) {
    callback.OnPublishStateUpdate(code, stream_id.c_str(),
                                  ZEGO::LIVEROOM::ZegoPublishingStreamInfo());
  });
}

bool ZegoEngine::StopPublishing() {
  std::string stream_id;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Swapping with an empty text reads and clears the stream in one step. The result tells
    // whether there was one; no callback follows.
    stream_id.swap(state_.publishing);
  }
  auto hub = Hub();
  if (hub && !stream_id.empty()) {
    hub->Send("zego_stop_publish", QJsonObject{{"stream_id", Q(stream_id)}});
  }
  return !stream_id.empty();
}

// An unknown stream is not refused here: without a hub the call returns true and
// kPlayStreamNotFound arrives through OnPlayStateUpdate. With a hub, the local lookup has no
// effect on the outcome.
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
    }
  }
  if (auto hub = Hub()) {
    hub->Send("zego_play", QJsonObject{{"stream_id", Q(stream_id)}});
    return true;
  }
  DeliverPlayState(code, stream_id);
  return true;
}

void ZegoEngine::DeliverPlayState(int code, const std::string& stream_id) {
  // A stream enters the playing list only with a successful result, unlike publishing, which is
  // recorded at the call.
  if (code == ZEGO::LIVEROOM::kResultOk) {
    std::lock_guard<std::mutex> hold(lock_);
    auto& playing = state_.playing;
    // Listed once even if played twice, so that the single erase in StopPlaying removes it
    // completely.
    if (std::find(playing.begin(), playing.end(), stream_id) == playing.end()) {
      playing.push_back(stream_id);
    }
  }
  PostPlayer([code, stream_id](ILivePlayerCallback& callback) {
    callback.OnPlayStateUpdate(code, stream_id.c_str());
  });
}

bool ZegoEngine::StopPlaying(const std::string& stream_id) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto& playing = state_.playing;
    const auto found = std::find(playing.begin(), playing.end(), stream_id);
    // A stream whose successful play result has not been delivered is not in the list; the call
    // then returns false and sends nothing.
    if (found == playing.end()) {
      return false;
    }
    playing.erase(found);
  }
  if (auto hub = Hub()) {
    hub->Send("zego_stop_play", QJsonObject{{"stream_id", Q(stream_id)}});
  }
  return true;
}

// Needs neither Init nor a room, and each request is kept for MixRequests. The outcome comes
// through OnMixStream with the request's own seq.
bool ZegoEngine::MixStream(const MixRequest& request) {
  int code = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    mix_requests_.push_back(request);
    code = answers_.mix;
  }
  if (auto hub = Hub()) {
    QJsonArray inputs;
    for (const std::string& input : request.inputs) {
      inputs.append(Q(input));
    }
    hub->Send("zego_mix", QJsonObject{{"output_stream_id", Q(request.output)},
                                      {"inputs", inputs},
                                      {"mix_seq", request.seq}});
    return true;
  }
  DeliverMixResult(code, request.output, request.seq);
  return true;
}

void ZegoEngine::DeliverMixResult(int code, const std::string& output, int seq) {
  ZEGO::LIVEROOM::ZegoMixStreamResult result;
  result.uiErrorCode = static_cast<unsigned int>(code);
  PostPublisher([result, output, seq](ILivePublisherCallback& callback) {
    callback.OnMixStream(result, output.c_str(), seq);
  });
}

// The caller must hold lock_ and use the reference only while holding it. The system is asked
// once, on first need, and the list is then kept; a list that was set but is empty counts as
// known, so it does not lead to another query.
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

// An unknown id returns false and keeps the previous selection.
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
  // A preset id wins without being checked against the list. Otherwise the first device is the
  // default, and with no devices the result is empty.
  if (!default_ids_[kind].empty()) {
    return default_ids_[kind];
  }
  const auto& devices = DevicesLocked(kind);
  return devices.empty() ? std::string() : devices.front().id;
}

int ZegoEngine::Volume(DeviceKind kind, const std::string& id) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = volumes_[kind].find(id);
  // A device whose volume was never set reports 80.
  return found == volumes_[kind].end() ? kDefaultVolume : found->second;
}

void ZegoEngine::SetVolume(DeviceKind kind, const std::string& id, int volume) {
  std::lock_guard<std::mutex> hold(lock_);
  // Kept within 0 to 100: 130 becomes 100 and -5 becomes 0. The id need not belong to a listed
  // device.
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
      // Removed first for additions too, so a stream announced twice replaces its old record:
      // adding s1 again leaves one s1 with the newer data. For other update types the removal is
      // the whole change.
      room_streams_.erase(std::remove_if(room_streams_.begin(), room_streams_.end(), same),
                          room_streams_.end());
      if (type == ZEGO::LIVEROOM::StreamAdded) {
        room_streams_.push_back(stream);
      }
    }
    room_id = state_.room_id;
  }
  const auto records = ToSdkRecords(streams);
  // The callback gets only the streams of this update, not the full list of the room.
  PostRoom([type, records, room_id](IRoomCallback& callback) {
    callback.OnStreamUpdated(static_cast<ZEGO::LIVEROOM::ZegoStreamUpdateType>(type),
                             records.empty() ? nullptr : records.data(),
                             static_cast<unsigned int>(records.size()), room_id.c_str());
  });
}

void ZegoEngine::DeliverJoinLiveRequest(int seq, const std::string& user_id,
                                        const std::string& user_name) {
  std::string room_id;
  {
    std::lock_guard<std::mutex> hold(lock_);
    room_id = state_.room_id;
    // Stored before the event is posted, so that the callback can call RespondJoinLive straight
    // away. A request with a number already waiting takes its place.
    join_requesters_[seq] = user_id;
  }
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
  // The id is read now, so the event names this room even if a logout comes before its delivery.
  // The room stays recorded in the state.
  const std::string room_id = State().room_id;
  PostRoom([=](IRoomCallback& callback) { callback.OnKickOut(reason, room_id.c_str()); });
}

void ZegoEngine::DeliverDisconnect(int code) {
  const std::string room_id = State().room_id;
  // Without a room there is no login to report as lost, so no event is posted.
  if (room_id.empty()) {
    return;
  }
  PostRoom([=](IRoomCallback& callback) { callback.OnDisconnect(code, room_id.c_str()); });
}

void ZegoEngine::DeliverPublishQuality(int quality) {
  // Empty when nothing is being published; the event is posted all the same, with fixed figures
  // for frame rate and bit rate.
  const std::string stream_id = State().publishing;
  PostPublisher([=](ILivePublisherCallback& callback) {
    callback.OnPublishQualityUpdate(stream_id.c_str(), quality, 15.0, 600.0);
  });
}

void ZegoEngine::SetAnswers(const Answers& answers) {
  // Applies to later calls: each call copies its code under the lock, so events already posted
  // keep the old one.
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

// True when the event thread has nothing left within the deadline, or when there is no such
// thread. The wait runs without events_lock_, because the events it waits for may post more.
bool ZegoEngine::WaitIdle(std::chrono::milliseconds deadline) {
  std::shared_ptr<hub::CallbackThread> events;
  {
    std::lock_guard<std::mutex> hold(events_lock_);
    events = events_;
  }
  return events == nullptr || events->Flush(static_cast<int>(deadline.count()));
}

// UnInit goes first, so that no earlier hub client or event is still at work while the fields are
// cleared. The two locks are then taken one after the other, never nested.
void ZegoEngine::Reset() {
  UnInit();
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
    // Sets an empty list rather than none, so after a reset the system's devices are not asked
    // for; SetDevices supplies new ones.
    devices_[kind] = std::vector<Device>();
    default_ids_[kind].clear();
    volumes_[kind].clear();
  }
  sound_level_ = 0;
  join_live_seq_ = 0;
}

}  // namespace zego_sdk
