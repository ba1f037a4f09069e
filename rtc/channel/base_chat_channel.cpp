/*
 * Keeps a chat channel's join info and callback behind one mutex and hands out copies.
 */
#include "rtc/channel/base_chat_channel.h"

ChannelJoinInfo BaseChatChannel::JoinInfo() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return join_info_;
}

void BaseChatChannel::SetJoinInfo(const ChannelJoinInfo& info) {
  std::lock_guard<std::mutex> lock(mutex_);
  join_info_ = info;
}

void BaseChatChannel::UpdateJoinInfo(const std::function<void(ChannelJoinInfo&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Runs under the lock, which is not recursive: change must not call JoinInfo or another locking
  // method.
  change(join_info_);
}

void BaseChatChannel::SetJoinCallback(ChatJoinCallback callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  join_callback_ = std::move(callback);
}

void BaseChatChannel::ReportJoin(int code, const std::string& channel_id, unsigned int uid,
                                 const std::string& extra) const {
  ChatJoinCallback callback;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied so that the callback may start a new join, which takes this lock again.
    callback = join_callback_;
  }
  if (callback) {
    callback(code, channel_id, uid, extra);
  }
}
