/*
 * Drives the channel joins of a group class through replaceable ports. SetJoinInfo comes first: it
 * stores the parameters and callbacks and builds fresh channels, after which JoinDataChannel and
 * JoinSocketChannel can run. A successful data join starts the chat join, whose result goes to the
 * caller's success or failure function. The mutex guards the join state shared between the set-up
 * and the join callbacks, and it is released before ports, channels or caller functions are
 * called.
 */
#include "classroom/classroom_channel_manager.h"

#include <utility>

#include "foundation/class_online_log_line.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/channel/channel_factory.h"
#include "rtc/channel/channel_type.h"

namespace {

// Looks the engine up on every call instead of keeping a pointer, since resetting the engine can
// replace it.
void WithChannelEngine(const std::function<void(AGRtcEngine&)>& action) {
  if (AGRtcEngine* engine = AgoraDeviceManager::GetInstance().GetRtcEngine()) {
    action(*engine);
  }
}

}  // namespace

ClassroomChannelManager& ClassroomChannelManager::GetInstance() {
  static ClassroomChannelManager instance(AgoraPorts());
  return instance;
}

ClassroomChannelManager::Ports ClassroomChannelManager::AgoraPorts() {
  Ports ports;
  ports.factory = &ChannelFactory::GetInstance();
  ports.reset_engine = [] {
    AgoraDeviceManager::GetInstance().ResetEngine(AgoraDeviceManager::kModeGroup);
  };
  ports.create_channels = [](ChannelFactory& factory) {
    factory.CreateSocketDataChannel(false);
    factory.CreateDataChannel(kChannelAgora, false);
    factory.CreateChatChannel(kChannelAgora, false);
  };
  ports.set_client_role = [](int role) {
    WithChannelEngine([role](AGRtcEngine& engine) { engine.SetClientRole(role, std::string()); });
  };
  ports.mute_local_audio = [](bool mute) {
    WithChannelEngine([mute](AGRtcEngine& engine) { engine.MuteLocalAudio(mute); });
  };
  ports.mute_local_video = [](bool mute) {
    WithChannelEngine([mute](AGRtcEngine& engine) { engine.MuteLocalVideo(mute); });
  };
  return ports;
}

ClassroomChannelManager::ClassroomChannelManager(Ports ports) : ports_(std::move(ports)) {}

// The same uid goes out twice, as a number for Agora and as text for the WebSocket.
ChannelJoinInfo ClassroomChannelManager::ToJoinInfo(const ClassroomJoinParams& params) {
  ChannelJoinInfo info;
  info.channel_id = params.channelName;
  info.agora.uid = params.agoraUid;
  info.agora.channel_key = params.channelKey;
  info.websocket.base_url = params.socketUrl;
  info.websocket.uid_text = std::to_string(params.agoraUid);
  info.websocket.user_id = params.userId;
  return info;
}

void ClassroomChannelManager::SetJoinInfo(const ClassroomJoinParams& params,
                                          SuccessFunction success, FailureFunction failure) {
  {
    // The new join info is in place before the old channels are torn down, so a late result from a
    // class with another channel name no longer matches and is dropped. Clearing
    // chat_join_started_ lets the new class join its chat channel once.
    std::lock_guard<std::mutex> lock(mutex_);
    success_ = std::move(success);
    failure_ = std::move(failure);
    broadcaster_ = params.broadcaster;
    join_info_ = ToJoinInfo(params);
    chat_join_started_ = false;
  }
  // Runs after the lock's scope has ended, so that a join callback arriving during the teardown
  // can still take the mutex. Creation comes last, because DestroyChannels would otherwise remove
  // the new channels.
  ports_.reset_engine();
  // An earlier class's channels are left, not only dropped.
  DestroyChannels();
  ports_.create_channels(*ports_.factory);
}

// Returns a copy, so the joins work on a consistent set of values without holding the mutex.
ChannelJoinInfo ClassroomChannelManager::CurrentJoinInfo() {
  std::lock_guard<std::mutex> lock(mutex_);
  return join_info_;
}

void ClassroomChannelManager::JoinDataChannel() {
  if (const auto channel = ports_.factory->GetDataChannel()) {
    channel->JoinChannel(CurrentJoinInfo(),
                         ToWeakCallback([this](const std::string& channel_id, int code) {
                           DataJoinCallBack(channel_id, code);
                         }));
  }
}

void ClassroomChannelManager::JoinSocketChannel() {
  if (const auto channel = ports_.factory->GetSocketDataChannel()) {
    // DataJoinCallback() is an empty value of the callback type, not the method DataJoinCallBack,
    // whose name differs in one letter's case. The socket's join result therefore neither starts
    // the chat join nor reaches the failure function.
    channel->JoinChannel(CurrentJoinInfo(), DataJoinCallback());
  }
}

void ClassroomChannelManager::DataJoinCallBack(const std::string& channel_id, int code) {
  FailureFunction failure;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A result for another channel belongs to an earlier set-up and must not report to the present
    // class's functions.
    if (channel_id != join_info_.channel_id) {
      return;
    }
    // Copied so that it can be called after unlocking: a failure function that calls SetJoinInfo
    // would otherwise wait for a mutex its own thread holds.
    failure = failure_;
  }
  CLASS_ONLINE_LOG_LINE(CLT_BANKE,
                        u"ClassroomChannelManager::DataJoinCallBack,  channel_id: {0}, code: {1}")
      .AppendText(channel_id)
      .AppendInt64(code);
  // The data channel reports 0 for joined and the vendor's code otherwise,
  // which for Agora signalling is positive.
  if (code != 0) {
    if (failure) {
      failure(false, code);
    }
    return;
  }
  JoinChatChannel();
}

void ClassroomChannelManager::JoinChatChannel() {
  ChannelJoinInfo info;
  bool broadcaster = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Test and set happen under one lock, so two data join results arriving on different threads
    // cannot both go on to join.
    if (chat_join_started_) {
      return;
    }
    chat_join_started_ = true;
    info = join_info_;
    broadcaster = broadcaster_;
  }
  // The role is set before the join, so the engine enters the channel already as broadcaster or
  // audience.
  ports_.set_client_role(broadcaster ? kRoleBroadcaster : kRoleAudience);
  CLASS_ONLINE_LOG_LINE(CLT_BANKE,
                        u"ClassroomChannelManager::JoinChatChannel, chat channel join start");
  if (const auto channel = ports_.factory->GetChatChannel()) {
    channel->JoinChannel(info, ToWeakCallback([this](int code, const std::string& channel_id,
                                                     unsigned int uid, const std::string&) {
                           ChatJoinCallBack(code, channel_id, uid);
                         }));
  }
}

void ClassroomChannelManager::ChatJoinCallBack(int code, const std::string& channel_id,
                                               unsigned int uid) {
  SuccessFunction success;
  FailureFunction failure;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (channel_id != join_info_.channel_id) {
      return;
    }
    success = success_;
    failure = failure_;
  }
  CLASS_ONLINE_LOG_LINE(CLT_BANKE,
                        u"ClassroomChannelManager::ChatJoinCallBack, channel_id: {0}, code: {1}")
      .AppendText(channel_id)
      .AppendInt64(code);
  // Unlike the data channel, only negative codes are failures here; 0 and positive codes count as
  // joined. The flag true tells the caller that the chat channel failed, where the data channel
  // passes false.
  if (code < 0) {
    if (failure) {
      failure(true, code);
    }
  } else if (success) {
    success(channel_id, static_cast<int>(uid));
  }
}

void ClassroomChannelManager::DestroyChannels() {
  ports_.factory->DestroyDataChannel();
  ports_.factory->DestroyChatChannel();
  ports_.factory->DestroySocketDataChannel();
}

void ClassroomChannelManager::MuteLocalAudio(bool mute) { ports_.mute_local_audio(mute); }

void ClassroomChannelManager::MuteLocalVideo(bool mute) { ports_.mute_local_video(mute); }

void ClassroomChannelManager::SetClientRole(int role) {
  // Every value other than 1 becomes audience, so 0 or 7 is passed on as 2.
  ports_.set_client_role(role == kRoleBroadcaster ? kRoleBroadcaster : kRoleAudience);
}
