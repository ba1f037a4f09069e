/*
 * Drives the room manager through login, publishing, playing, mixing, retrying and leaving, and
 * compares the SDK calls each step causes. The test driver plays the SDK's part: it sets the
 * answers and raises stream updates, join requests and quality reports. Such events are handled on
 * other threads, so tests wait with Settle, WaitForCall or WaitUntil before they look; calls the
 * manager makes directly are checked at once. Mark moves the starting point of the recorded calls,
 * so its place decides which calls a check sees.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "foundation/task_post.h"
#include "platform/zego_sdk/zego_sdk_test_driver.h"
#include "rtc/controller/zego_room_manager.h"
#include "tests/support/wait_until.h"
#include "zego_test_room.h"

namespace {

using Calls = std::vector<std::string>;

// The two handles differ so that recorded calls show which view was used: 7 for the preview, 9 for
// played streams.
constexpr ZegoWindowHandle kLocalView = 7;
constexpr ZegoWindowHandle kRemoteView = 9;

// Gives every role the same three ids, so the id in a recorded call shows the choice the manager
// made: an anchor publishes "first", a participant "second", and "mixed" names the mix.
ZegoRoomConfig Config(bool anchor, bool watch_only) {
  ZegoRoomConfig config;
  config.first_stream_id = "first";
  config.second_stream_id = "second";
  config.mixed_stream_id = "mixed";
  config.anchor = anchor;
  config.watch_only = watch_only;
  return config;
}

zego_sdk::StreamRecord Stream(const std::string& id) { return {"u-" + id, "Student", id, ""}; }

// The "(none)" entry keeps "no mix was ever requested" apart from a mix requested with no inputs.
std::vector<std::string> LastMixInputs() {
  const auto requests = ZegoSdkTestDriver::MixRequests();
  return requests.empty() ? std::vector<std::string>{"(none)"} : requests.back().inputs;
}

class ZegoRoomManagerTest : public ZegoTestRoom {
protected:
  ZegoRoomManager& rooms_ = *ZegoRoomManager::GetInstance();
};

// The anchor flag alone sets the login role, 1 for an anchor and 2 for a participant. Watch-only
// leaves that role as it is but takes publishing away from both.
TEST_F(ZegoRoomManagerTest, RolesDecideWhatIsPublishedAndPlayed) {
  struct Case {
    const char* name;
    bool anchor;
    bool watch_only;
    const char* login;
    Calls publish;
  };
  const Case cases[] = {
      {"anchor", true, false, "LoginRoom(r1, 1, Room)", {"StartPublishing(Room, first, 2, )"}},
      {"participant",
       false,
       false,
       "LoginRoom(r1, 2, Room)",
       {"StartPublishing(Room, second, 2, )"}},
      {"watch-only participant", false, true, "LoginRoom(r1, 2, Room)", {}},
      {"watch-only anchor", true, true, "LoginRoom(r1, 1, Room)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rooms_.SetRoomConfig(Config(c.anchor, c.watch_only));
    Mark();
    EXPECT_TRUE(rooms_.LoginRoom("r1", "Room"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SinceStartingWith("LoginRoom("), Calls{c.login});
    Mark();
    rooms_.StartPublish();
    // Checked without waiting: StartPublish reaches the SDK before it returns.
    EXPECT_EQ(SinceStartingWith("StartPublishing("), c.publish);
    rooms_.SetRemoteView(kRemoteView);
    // A watch-only side knows the stream it would play but plays nothing into a view.
    EXPECT_TRUE(SinceStartingWith("StartPlayingStream(").empty());
    // The manager is shared, so each row leaves its room and lets the events run out before the
    // next row logs in.
    rooms_.LeaveRoom();
    ASSERT_TRUE(Settle());
  }
}

// LoginRoom returning true only means that the request went out; the failing code 10001 comes
// through the callback. The participant still asks to join, and a nonzero answer starts publishing
// just as the 0 used in other tests does.
TEST_F(ZegoRoomManagerTest, ParticipantAsksToJoinAfterAnyLoginAndPublishesOnAnyAnswer) {
  zego_sdk::Answers answers;
  answers.login = 10001;
  ZegoSdkTestDriver::SetAnswers(answers);
  std::promise<int> login_result;
  rooms_.SetRoomConfig(Config(false, false));
  rooms_.SetLoginResultCallback([&login_result](int code) { login_result.set_value(code); });
  rooms_.SetLocalView(kLocalView);
  Mark();
  ASSERT_TRUE(rooms_.LoginRoom("r1", "Room"));
  auto result = login_result.get_future();
  ASSERT_EQ(result.wait_for(kTestDeadline), std::future_status::ready);
  EXPECT_EQ(result.get(), 10001);
  ASSERT_TRUE(WaitForCall("RequestJoinLive()"));
  EXPECT_TRUE(SinceStartingWith("StartPublishing(").empty());

  ZegoSdkTestDriver::JoinLiveResponse(1, "anchor", "Anchor", 1);
  ASSERT_TRUE(WaitForCall("StartPublishing(Room, second, 2, )"));
  // SetLocalView ran before Mark, so the one call counted here was made after the login began,
  // when the kept view was put to use.
  EXPECT_EQ(SinceStartingWith("SetPreviewView(7"), Calls{"SetPreviewView(7, 0)"});
  ASSERT_TRUE(Settle());
  // Mixing is the anchor's task; a participant that publishes sends no mix request.
  EXPECT_TRUE(ZegoSdkTestDriver::MixRequests().empty());
}

TEST_F(ZegoRoomManagerTest, AnchorAnswersJoinRequestsAndMixesEveryStreamOnce) {
  rooms_.SetRoomConfig(Config(true, false));
  rooms_.SetRemoteView(kRemoteView);
  ASSERT_TRUE(rooms_.LoginRoom("r1", "Room"));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(SinceStartingWith("RequestJoinLive").empty());

  ZegoSdkTestDriver::JoinLiveRequest(4, "s-1", "Student");
  // The anchor answers each request with 0 under the number it came with, here 4. The request also
  // starts the anchor's own publishing, as this test never calls StartPublish.
  ASSERT_TRUE(WaitForCall("RespondJoinLiveReq(4, 0)"));
  ASSERT_TRUE(WaitForCall("StartPublishing(Room, first, 2, )"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(LastMixInputs(), Calls{"first"});

  struct Step {
    const char* name;
    int type;
    std::vector<std::string> streams;
    Calls played;
    std::vector<std::string> mix;
    size_t mix_requests_added;
  };
  // The rows build on each other and must stay in this order. A 2001 update adds streams and a
  // 2002 update removes them: s2 makes the mix first, s2; its repeat plays again but adds no
  // second entry and no request; its end leaves first alone.
  const Step steps[] = {
      {"a student's stream joins the mix",
       2001,
       {"s2"},
       {"StartPlayingStream(s2, 9, null)"},
       {"first", "s2"},
       1},
      {"a known stream plays again without mixing",
       2001,
       {"s2"},
       {"StartPlayingStream(s2, 9, null)"},
       {"first", "s2"},
       0},
      {"an unknown stream's end still re-sends the mix", 2002, {"s9"}, {}, {"first", "s2"}, 1},
      {"a stream that ends leaves the mix", 2002, {"s2"}, {}, {"first"}, 1},
      {"other update types change nothing", 2003, {"s3"}, {}, {"first"}, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The driver keeps every mix request of the test, so the step's own share is the count after
    // it less the count before.
    const size_t requests_before = ZegoSdkTestDriver::MixRequests().size();
    Mark();
    std::vector<zego_sdk::StreamRecord> records;
    for (const std::string& id : step.streams) {
      records.push_back(Stream(id));
    }
    ZegoSdkTestDriver::UpdateStreams(step.type, records);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SinceStartingWith("StartPlayingStream("), step.played);
    EXPECT_EQ(rooms_.MixList(), step.mix);
    EXPECT_EQ(ZegoSdkTestDriver::MixRequests().size() - requests_before, step.mix_requests_added);
    // A step that sends no request has no new mix to compare; the last one would belong to an
    // earlier step.
    if (step.mix_requests_added != 0) {
      EXPECT_EQ(LastMixInputs(), step.mix);
      EXPECT_EQ(ZegoSdkTestDriver::MixRequests().back().output, "mixed");
    }
  }
}

TEST_F(ZegoRoomManagerTest, WatchOnlyIgnoresStreamsAndStopsTheMixedStreamOnLeaving) {
  rooms_.SetRoomConfig(Config(false, true));
  rooms_.SetRemoteView(kRemoteView);
  ASSERT_TRUE(rooms_.LoginRoom("r1", "Room"));
  ZegoSdkTestDriver::UpdateStreams(2001, {Stream("s2")});
  ZegoSdkTestDriver::JoinLiveResponse(0, "anchor", "Anchor", 1);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(SinceStartingWith("StartPlayingStream(").empty());
  EXPECT_TRUE(SinceStartingWith("StartPublishing(").empty());
  Mark();
  rooms_.LeaveRoom();
  // The exact order is checked, with LogoutRoom last, after every stream call. The mixed stream is
  // stopped even though the manager started no playing here, and no MixStream is sent because this
  // side is not the anchor.
  EXPECT_EQ(Since(),
            (Calls{"StopPlayingStream(mixed)", "StopPreview(0)", "StopPublishing(0, null, 0)",
                   "SetPreviewView(null, 0)", "EnableAux(false)", "LogoutRoom()"}));
}

// The anchor sends one last MixStream for its output and stops s2, the stream it played, but not
// its own or the mixed one.
TEST_F(ZegoRoomManagerTest, AnchorLeavingStopsTheMixAndForgetsTheRoom) {
  rooms_.SetRoomConfig(Config(true, false));
  ASSERT_TRUE(rooms_.LoginRoom("r1", "Room"));
  rooms_.StartPublish();
  ZegoSdkTestDriver::UpdateStreams(2001, {Stream("s2")});
  ASSERT_TRUE(Settle());
  ASSERT_EQ(rooms_.MixList(), (Calls{"first", "s2"}));
  Mark();
  rooms_.LeaveRoom();
  EXPECT_EQ(SinceStartingWith("MixStream("), Calls{"MixStream(mixed, 0, 2)"});
  EXPECT_EQ(SinceStartingWith("StopPlayingStream("), Calls{"StopPlayingStream(s2)"});
  EXPECT_TRUE(rooms_.MixList().empty());
  Mark();
  // After leaving, neither call reaches the SDK: there is no room to publish in and no remembered
  // stream to put into the view.
  rooms_.StartPublish();
  rooms_.SetRemoteView(kRemoteView);
  EXPECT_EQ(Since(), Calls{});
}

// A view set early is kept until streams arrive. Both s1 and s2 are then played into view 9, in
// the order of the update.
TEST_F(ZegoRoomManagerTest, RemoteViewSetBeforeAnyStreamIsUsedByTheNextOne) {
  rooms_.SetRoomConfig(Config(false, false));
  ASSERT_TRUE(rooms_.LoginRoom("r1", "Room"));
  // The login's own answers come on the SDK's thread; only what the view causes counts.
  ASSERT_TRUE(Settle());
  Mark();
  rooms_.SetRemoteView(kRemoteView);
  EXPECT_TRUE(Since().empty());
  ZegoSdkTestDriver::UpdateStreams(2001, {Stream("s1"), Stream("s2")});
  // Waiting for the second stream is enough, since s1 is played before it.
  ASSERT_TRUE(WaitForCall("StartPlayingStream(s2, 9, null)"));
  EXPECT_EQ(SinceStartingWith("StartPlayingStream("),
            (Calls{"StartPlayingStream(s1, 9, null)", "StartPlayingStream(s2, 9, null)"}));
}

// Both directions are made to fail first: publishing through the state 12 the driver answers with,
// playing because s2 has ended before the view is set. The manager still remembers s2 after its
// end, so the view and the retry both ask for it.
TEST_F(ZegoRoomManagerTest, RetryRepublishesAndReplaysOnlyAfterFailedStates) {
  zego_sdk::Answers answers;
  answers.publish_state = 12;
  ZegoSdkTestDriver::SetAnswers(answers);
  rooms_.SetRoomConfig(Config(false, false));
  ASSERT_TRUE(rooms_.LoginRoom("r1", "Room"));
  ZegoSdkTestDriver::JoinLiveResponse(0, "anchor", "Anchor", 1);
  ZegoSdkTestDriver::UpdateStreams(2001, {Stream("s2")});
  ZegoSdkTestDriver::UpdateStreams(2002, {Stream("s2")});
  ASSERT_TRUE(Settle());
  // The stream has gone, so playing it into the view fails.
  rooms_.SetRemoteView(kRemoteView);
  ASSERT_TRUE(Settle());

  // Placed after the failed first attempts, so that only calls made by the retry are counted.
  Mark();
  rooms_.RetryStreams();
  EXPECT_EQ(SinceStartingWith("StartPublishing("), Calls{"StartPublishing(Room, second, 2, )"});
  EXPECT_EQ(SinceStartingWith("StartPlayingStream("), Calls{"StartPlayingStream(s2, 9, null)"});

  ZegoSdkTestDriver::SetAnswers(zego_sdk::Answers());
  ZegoSdkTestDriver::UpdateStreams(2001, {Stream("s2")});
  ASSERT_TRUE(Settle());
  // With the default answers back and s2 present again, this retry lets the failed publishing
  // succeed. Settle lets the new states arrive; the next retry then finds nothing failed and makes
  // no call.
  rooms_.RetryStreams();
  ASSERT_TRUE(Settle());
  Mark();
  rooms_.RetryStreams();
  EXPECT_TRUE(Since().empty());
}

TEST_F(ZegoRoomManagerTest, QualityReachesTheNetStatusCallbackOnTheSdkThreadAndOutlivesReset) {
  // A task posted to the UI-helper thread reports that thread's id, so the callback can later tell
  // whether it runs there.
  std::promise<std::thread::id> ui_helper;
  ASSERT_TRUE(
      PostTask(kThreadUiHelper, [&ui_helper] { ui_helper.set_value(std::this_thread::get_id()); }));
  const std::thread::id ui_helper_id = ui_helper.get_future().get();

  std::atomic<int> quality{-1};
  std::atomic<bool> on_ui_helper{false};
  rooms_.SetNetStatusCallback([&](int value) {
    // The flag is written before the value. Once the waiting thread sees 3, the flag already
    // belongs to the same call; the other way round it could still be the old one.
    on_ui_helper = std::this_thread::get_id() == ui_helper_id;
    quality = value;
  });
  rooms_.SetRoomConfig(Config(true, false));
  // Reset comes after the callback was set, so the report arriving below proves that the callback
  // was kept.
  rooms_.Reset();
  ZegoSdkTestDriver::PublishQuality(3);
  ASSERT_TRUE(WaitUntil([&quality] { return quality == 3; }));
  EXPECT_FALSE(on_ui_helper);
}

// LoginRoom reports the unloaded bridge by returning false. StartPublish and LeaveRoom must still
// be harmless to call then, and no SDK call is recorded for them.
TEST_F(ZegoRoomManagerTest, WithoutTheBridgeLoginFailsAndNothingIsAsked) {
  ZegoBridgeManager::GetInstance()->UnInit();
  Mark();
  rooms_.SetRoomConfig(Config(true, false));
  EXPECT_FALSE(rooms_.LoginRoom("r1", "Room"));
  rooms_.StartPublish();
  rooms_.LeaveRoom();
  EXPECT_TRUE(Since().empty());
}

}  // namespace
