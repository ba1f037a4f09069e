#include "lesson/core/command_outbox.h"

#include <utility>

#include "rtc/channel/base_data_channel.h"

CommandOutbox::CommandOutbox(ClassManagerPorts::ChannelGetter data_channel,
                             ClassManagerPorts::ChannelGetter socket_channel)
    : data_channel_(std::move(data_channel)), socket_channel_(std::move(socket_channel)) {}

void CommandOutbox::Append(const std::string& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  text_ += record;
}

void CommandOutbox::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
}

void CommandOutbox::Flush() {
  // Flushes go one at a time, so texts leave in order; appends wait only for the
  // swap, never for the channels' sends.
  std::lock_guard<std::mutex> sending(send_mutex_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (text_.empty()) {
      return;
    }
  }
  const std::shared_ptr<BaseDataChannel> data = data_channel_();
  if (!data) {
    return;
  }
  std::string text;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    text.swap(text_);
  }
  if (const std::shared_ptr<BaseDataChannel> socket = socket_channel_()) {
    socket->SendData(text);
  }
  data->SendData(text);
}
