#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "foundation/observer_list.h"
#include "rtc/channel/base_data_channel.h"

// The data channel over an Agora signalling channel: commands go out as channel
// messages, point-to-point texts as instant messages.
class AgoraDataChannel : public BaseDataChannel {
public:
  // What the signalling service carries in one message.
  static constexpr size_t kMaxTextBytes = 8192;

  explicit AgoraDataChannel(bool is_creator);
  ~AgoraDataChannel() override;

  void JoinChannel(const ChannelJoinInfo& info, const DataJoinCallback& callback) override;
  void Rejoin(const DataJoinCallback& callback) override;
  void LeaveChannel(const DataJoinCallback& callback) override;
  void SendData(const std::string& text) override;
  void SendControl(const std::string& target, const std::string& text) override;
  std::string GetChannelId() override;
  int GetChannelType() override;

private:
  void OnChannelJoined(const std::string& channel);
  void OnChannelJoinFailed(const std::string& channel, int code);
  void Unregister();

  std::mutex registration_mutex_;
  // The one pair of join-event registrations of the current join.
  std::vector<ObserverRemover> registrations_;
};
