/*
 * Runs the chat channel through the real room port down to the IM layer, where the test answers
 * the hub's requests by hand. A creator's join sends a room_create, then a room_join once the
 * creation is answered, and reports to the recorder after the second answer. Each answer has to
 * follow its own request, as the next request depends on it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "channel_recorder.h"
#include "im_driver_fixture.h"
#include "rtc/channel/nim_chat_channel.h"
#include "rtc/channel/nim_vchat_room_port.h"

namespace {

// The program's NetEase chat channel over the IM layer's room manager, the
// test driver answering as the hub.
class NimChatChannelRoomsTest : public ImDriverTest {
protected:
  void SetUp() override {
    ImDriverTest::SetUp();
    NimVChatPort::Install(std::make_shared<NimVChatRoomPort>());
  }
  void TearDown() override {
    NimVChatPort::Install(nullptr);
    ImDriverTest::TearDown();
  }

  // Waits until the request has been sent, then answers that same request with success and the
  // given channel id.
  static void AnswerRoom(const std::string& request_type, const std::string& answer_type,
                         int64_t channel_id) {
    const Json::Value request = WaitSent(request_type);
    EXPECT_EQ(request["channel"].asString(), "room-r1");
    Json::Value answer;
    answer["code"] = 200;
    answer["channel"] = "room-r1";
    answer["uid"] = 100000;
    answer["channel_id"] = static_cast<Json::Int64>(channel_id);
    Answer(request, answer_type, answer);
  }

  ChannelRecorder recorder_;
};

TEST_F(NimChatChannelRoomsTest, TheCreatorsJoinCreatesAndJoinsTheRoomThroughTheRoomManager) {
  auto channel = std::make_shared<NimChatChannel>(true);
  ChannelJoinInfo info;
  info.channel_id = "room-r1";
  info.netease.accid = kTeacher;
  ASSERT_TRUE(channel->JoinChannel(info, recorder_.Chat()));
  AnswerRoom("room_create", "room_create_result", 41);
  AnswerRoom("room_join", "room_join_result", 41);
  ASSERT_TRUE(recorder_.WaitFor(1));
  // A find that starts at position 0 and returns 0 is a prefix test; the text after the room name
  // is left uncompared.
  EXPECT_EQ(recorder_.Heard().front().rfind("chat 200 room-r1 ", 0), 0u) << recorder_.Heard()[0];
  EXPECT_EQ(channel->GetChannelId(), "41");
  channel->LeaveChannel();
  EXPECT_EQ(WaitSent("room_leave")["channel"].asString(), "room-r1");
}

}  // namespace
