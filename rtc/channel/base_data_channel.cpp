/*
 * Holds the join info, the joined flag in it and the join callback behind one mutex, and checks
 * texts against the byte limit given at construction. Readers get copies, which do not follow
 * later changes.
 */
#include "rtc/channel/base_data_channel.h"

#include "foundation/log_line.h"

ChannelJoinInfo BaseDataChannel::GetJoinInfo() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return join_info_;
}

void BaseDataChannel::SetJoined(bool joined) {
  UpdateJoinInfo([joined](ChannelJoinInfo& info) { info.joined = joined; });
}

void BaseDataChannel::SetJoinInfo(const ChannelJoinInfo& info) {
  std::lock_guard<std::mutex> lock(mutex_);
  join_info_ = info;
}

void BaseDataChannel::UpdateJoinInfo(const std::function<void(ChannelJoinInfo&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The change runs under the lock, so it must not call back into the locking methods here.
  change(join_info_);
}

void BaseDataChannel::SetJoinCallback(DataJoinCallback callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  join_callback_ = std::move(callback);
}

DataJoinCallback BaseDataChannel::JoinCallback() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return join_callback_;
}

DataJoinCallback BaseDataChannel::TakeJoinCallback() {
  std::lock_guard<std::mutex> lock(mutex_);
  DataJoinCallback callback;
  // Reading and emptying are one step, so of two threads taking the callback only one gets it.
  callback.swap(join_callback_);
  return callback;
}

bool BaseDataChannel::FitsLimit(const std::string& text) {
  if (text.size() <= max_text_bytes_) {
    return true;
  }
  LOG_LINE(LV_ERR, u"data channel {0}: text of {1} bytes over its limit of {2}, dropped")
      .AppendInt64(GetChannelType())
      .AppendInt64(static_cast<int64_t>(text.size()))
      .AppendInt64(static_cast<int64_t>(max_text_bytes_));
  return false;
}
