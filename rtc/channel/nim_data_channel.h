#pragma once

#include <string>

#include "rtc/channel/base_data_channel.h"

// The data channel over a NetEase real-time-session conference: the creator
// makes the conference, both sides join it; commands go out as session data,
// point-to-point texts as control texts.
class NimDataChannel : public BaseDataChannel {
public:
  // Leaves room for the hub's envelope around the text in one 64 KiB frame.
  static constexpr size_t kMaxTextBytes = 32 * 1024;

  explicit NimDataChannel(bool is_creator);

  void JoinChannel(const ChannelJoinInfo& info, const DataJoinCallback& callback) override;
  void Rejoin(const DataJoinCallback& callback) override;
  void LeaveChannel(const DataJoinCallback& callback) override;
  void SendData(const std::string& text) override;
  void SendControl(const std::string& target, const std::string& text) override;
  std::string GetChannelId() override;
  int GetChannelType() override;

private:
  void JoinConference();
  void OnCreated(int code);
  void OnJoined(int code, const std::string& session_id);
  // Forgets the session; returns the one to hang up (empty for none).
  std::string ResetLocked(ChannelJoinInfo& info);
  void Report(int code);

  // Written only inside UpdateJoinInfo, under the join info's lock.
  bool session_open_ = false;
};
