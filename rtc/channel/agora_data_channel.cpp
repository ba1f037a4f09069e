/*
 * Sends a lesson's commands through the shared signalling manager and reports the outcome of the
 * join. A join stores its info and callback, registers a pair of event handlers and then asks the
 * manager to join; the outcome comes back through those handlers, which compare the channel id
 * before they set the joined flag and call the callback. The channel id is read from the stored
 * join info, so a join must come before sending or leaving.
 */
#include "rtc/channel/agora_data_channel.h"

#include "foundation/class_online_log_line.h"
#include "foundation/log_line.h"
#include "rtc/agora/ag_signalling_channel_manager.h"
#include "rtc/channel/channel_type.h"

AgoraDataChannel::AgoraDataChannel(bool is_creator) : BaseDataChannel(is_creator, kMaxTextBytes) {}

// Handlers bound with Bind already do nothing by now; this takes their registrations out of the
// manager as well.
AgoraDataChannel::~AgoraDataChannel() { Unregister(); }

void AgoraDataChannel::JoinChannel(const ChannelJoinInfo& info, const DataJoinCallback& callback) {
  CLASS_ONLINE_LOG_LINE(CLT_CALL, u"AgoraDataChannel::JoinChannel channel_id: {0}, account: {1}")
      .AppendText(info.channel_id)
      .AppendText(info.agora.account);
  // Stored first, because Rejoin and the event handlers take the channel id from it.
  SetJoinInfo(info);
  Rejoin(callback);
}

void AgoraDataChannel::Rejoin(const DataJoinCallback& callback) {
  SetJoinCallback(callback);
  AGSignallingChannelManager& manager = AGSignallingChannelManager::GetInstance();
  // Registered before the manager is asked to join, so that an early answer still finds its
  // handlers.
  std::vector<ObserverRemover> fresh{
      manager.RegChannelJoinedCallback(
          Bind([this](const std::string& channel) { OnChannelJoined(channel); })),
      manager.RegChannelJoinFailedCallback(Bind(
          [this](const std::string& channel, int code) { OnChannelJoinFailed(channel, code); }))};
  // Swapped in one step, so that two joins racing each other still leave one pair.
  {
    std::lock_guard<std::mutex> lock(registration_mutex_);
    registrations_.swap(fresh);
  }
  // After the swap this holds the pair of the previous join, empty on the first one.
  for (const ObserverRemover& remover : fresh) {
    remover();
  }
  manager.JoinChannel(JoinInfo().channel_id);
}

void AgoraDataChannel::LeaveChannel(const DataJoinCallback& /*callback*/) {
  // Handlers go first, so the leave itself is not reported here.
  Unregister();
  AGSignallingChannelManager::GetInstance().LeaveChannel(JoinInfo().channel_id);
}

void AgoraDataChannel::SendData(const std::string& text) {
  // A text of 8192 bytes is sent, one of 8193 is dropped; the caller is not told.
  if (FitsLimit(text)) {
    AGSignallingChannelManager::GetInstance().SendChannelMessage(JoinInfo().channel_id, text,
                                                                 std::string());
  }
}

void AgoraDataChannel::SendControl(const std::string& target, const std::string& text) {
  if (FitsLimit(text)) {
    AGSignallingChannelManager::GetInstance().SendInstantMessage(target, 0, text, std::string());
  }
}

std::string AgoraDataChannel::GetChannelId() { return JoinInfo().channel_id; }

int AgoraDataChannel::GetChannelType() { return kChannelAgora; }

void AgoraDataChannel::OnChannelJoined(const std::string& channel) {
  const std::string channel_id = JoinInfo().channel_id;
  // Every join of the signalling client is announced to every registration;
  // another lesson's channel says nothing about this one.
  if (channel != channel_id) {
    LOG_LINE(LV_INF, u"AgoraDataChannel: joined event of another channel {0}, ignored")
        .AppendString(channel);
    return;
  }
  SetJoined(true);
  if (const DataJoinCallback callback = JoinCallback()) {
    callback(channel_id, 0);
  }
}

void AgoraDataChannel::OnChannelJoinFailed(const std::string& channel, int code) {
  const std::string channel_id = JoinInfo().channel_id;
  // Code 0 means joined to the callback, so a failure event carrying it is not passed on.
  if (channel != channel_id || code == 0) {
    return;
  }
  SetJoined(false);
  if (const DataJoinCallback callback = JoinCallback()) {
    callback(channel_id, code);
  }
}

void AgoraDataChannel::Unregister() {
  std::vector<ObserverRemover> removers;
  {
    std::lock_guard<std::mutex> lock(registration_mutex_);
    // The swap empties the list, so a second call, as from the destructor after a leave, runs no
    // remover twice.
    removers.swap(registrations_);
  }
  for (const ObserverRemover& remover : removers) {
    remover();
  }
}
