#pragma once

#include <memory>
#include <mutex>

#include "rtc/channel/base_chat_channel.h"
#include "rtc/channel/base_data_channel.h"

// Owns the lesson's current chat channel, data channel and WebSocket data
// channel. Used from the GUI thread, the UI-helper thread and the course-command
// thread alike: the pointers change under a lock, and what the getters hand out
// is shared, so a send on one thread never meets a channel another thread just
// destroyed; the channel is freed when its last holder lets go.
class ChannelFactory {
public:
  static ChannelFactory& GetInstance();

  ChannelFactory() = default;
  ChannelFactory(const ChannelFactory&) = delete;
  ChannelFactory& operator=(const ChannelFactory&) = delete;

  // Each replaces the current channel of its kind without leaving it; a type
  // code without a channel of that kind leaves none (null).
  std::shared_ptr<BaseChatChannel> CreateChatChannel(int type, bool is_creator);
  std::shared_ptr<BaseDataChannel> CreateDataChannel(int type, bool is_creator);
  std::shared_ptr<BaseDataChannel> CreateSocketDataChannel(bool is_creator);

  // Put a channel made elsewhere in the slot, as the Create calls do; tests
  // hand in their own.
  void SetChatChannel(std::shared_ptr<BaseChatChannel> channel);
  void SetDataChannel(std::shared_ptr<BaseDataChannel> channel);
  void SetSocketDataChannel(std::shared_ptr<BaseDataChannel> channel);
  std::shared_ptr<BaseChatChannel> GetChatChannel() const;
  std::shared_ptr<BaseDataChannel> GetDataChannel() const;
  std::shared_ptr<BaseDataChannel> GetSocketDataChannel() const;

  // Leave and keep the channel.
  void LeaveChatChannel();
  void LeaveDataChannel();
  void LeaveSocketDataChannel();
  // Leave and let go of the channel.
  void DestroyChatChannel();
  void DestroyDataChannel();
  void DestroySocketDataChannel();

private:
  // Puts the channel in the slot; returns what was there.
  template <typename T>
  std::shared_ptr<T> Exchange(std::shared_ptr<T>& slot, std::shared_ptr<T> channel);
  template <typename T>
  std::shared_ptr<T> Read(const std::shared_ptr<T>& slot) const;

  mutable std::mutex mutex_;
  std::shared_ptr<BaseDataChannel> data_channel_;
  std::shared_ptr<BaseChatChannel> chat_channel_;
  std::shared_ptr<BaseDataChannel> socket_channel_;
};
