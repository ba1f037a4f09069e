#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "classroom/classroom_join_params.h"
#include "platform/nbase/weak_callback.h"
#include "rtc/channel/channel_join_info.h"

class ChannelFactory;

// Joins a group class's channels in order: the Agora data channel, once it has
// joined the Agora chat channel, and the WebSocket data channel beside the data
// channel. Join results come on vendor threads; set-up runs on the GUI thread.
class ClassroomChannelManager : public nbase::SupportWeakCallback {
public:
  using SuccessFunction = std::function<void(const std::string& channel_id, int uid)>;
  using FailureFunction = std::function<void(bool chat_channel, int code)>;

  // The media engine and the factory the manager works on; tests give fakes.
  struct Ports {
    ChannelFactory* factory = nullptr;
    // Group-class engine mode; the engine is remade when the mode changes.
    std::function<void()> reset_engine;
    // The three channels, socket first, each replacing the factory's earlier one.
    std::function<void(ChannelFactory&)> create_channels;
    // Engine pass-throughs; each does nothing without an engine.
    std::function<void(int role)> set_client_role;
    std::function<void(bool mute)> mute_local_audio;
    std::function<void(bool mute)> mute_local_video;
  };

  static constexpr int kRoleBroadcaster = 1;
  static constexpr int kRoleAudience = 2;

  static ClassroomChannelManager& GetInstance();
  static Ports AgoraPorts();

  explicit ClassroomChannelManager(Ports ports);

  void SetJoinInfo(const ClassroomJoinParams& params, SuccessFunction success,
                   FailureFunction failure);
  void JoinDataChannel();
  void JoinSocketChannel();
  void DestroyChannels();

  void MuteLocalAudio(bool mute);
  void MuteLocalVideo(bool mute);
  void SetClientRole(int role);

  static ChannelJoinInfo ToJoinInfo(const ClassroomJoinParams& params);

private:
  ChannelJoinInfo CurrentJoinInfo();
  void DataJoinCallBack(const std::string& channel_id, int code);
  void JoinChatChannel();
  void ChatJoinCallBack(int code, const std::string& channel_id, unsigned int uid);

  const Ports ports_;
  std::mutex mutex_;
  bool broadcaster_ = true;
  ChannelJoinInfo join_info_;
  SuccessFunction success_;
  FailureFunction failure_;
  // The chat channel is joined once per set-up: the data channel reports every
  // rejoin, and joining the chat channel again would leave and re-enter the media.
  bool chat_join_started_ = false;
};
