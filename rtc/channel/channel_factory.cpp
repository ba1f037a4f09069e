/*
 * Makes the vendor channels and keeps the current one of each kind in three slots guarded by one
 * mutex. Creating, setting and destroying go through Exchange, and the getters through Read, so
 * the lock covers just the pointer and is not held while a channel is built, left or freed.
 * Replacing a channel does not leave its room; a caller who wants that must leave or destroy it
 * first.
 */
#include "rtc/channel/channel_factory.h"

#include "rtc/channel/agora_chat_channel.h"
#include "rtc/channel/agora_data_channel.h"
#include "rtc/channel/channel_type.h"
#include "rtc/channel/nim_chat_channel.h"
#include "rtc/channel/nim_data_channel.h"
#include "rtc/channel/socket_data_channel.h"
#include "rtc/channel/zego_chat_channel.h"

namespace {

std::shared_ptr<BaseChatChannel> MakeChatChannel(int type, bool is_creator) {
  switch (type) {
    case kChannelNetease:
      return std::make_shared<NimChatChannel>(is_creator);
    case kChannelAgora:
      return std::make_shared<AgoraChatChannel>(is_creator);
    case kChannelZego:
      return std::make_shared<ZegoChatChannel>(is_creator);
    default:
      // Codes 2 and 4 end here: the WebSocket vendor has no chat channel.
      return nullptr;
  }
}

// Knows fewer vendors than the chat side: code 3, Zego, gives null here, and the WebSocket channel
// has its own Create call and slot.
std::shared_ptr<BaseDataChannel> MakeDataChannel(int type, bool is_creator) {
  switch (type) {
    case kChannelNetease:
      return std::make_shared<NimDataChannel>(is_creator);
    case kChannelAgora:
      return std::make_shared<AgoraDataChannel>(is_creator);
    default:
      return nullptr;
  }
}

}  // namespace

ChannelFactory& ChannelFactory::GetInstance() {
  static ChannelFactory factory;
  return factory;
}

template <typename T>
std::shared_ptr<T> ChannelFactory::Exchange(std::shared_ptr<T>& slot, std::shared_ptr<T> channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  // After the swap the parameter holds the old channel, and returning it moves it out. No
  // reference is dropped under the lock, so a channel's destructor cannot run there.
  slot.swap(channel);
  return channel;
}

template <typename T>
std::shared_ptr<T> ChannelFactory::Read(const std::shared_ptr<T>& slot) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The copy is made under the lock and counts as a holder, so the channel outlives a later
  // exchange.
  return slot;
}

// The old channel is let go outside the lock, at the end of the statement: its
// destructor may wait for one of its handlers running on another thread.
std::shared_ptr<BaseChatChannel> ChannelFactory::CreateChatChannel(int type, bool is_creator) {
  const std::shared_ptr<BaseChatChannel> channel = MakeChatChannel(type, is_creator);
  Exchange(chat_channel_, channel);
  return channel;
}

std::shared_ptr<BaseDataChannel> ChannelFactory::CreateDataChannel(int type, bool is_creator) {
  const std::shared_ptr<BaseDataChannel> channel = MakeDataChannel(type, is_creator);
  // For a type without a data channel this empties the slot and drops the previous channel too.
  Exchange(data_channel_, channel);
  return channel;
}

std::shared_ptr<BaseDataChannel> ChannelFactory::CreateSocketDataChannel(bool is_creator) {
  const std::shared_ptr<BaseDataChannel> channel = std::make_shared<SocketDataChannel>(is_creator);
  Exchange(socket_channel_, channel);
  return channel;
}

void ChannelFactory::SetChatChannel(std::shared_ptr<BaseChatChannel> channel) {
  Exchange(chat_channel_, std::move(channel));
}

void ChannelFactory::SetDataChannel(std::shared_ptr<BaseDataChannel> channel) {
  Exchange(data_channel_, std::move(channel));
}

void ChannelFactory::SetSocketDataChannel(std::shared_ptr<BaseDataChannel> channel) {
  Exchange(socket_channel_, std::move(channel));
}

std::shared_ptr<BaseChatChannel> ChannelFactory::GetChatChannel() const {
  return Read(chat_channel_);
}

std::shared_ptr<BaseDataChannel> ChannelFactory::GetDataChannel() const {
  return Read(data_channel_);
}

std::shared_ptr<BaseDataChannel> ChannelFactory::GetSocketDataChannel() const {
  return Read(socket_channel_);
}

void ChannelFactory::LeaveChatChannel() {
  // The local pointer keeps the channel alive through the leave, even if another thread empties
  // the slot meanwhile.
  if (const auto channel = GetChatChannel()) {
    channel->LeaveChannel();
  }
}

void ChannelFactory::LeaveDataChannel() {
  if (const auto channel = GetDataChannel()) {
    channel->LeaveChannel(DataJoinCallback());
  }
}

void ChannelFactory::LeaveSocketDataChannel() {
  if (const auto channel = GetSocketDataChannel()) {
    channel->LeaveChannel(DataJoinCallback());
  }
}

void ChannelFactory::DestroyChatChannel() {
  // The slot is emptied before the leave, so other threads can no longer fetch a channel that is
  // on its way out. Of two racing calls one gets the channel and the other null, so it is left
  // once. It is freed after this block unless someone else still holds it.
  if (const auto channel = Exchange(chat_channel_, std::shared_ptr<BaseChatChannel>())) {
    channel->LeaveChannel();
  }
}

void ChannelFactory::DestroyDataChannel() {
  if (const auto channel = Exchange(data_channel_, std::shared_ptr<BaseDataChannel>())) {
    channel->LeaveChannel(DataJoinCallback());
  }
}

void ChannelFactory::DestroySocketDataChannel() {
  if (const auto channel = Exchange(socket_channel_, std::shared_ptr<BaseDataChannel>())) {
    channel->LeaveChannel(DataJoinCallback());
  }
}
