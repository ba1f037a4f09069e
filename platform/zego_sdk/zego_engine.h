#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/hub_link/callback_thread.h"
#include "platform/zego_sdk/device_state_callback.h"
#include "platform/zego_sdk/live_player_callback.h"
#include "platform/zego_sdk/live_publisher_callback.h"
#include "platform/zego_sdk/room_callback.h"
#include "platform/zego_sdk/zego_hub_client.h"
#include "platform/zego_sdk/zego_sdk_records.h"

namespace zego_sdk {

// The state behind the SDK's calls: the signed-in user, the room, the streams in
// it, what this side publishes and plays, devices and volumes. With hub settings
// the other parties of a room are met through the hub; without, the test driver
// plays them and the SDK answers its own requests. Every call is written to a journal.
class ZegoEngine {
public:
  static ZegoEngine& Get();

  void Note(std::string call);
  std::vector<std::string> Journal() const;

  void SetUser(const std::string& user_id, const std::string& user_name);
  // Meets the hub the environment names, as the set user, when both are there.
  bool Init(unsigned int app_id, const unsigned char* sign, int sign_length);
  bool UnInit();

  void SetRoomCallback(ZEGO::LIVEROOM::IRoomCallback* callback);
  void SetPublisherCallback(ZEGO::LIVEROOM::ILivePublisherCallback* callback);
  void SetPlayerCallback(ZEGO::LIVEROOM::ILivePlayerCallback* callback);

  bool LoginRoom(const std::string& room_id, int role, const std::string& room_name);
  bool LogoutRoom();
  int RequestJoinLive();
  void RespondJoinLive(int seq, int answer);
  bool StartPublishing(const std::string& stream_id, const std::string& title);
  bool StopPublishing();
  bool StartPlaying(const std::string& stream_id);
  bool StopPlaying(const std::string& stream_id);
  bool MixStream(const MixRequest& request);

  std::vector<Device> Devices(DeviceKind kind);
  bool SelectDevice(DeviceKind kind, const std::string& id);
  std::string DefaultDeviceId(DeviceKind kind);
  int Volume(DeviceKind kind, const std::string& id);
  void SetVolume(DeviceKind kind, const std::string& id, int volume);
  float CaptureSoundLevel() const;

  // Answers to this side's requests, and what the other side of a room does.
  void DeliverLoginResult(int code, const std::string& room_id,
                          const std::vector<StreamRecord>& streams);
  void DeliverPublishState(int code, const std::string& stream_id);
  void DeliverPlayState(int code, const std::string& stream_id);
  void DeliverMixResult(int code, const std::string& output, int seq);
  void DeliverStreamUpdate(int type, const std::vector<StreamRecord>& streams);
  void DeliverJoinLiveRequest(int seq, const std::string& user_id, const std::string& user_name);
  void DeliverJoinLiveResponse(int result, const std::string& user_id, const std::string& user_name,
                               int seq);
  void DeliverKickOut(int reason);
  void DeliverDisconnect(int code);
  void DeliverPublishQuality(int quality);
  void SetAnswers(const Answers& answers);
  void SetDevices(DeviceKind kind, std::vector<Device> devices);
  void SetDefaultDeviceId(DeviceKind kind, const std::string& id);
  void SetCaptureSoundLevel(float level);
  EngineState State() const;
  std::vector<MixRequest> MixRequests() const;
  bool WaitIdle(std::chrono::milliseconds deadline);
  void Reset();

private:
  ZegoEngine() = default;

  // Runs the event on the event thread with the callback installed at that time.
  void PostRoom(std::function<void(ZEGO::LIVEROOM::IRoomCallback&)> event);
  void PostPublisher(std::function<void(ZEGO::LIVEROOM::ILivePublisherCallback&)> event);
  void PostPlayer(std::function<void(ZEGO::LIVEROOM::ILivePlayerCallback&)> event);
  // The SDK's own thread, started by the first event; UnInit drops what it has not
  // run and joins it (so UnInit is never called from a callback), and the next
  // event starts another.
  void PostEvent(std::function<void()> event);
  void StopEvents();
  std::vector<Device>& DevicesLocked(DeviceKind kind);
  std::shared_ptr<ZegoHubClient> Hub() const;
  // The hub for a room login: a connection that was lost is made again, with the
  // token the program handed it last.
  std::shared_ptr<ZegoHubClient> RoomHub();

  mutable std::mutex lock_;
  std::vector<std::string> journal_;
  EngineState state_;
  Answers answers_;
  std::vector<StreamRecord> room_streams_;
  std::vector<MixRequest> mix_requests_;
  std::array<std::optional<std::vector<Device>>, kDeviceKinds> devices_;
  std::array<std::string, kDeviceKinds> default_ids_;
  std::map<std::string, int> volumes_[kDeviceKinds];
  float sound_level_ = 0;
  int join_live_seq_ = 0;
  std::shared_ptr<ZegoHubClient> hub_;
  HubSettings hub_settings_;
  // Who asked to join the live, by request number, for the answer.
  std::map<int, std::string> join_requesters_;

  // Held while an event runs, so a replaced callback is never called afterwards.
  std::recursive_mutex dispatch_lock_;
  ZEGO::LIVEROOM::IRoomCallback* room_callback_ = nullptr;
  ZEGO::LIVEROOM::ILivePublisherCallback* publisher_callback_ = nullptr;
  ZEGO::LIVEROOM::ILivePlayerCallback* player_callback_ = nullptr;
  std::mutex events_lock_;
  std::shared_ptr<hub::CallbackThread> events_;
};

}  // namespace zego_sdk
