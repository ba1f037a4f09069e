/*
 * Drives ClassroomChannelManager against fake channels and checks the order of its steps and who
 * gets told. Ports record engine, role and mute calls in one shared log, into which the fakes also
 * write their joins and leaves. A test plays the network by calling a fake's joined_with, which
 * carries the result back into the manager. The usual path is data and socket first, then chat
 * once the data channel reports success, with the outcome reaching the callbacks given to
 * SetJoinInfo.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "classroom/classroom_channel_manager.h"
#include "fake_classroom_channels.h"
#include "rtc/channel/channel_factory.h"

namespace {

class ClassroomChannelManagerTest : public ::testing::Test {
protected:
  // MakePorts stores the address of factory_ and captures this, so it relies on those members
  // being constructed before manager_.
  ClassroomChannelManagerTest() : manager_(MakePorts()) {}

  ClassroomChannelManager::Ports MakePorts() {
    ClassroomChannelManager::Ports ports;
    ports.factory = &factory_;
    ports.reset_engine = [this] { log_.calls.push_back("engine group"); };
    // A call replaces the three fakes held by the fixture. A test that still needs the channels of
    // an earlier class has to copy the pointers before the next Start.
    ports.create_channels = [this](ChannelFactory& factory) {
      socket_ = std::make_shared<FakeClassroomDataChannel>("socket", &log_);
      data_ = std::make_shared<FakeClassroomDataChannel>("data", &log_);
      chat_ = std::make_shared<FakeClassroomChatChannel>(&log_);
      factory.SetSocketDataChannel(socket_);
      factory.SetDataChannel(data_);
      factory.SetChatChannel(chat_);
    };
    ports.set_client_role = [this](int role) {
      log_.calls.push_back("role " + std::to_string(role));
    };
    ports.mute_local_audio = [this](bool mute) { log_.calls.push_back(mute ? "mute" : "unmute"); };
    // Video muting is not logged, so no expectation here can depend on it.
    ports.mute_local_video = [this](bool) {};
    return ports;
  }

  // Sets up and joins as the class-room manager does.
  void Start(const std::string& channel) {
    // The join values are set before either join is called. The uid is the largest 32-bit unsigned
    // value, so that a signed conversion would show up as -1.
    ClassroomJoinParams params;
    params.channelName = channel;
    params.agoraUid = 4294967295u;
    params.channelKey = "key";
    params.userId = "80017";
    params.socketUrl = "wss://socket.example/tablet/socket/channel/";
    // Both callbacks write into one list, which lets a test check the kind of outcome and its
    // count in one comparison.
    manager_.SetJoinInfo(
        params,
        [this](const std::string& id, int uid) {
          outcomes_.push_back("ok " + id + " " + std::to_string(uid));
        },
        [this](bool chat, int code) {
          outcomes_.push_back(std::string(chat ? "chat" : "data") + " failed " +
                              std::to_string(code));
        });
    manager_.JoinDataChannel();
    manager_.JoinSocketChannel();
  }

  ChannelFactory factory_;
  ClassroomChannelLog log_;
  std::shared_ptr<FakeClassroomDataChannel> socket_;
  std::shared_ptr<FakeClassroomDataChannel> data_;
  std::shared_ptr<FakeClassroomChatChannel> chat_;
  std::vector<std::string> outcomes_;
  // Declared last so that it is built after the factory and the log its ports use, and destroyed
  // before them.
  ClassroomChannelManager manager_;
};

// The chat channel waits for the data channel's code 0, and the role is set to 1 before the chat
// join. For the chat channel 200 is the code that means success.
TEST_F(ClassroomChannelManagerTest, DataChannelFirstThenTheChatChannelOnceItJoined) {
  Start("class-7");
  EXPECT_EQ(log_.calls,
            (std::vector<std::string>{"engine group", "data join class-7", "socket join class-7"}));
  const ChannelJoinInfo sent = socket_->GetJoinInfo();
  EXPECT_EQ(sent.websocket.uid_text, "4294967295");
  EXPECT_EQ(sent.websocket.user_id, "80017");
  EXPECT_EQ(sent.websocket.base_url, "wss://socket.example/tablet/socket/channel/");
  EXPECT_EQ(data_->GetJoinInfo().agora.channel_key, "key");

  // The data channel's success alone does not reach the outcome list. The "ok" entry below follows
  // from the chat result and carries the 12 given there.
  data_->joined_with("class-7", 0);
  EXPECT_EQ(std::vector<std::string>(log_.calls.end() - 2, log_.calls.end()),
            (std::vector<std::string>{"role 1", "chat join class-7"}));
  // A rejoin of the data channel leaves the media alone.
  data_->joined_with("class-7", 0);
  EXPECT_EQ(log_.calls.back(), "chat join class-7");
  EXPECT_EQ(std::count(log_.calls.begin(), log_.calls.end(), "chat join class-7"), 1);

  chat_->joined_with(200, "class-7", 12, "");
  EXPECT_EQ(outcomes_, (std::vector<std::string>{"ok class-7 12"}));
}

// For the data channel codes other than 0 fail, whether -1 or 5. A result that names another
// channel is ignored, good or bad, so a late answer cannot end the current attempt.
TEST_F(ClassroomChannelManagerTest, FailuresAndOtherChannelsResults) {
  struct Case {
    const char* name;
    bool chat;  // the result comes from the chat channel (after the data channel joined)
    std::string channel;
    int code;
    std::vector<std::string> outcomes;
  };
  const std::vector<Case> cases = {
      {"data fails below 0", false, "class-7", -1, {"data failed -1"}},
      {"data fails with a vendor code", false, "class-7", 5, {"data failed 5"}},
      {"data of another channel", false, "class-6", 0, {}},
      {"data failure of another channel", false, "class-6", -1, {}},
      {"chat fails", true, "class-7", -3, {"chat failed -3"}},
      {"chat of another channel", true, "class-6", 200, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.calls.clear();
    outcomes_.clear();
    // The manager is reused across the cases, so from the second one on this also leaves the
    // earlier channels. Clearing the outcomes first keeps the cases apart.
    Start("class-7");
    if (c.chat) {
      data_->joined_with("class-7", 0);
      chat_->joined_with(c.code, c.channel, 12, "");
    } else {
      data_->joined_with(c.channel, c.code);
      // The chat fake has no result callback yet, because the manager has not asked it to join.
      // Calling it here would call an empty function.
      EXPECT_EQ(chat_->joined_with, nullptr);
    }
    EXPECT_EQ(outcomes_, c.outcomes);
  }
}

// Setting up a second class resets the engine, then leaves data, chat and socket in that order
// before joining again. The old fakes are kept alive here to deliver late results.
TEST_F(ClassroomChannelManagerTest, ANewClassLeavesTheEarlierChannelsAndDropsTheirResults) {
  Start("class-1");
  const auto first_data = data_;
  data_->joined_with("class-1", 0);
  const auto first_chat = chat_;
  log_.calls.clear();

  Start("class-2");
  EXPECT_EQ(log_.calls,
            (std::vector<std::string>{"engine group", "data leave", "chat leave", "socket leave",
                                      "data join class-2", "socket join class-2"}));
  first_chat->joined_with(200, "class-1", 3, "");
  // A failure from class-1 would read "data failed -1" if it were taken for the current class, so
  // the empty list shows it was dropped.
  first_data->joined_with("class-1", -1);
  EXPECT_TRUE(outcomes_.empty());

  manager_.DestroyChannels();
  EXPECT_EQ(std::vector<std::string>(log_.calls.end() - 3, log_.calls.end()),
            (std::vector<std::string>{"data leave", "chat leave", "socket leave"}));
  // Leaving is not enough: the factory has to let go of the chat channel as well.
  EXPECT_EQ(factory_.GetChatChannel(), nullptr);
}

// Role 1 passes through unchanged and the other value tried, 7, arrives as 2.
TEST_F(ClassroomChannelManagerTest, AudienceRoleAndPassThroughs) {
  manager_.SetClientRole(1);
  manager_.SetClientRole(7);
  manager_.MuteLocalAudio(true);
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"role 1", "role 2", "mute"}));
}

TEST_F(ClassroomChannelManagerTest, ResultsAfterTheManagerIsGoneDoNothing) {
  auto manager = std::make_unique<ClassroomChannelManager>(MakePorts());
  ClassroomJoinParams params;
  params.channelName = "class-9";
  manager->SetJoinInfo(params, nullptr, nullptr);
  manager->JoinDataChannel();
  // Holding the data fake keeps its callback callable after the manager is destroyed. The callback
  // must notice this by itself and must not start a chat join.
  const auto data = data_;
  manager.reset();
  data->joined_with("class-9", 0);
  EXPECT_EQ(chat_->joined_with, nullptr);
}

}  // namespace
