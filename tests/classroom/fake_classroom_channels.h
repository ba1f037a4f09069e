#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rtc/channel/base_data_channel.h"
#include "tests/lesson_window/fake_link_channels.h"

// Fake channels that note, in one shared log, what the class asked of them and
// keep the join callbacks so a test plays the vendor's answer.
struct ClassroomChannelLog {
  std::vector<std::string> calls;
};

class FakeClassroomDataChannel : public BaseDataChannel {
public:
  FakeClassroomDataChannel(std::string name, ClassroomChannelLog* log)
      : BaseDataChannel(false, 1 << 16), name_(std::move(name)), log_(log) {}

  void JoinChannel(const ChannelJoinInfo& info, const DataJoinCallback& callback) override {
    SetJoinInfo(info);
    joined_with = callback;
    log_->calls.push_back(name_ + " join " + info.channel_id);
  }
  void Rejoin(const DataJoinCallback&) override {}
  void LeaveChannel(const DataJoinCallback&) override { log_->calls.push_back(name_ + " leave"); }
  void SendData(const std::string&) override {}
  void SendControl(const std::string&, const std::string&) override {}
  std::string GetChannelId() override { return JoinInfo().channel_id; }
  int GetChannelType() override { return 1; }

  DataJoinCallback joined_with;

private:
  const std::string name_;
  ClassroomChannelLog* const log_;
};

// The lesson tests' quiet chat channel, keeping its join callback.
class FakeClassroomChatChannel : public FakeLinkChatChannel {
public:
  explicit FakeClassroomChatChannel(ClassroomChannelLog* log) : log_(log) {}

  bool JoinChannel(const ChannelJoinInfo& info, ChatJoinCallback callback) override {
    joined_with = std::move(callback);
    log_->calls.push_back("chat join " + info.channel_id);
    return true;
  }
  void LeaveChannel() override { log_->calls.push_back("chat leave"); }

  ChatJoinCallback joined_with;

private:
  ClassroomChannelLog* const log_;
};
