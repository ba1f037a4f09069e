#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rtc/channel/base_data_channel.h"

// A data channel that only records what it was asked to send, into a log shared
// by every channel of a test, so that the order between channels shows.
class FakeDataChannel : public BaseDataChannel {
public:
  struct Log {
    std::mutex mutex;
    std::vector<std::string> sent;

    std::vector<std::string> Sent() {
      std::lock_guard<std::mutex> lock(mutex);
      return sent;
    }
  };

  FakeDataChannel(std::string name, std::string id, std::shared_ptr<Log> log)
      : BaseDataChannel(true, 1 << 20),
        name_(std::move(name)),
        id_(std::move(id)),
        log_(std::move(log)) {}

  void JoinChannel(const ChannelJoinInfo&, const DataJoinCallback&) override {}
  void Rejoin(const DataJoinCallback&) override {}
  void LeaveChannel(const DataJoinCallback&) override {}
  void SendData(const std::string& text) override {
    std::lock_guard<std::mutex> lock(log_->mutex);
    log_->sent.push_back(name_ + " " + text);
  }
  void SendControl(const std::string&, const std::string&) override {}
  std::string GetChannelId() override { return id_; }
  int GetChannelType() override { return 1; }

private:
  const std::string name_;
  const std::string id_;
  const std::shared_ptr<Log> log_;
};
