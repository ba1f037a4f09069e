/*
 * Checks which channel the factory makes for each type code, and how long a channel lives once it
 * is replaced, left or destroyed. The factory is one process-wide instance that keeps a chat, a
 * data and a socket data channel, so the fixture destroys all three after each test. A fake port
 * takes the NetEase calls, and its list shows whether a channel was left. The last test covers the
 * Zego channel's login results without the factory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "channel_recorder.h"
#include "fake_vchat_port.h"
#include "rtc/channel/channel_factory.h"
#include "rtc/channel/channel_type.h"
#include "rtc/controller/zego_room_manager.h"
#include "rtc/channel/zego_chat_channel.h"

namespace {

using Calls = std::vector<std::string>;

class ChannelFactoryTest : public ::testing::Test {
protected:
  void SetUp() override { NimVChatPort::Install(port_); }
  void TearDown() override {
    // The channels go while the port is still installed, because destroying a joined one can call
    // it.
    factory_.DestroyChatChannel();
    factory_.DestroyDataChannel();
    factory_.DestroySocketDataChannel();
    NimVChatPort::Install(nullptr);
  }

  ChannelFactory& factory_ = ChannelFactory::GetInstance();
  std::shared_ptr<FakeVChatPort> port_ = std::make_shared<FakeVChatPort>();
};

TEST_F(ChannelFactoryTest, EveryTypeCodeMakesItsChannelOrNone) {
  struct Case {
    int type;
    bool chat;
    bool data;
  };
  for (const Case& c : {Case{kChannelNetease, true, true}, Case{kChannelAgora, true, true},
                        Case{2, false, false}, Case{kChannelZego, true, false},
                        Case{kChannelWebSocket, false, false}, Case{-1, false, false}}) {
    const auto chat = factory_.CreateChatChannel(c.type, false);
    const auto data = factory_.CreateDataChannel(c.type, true);
    EXPECT_EQ(chat != nullptr, c.chat) << c.type;
    EXPECT_EQ(data != nullptr, c.data) << c.type;
    // Also covers types that make nothing: code 2 follows Agora, and both getters must then return
    // null instead of the earlier channels.
    EXPECT_EQ(factory_.GetChatChannel(), chat);
    EXPECT_EQ(factory_.GetDataChannel(), data);
    if (chat) {
      EXPECT_EQ(chat->GetChannelType(), c.type);
    }
    if (data) {
      EXPECT_EQ(data->GetChannelType(), c.type);
    }
  }
  const auto socket = factory_.CreateSocketDataChannel(false);
  ASSERT_NE(socket, nullptr);
  EXPECT_EQ(socket->GetChannelType(), kChannelWebSocket);
  EXPECT_EQ(factory_.GetSocketDataChannel(), socket);
}

TEST_F(ChannelFactoryTest, ReplacingLetsTheOldChannelGoWithoutLeavingDestroyLeavesOnce) {
  ChannelJoinInfo info;
  info.channel_id = "room1";
  info.netease.accid = "acc1";
  // Held weakly, so the factory is the only owner and expired() tells when it has let go.
  std::weak_ptr<BaseChatChannel> first = factory_.CreateChatChannel(kChannelNetease, false);
  first.lock()->JoinChannel(info, nullptr);
  // Reads off the calls that the join made, so the next check sees only what replacing does.
  port_->Calls();
  std::weak_ptr<BaseChatChannel> second = factory_.CreateChatChannel(kChannelNetease, false);
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(port_->Calls(), Calls{}) << "a replaced channel is not left";
  second.lock()->JoinChannel(info, nullptr);
  port_->Calls();
  factory_.LeaveChatChannel();
  EXPECT_EQ(port_->Calls(), Calls{"End acc1"});
  EXPECT_FALSE(second.expired()) << "leave keeps the channel";
  factory_.DestroyChatChannel();
  // The second destroy finds no channel and must add no call of its own.
  factory_.DestroyChatChannel();
  EXPECT_EQ(port_->Calls(), Calls{"End acc1"});
  EXPECT_TRUE(second.expired());
  EXPECT_EQ(factory_.GetChatChannel(), nullptr);
}

TEST_F(ChannelFactoryTest, AChannelHeldByASenderOutlivesItsDestroy) {
  factory_.CreateDataChannel(kChannelAgora, false);
  factory_.CreateSocketDataChannel(false);
  std::atomic<bool> stop{false};
  std::atomic<int> sends{0};
  // The lesson-command thread sends while the lesson windows replace and destroy.
  std::thread sender([&] {
    while (!stop) {
      // The list holds a shared_ptr copy of each channel for the whole loop, so a channel
      // destroyed by the other thread meanwhile stays alive until its SendData has returned.
      for (const auto& channel : {factory_.GetSocketDataChannel(), factory_.GetDataChannel()}) {
        if (channel) {
          channel->SendData("draw");
          ++sends;
        }
      }
    }
  });
  // Until the sender has met many channels: on two busy cores it may start late.
  for (int round = 0; round < 300 || (sends < 300 && round < 1000000); ++round) {
    factory_.CreateDataChannel(round % 2 == 0 ? kChannelNetease : kChannelAgora, false);
    factory_.CreateSocketDataChannel(false);
    factory_.DestroyDataChannel();
    factory_.DestroySocketDataChannel();
  }
  stop = true;
  sender.join();
  EXPECT_GT(sends.load(), 0);
}

TEST(ZegoChatChannelTest, TheLoginResultReachesTheLatestJoinOnly) {
  auto first = std::make_shared<ZegoChatChannel>(true);
  auto second = std::make_shared<ZegoChatChannel>(false);
  ChannelRecorder recorder;
  ChannelJoinInfo info;
  info.channel_id = "c1";
  info.zego.room_id = "r1";
  // Without the bridge the login request itself fails.
  EXPECT_FALSE(first->JoinChannel(info, recorder.Chat("first")));
  // Both joins name room "r1", so the room id cannot tell whose result arrives. The first channel
  // keeps its own copy of the id, as the "c1" at the end shows.
  info.channel_id = "c2";
  second->JoinChannel(info, recorder.Chat("second"));
  ZegoRoomManager::GetInstance()->OnLoginRoom(52, "r1", {});
  second.reset();
  // With the latest joiner gone this result reaches nobody; it does not fall back to the first
  // channel.
  ZegoRoomManager::GetInstance()->OnLoginRoom(0, "r1", {});
  EXPECT_EQ(recorder.Heard(), Calls{"second 52 c2 0 ''"});
  EXPECT_FALSE(first->ShowLocalVideo(0));
  EXPECT_EQ(first->GetChannelId(), "c1");
}

}  // namespace
