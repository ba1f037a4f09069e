#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

#include "rtc/channel/channel_join_info.h"
#include "rtc/channel/channel_lifetime.h"

// (channel id, code): 0 joined, anything else failed or lost.
using DataJoinCallback = std::function<void(const std::string& channel_id, int code)>;

// A lesson's command channel over one vendor: it joins, leaves, sends and
// reports the join. Received data goes to the vendors' own observers.
class BaseDataChannel : public ChannelLifetime {
public:
  BaseDataChannel(bool is_creator, size_t max_text_bytes)
      : is_creator_(is_creator), max_text_bytes_(max_text_bytes) {}

  virtual void JoinChannel(const ChannelJoinInfo& info, const DataJoinCallback& callback) = 0;
  virtual void Rejoin(const DataJoinCallback& callback) = 0;
  virtual void LeaveChannel(const DataJoinCallback& callback) = 0;
  virtual void SendData(const std::string& text) = 0;
  virtual void SendControl(const std::string& target, const std::string& text) = 0;
  virtual std::string GetChannelId() = 0;
  virtual int GetChannelType() = 0;

  ChannelJoinInfo GetJoinInfo() const;
  void SetJoined(bool joined);

protected:
  bool is_creator() const { return is_creator_; }
  ChannelJoinInfo JoinInfo() const { return GetJoinInfo(); }
  void SetJoinInfo(const ChannelJoinInfo& info);
  void UpdateJoinInfo(const std::function<void(ChannelJoinInfo&)>& change);
  void SetJoinCallback(DataJoinCallback callback);
  DataJoinCallback JoinCallback() const;
  // The callback, which the channel no longer holds afterwards.
  DataJoinCallback TakeJoinCallback();
  // False, with a log line, for a text the vendor would not carry.
  bool FitsLimit(const std::string& text);

private:
  const bool is_creator_;
  const size_t max_text_bytes_;
  mutable std::mutex mutex_;
  ChannelJoinInfo join_info_;
  DataJoinCallback join_callback_;
};
