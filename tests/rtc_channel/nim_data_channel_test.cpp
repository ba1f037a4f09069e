/*
 * Tests the data channel over the IM layer, with the test answering its conference requests as the
 * hub would. A creator first asks for the conference and then joins it, others join directly, and
 * the session id in the join answer becomes the channel id used for sending and hanging up.
 * Results reach the recorder, while the frames sent are read back from the driver. Checks that
 * something was not sent come after a Fence, so that pending work has had its turn.
 */
#include <gtest/gtest.h>

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "channel_recorder.h"
#include "im_driver_fixture.h"
#include "rtc/channel/nim_data_channel.h"

namespace {

using Calls = std::vector<std::string>;

// The IM SDK's test driver plays the hub's side of the conference.
class NimDataChannelTest : public ImDriverTest {
protected:
  // Only starts the join; the test still has to answer the request. A channel from an earlier call
  // is released here.
  void Join(bool creator, const std::string& channel_id = "lesson1") {
    channel_ = std::make_shared<NimDataChannel>(creator);
    ChannelJoinInfo info;
    info.channel_id = channel_id;
    info.netease.accid = "acc1";
    channel_->JoinChannel(info, recorder_.Data());
  }
  // Answers the next conference join with code and session id.
  static void AnswerJoin(int code, const std::string& session_id) {
    const Json::Value request = WaitSent("rts_join_conf");
    EXPECT_EQ(request["name"].asString(), "lesson1");
    Json::Value result;
    result["code"] = code;
    result["name"] = "lesson1";
    result["session_id"] = session_id;
    result["custom_info"] = "";
    Answer(request, "rts_join_conf_result", result);
  }
  // The sessions hung up since the last look.
  static Calls HungUp() {
    // Without the fence, a hang-up still on its way would be missed here and show up in the next
    // look.
    Fence();
    Calls sessions;
    for (const Json::Value& frame : SentOfType("rts_hangup")) {
      sessions.push_back(frame["session_id"].asString());
    }
    return sessions;
  }

  std::shared_ptr<NimDataChannel> channel_;
  ChannelRecorder recorder_;
};

TEST_F(NimDataChannelTest, AnAdoptedSessionIsKeptWithoutAnyCall) {
  channel_ = std::make_shared<NimDataChannel>(true);
  ChannelJoinInfo info;
  info.channel_id = "lesson1";
  // A join info already marked as joined brings its own session id, so there is nothing to ask the
  // hub and nothing to report.
  info.joined = true;
  info.netease.session_id = "s0";
  channel_->JoinChannel(info, recorder_.Data());
  Fence();
  EXPECT_EQ(SentOfType("rts_create_conf").size() + SentOfType("rts_join_conf").size(), 0u);
  EXPECT_EQ(channel_->GetChannelId(), "s0");
  EXPECT_EQ(recorder_.Heard(), Calls{});
}

TEST_F(NimDataChannelTest, TheCreatorJoinsAfterCreatingOrFindingTheConference) {
  struct Case {
    int created;
    bool joins;
  };
  // Both 200 and 417 lead on to a join, the latter meaning that the conference is already there.
  // With 416 the creator gives up and reports that code without joining.
  for (const Case& c : {Case{200, true}, Case{417, true}, Case{416, false}}) {
    // Frames of the previous case would otherwise satisfy the wait for this case's request or
    // spoil its count of joins.
    ClearSent();
    Join(true);
    const Json::Value request = WaitSent("rts_create_conf");
    EXPECT_EQ(request["name"].asString(), "lesson1");
    Json::Value result;
    result["code"] = c.created;
    result["name"] = "lesson1";
    Answer(request, "rts_create_conf_result", result);
    if (c.joins) {
      AnswerJoin(200, "s" + std::to_string(c.created));
      ASSERT_TRUE(recorder_.WaitFor(1));
      EXPECT_EQ(recorder_.Heard(), Calls{"data lesson1 0"}) << c.created;
      EXPECT_EQ(channel_->GetChannelId(), "s" + std::to_string(c.created));
      EXPECT_TRUE(channel_->GetJoinInfo().joined);
    } else {
      ASSERT_TRUE(recorder_.WaitFor(1));
      Fence();
      EXPECT_EQ(SentOfType("rts_join_conf").size(), 0u);
      EXPECT_EQ(recorder_.Heard(), Calls{"data lesson1 416"});
    }
    // WaitFor(1) counts from the start of the record, so each case needs an empty one.
    recorder_.Clear();
  }
}

TEST_F(NimDataChannelTest, AFailedJoinForgetsTheOpenSessionAndASecondSessionIsRefused) {
  Join(false);
  AnswerJoin(200, "sA");
  ASSERT_TRUE(recorder_.WaitFor(1));
  // Session sA is still open when this join succeeds with sB. The channel treats that as a failure
  // although the code is 200: it hangs up sA, holds no session afterwards and passes the 200 to
  // the caller.
  channel_->Rejoin(recorder_.Data("again"));
  AnswerJoin(200, "sB");
  ASSERT_TRUE(recorder_.WaitFor(2));
  EXPECT_EQ(HungUp(), Calls{"sA"}) << "the old session is hung up once";
  EXPECT_EQ(channel_->GetChannelId(), "");
  EXPECT_FALSE(channel_->GetJoinInfo().joined);
  // No session is held now, so the same successful answer is accepted and sC becomes the open
  // session.
  channel_->Rejoin(recorder_.Data("third"));
  AnswerJoin(200, "sC");
  ASSERT_TRUE(recorder_.WaitFor(3));
  channel_->Rejoin(recorder_.Data("fourth"));
  // A plain refusal also gives up the session that was open before it, so sC is hung up although
  // it had been working.
  AnswerJoin(404, "");
  ASSERT_TRUE(recorder_.WaitFor(4));
  EXPECT_EQ(HungUp(), Calls{"sC"});
  EXPECT_EQ(recorder_.Heard(), (Calls{"data lesson1 0", "again lesson1 200", "third lesson1 0",
                                      "fourth lesson1 404"}));
  EXPECT_EQ(channel_->GetChannelId(), "");
}

TEST_F(NimDataChannelTest, SendsGoOnTheSessionWithinTheLimitAndLeaveTellsTheSession) {
  Join(false);
  AnswerJoin(200, "sA");
  ASSERT_TRUE(recorder_.WaitFor(1));
  channel_->SendData("draw 1");
  // One byte over the limit: the text is dropped whole, neither cut nor split, and the session
  // stays usable.
  channel_->SendData(std::string(NimDataChannel::kMaxTextBytes + 1, 'x'));
  channel_->SendControl("sX", "busy");
  Fence();
  const std::vector<Json::Value> data = SentOfType("rts_data");
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0]["session_id"].asString(), "sA");
  EXPECT_EQ(data[0]["data"].asString(), "draw 1");
  // A leave without a callback is allowed. It does not clear the session id, so the second leave
  // hangs up sA again, and its report names the session instead of the channel.
  channel_->LeaveChannel(nullptr);
  channel_->LeaveChannel(recorder_.Data("leave"));
  EXPECT_EQ(HungUp(), (Calls{"sA", "sA"}));
  EXPECT_EQ(recorder_.Heard(), (Calls{"data lesson1 0", "leave sA 0"}));
}

TEST_F(NimDataChannelTest, RejoinWhileLoggedOutDoesNothingAndLateResultsOfAFreedChannelAreDropped) {
  Join(false);
  // The request is caught before the channel is released, so the successful answer arrives when
  // nobody is left to take it.
  const Json::Value request = WaitSent("rts_join_conf");
  channel_.reset();
  Json::Value result;
  result["code"] = 200;
  result["name"] = "lesson1";
  result["session_id"] = "sA";
  Answer(request, "rts_join_conf_result", result);
  Fence();
  EXPECT_EQ(recorder_.Heard(), Calls{});
  LogOut();
  // The SDK itself refuses a join while logged out; a rejoin asks nothing.
  Join(false);
  // The refusal is delivered with code 408. Waiting for it keeps it apart from the rejoin below,
  // whose callback must stay silent.
  ASSERT_TRUE(recorder_.WaitFor(1));
  channel_->Rejoin(recorder_.Data("again"));
  Fence();
  EXPECT_EQ(SentOfType("rts_join_conf").size(), 0u);
  EXPECT_EQ(recorder_.Heard(), Calls{"data lesson1 408"});
}

}  // namespace
