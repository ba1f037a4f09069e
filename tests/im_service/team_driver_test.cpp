/*
 * Runs the team manager on top of the SDK, with the test playing the hub: it takes the outgoing
 * requests, answers them with team records and checks what the cache and the observers show.
 * Reading a team that is not cached sends a request by itself, so even a getter such as
 * GetTeamName has a visible effect. The manager is a singleton, and its cache is therefore cleared
 * before each test.
 */
#include "foundation/string_util.h"
#include "im/service/callback/team_callback.h"
#include "im/service/manager/team_manager.h"
#include "im_driver_fixture.h"
#include "platform/nim/nim_json.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::TeamManager;

// A record in which both the team and the user's membership are valid, as the add notification
// requires. A test that needs another state changes the field afterwards.
Json::Value TeamRecord(const std::string& tid, const std::string& name) {
  Json::Value info;
  info["tid"] = tid;
  info["name"] = name;
  info["type"] = 0;
  info["valid"] = 1;
  info["member_valid"] = 1;
  info["icon"] = "https://files/" + tid + ".png";
  return info;
}

class TeamDriverTest : public ImDriverTest {
protected:
  void SetUp() override {
    ImDriverTest::SetUp();
    // A record or pending mark left by an earlier test would suppress the request that the next
    // one waits for.
    teams_->ClearCache();
  }

  TeamManager* teams_ = TeamManager::GetInstance();
};

TEST_F(TeamDriverTest, AnUnknownTeamIsRequestedOnceAndAnnouncedWhenItsRecordArrives) {
  Heard<std::string> added;
  removers_ += teams_->RegAddTeamCb(
      [&](const std::string& tid, const std::string& name, int) { added.Add(tid + ":" + name); });
  // Until the record arrives, the id stands in for the name.
  EXPECT_EQ(UTF16ToUTF8(teams_->GetTeamName("team_drv1")), "team_drv1");
  // Asked again while the first request is still open, so the team is already pending at this
  // point.
  EXPECT_EQ(UTF16ToUTF8(teams_->GetTeamName("team_drv1")), "team_drv1");
  const Json::Value first = WaitSent("query_team_info");
  EXPECT_EQ(first["tid"].asString(), "team_drv1");
  Json::Value answer;
  answer["code"] = 200;
  answer["tid"] = "team_drv1";
  answer["info"] = TeamRecord("team_drv1", "一班");
  Answer(first, "team_info", answer);
  ASSERT_TRUE(WaitUntil([&] { return added.Size() == 1; }));
  EXPECT_EQ(added.Values(), std::vector<std::string>{"team_drv1:一班"});
  // The same call now finds the cached record, and the arrival of the record has ended the pending
  // state.
  EXPECT_EQ(UTF16ToUTF8(teams_->GetTeamName("team_drv1")), "一班");
  EXPECT_FALSE(teams_->IsPending("team_drv1"));
}

TEST_F(TeamDriverTest, AFailedRequestStaysPendingAndIsNotRepeated) {
  std::string icon;
  // False tells the caller that there is no icon yet; the call has still started a request.
  EXPECT_FALSE(teams_->GetTeamIcon("team_drv2", icon));
  const Json::Value query = WaitSent("query_team_info");
  Json::Value answer;
  answer["code"] = 803;
  answer["tid"] = "team_drv2";
  answer["info"] = Json::Value(Json::objectValue);
  Answer(query, "team_info", answer);
  // A failure calls no observer that could be waited for, so the fence marks the point where the
  // answer has been handled.
  Fence();
  // The mark is kept after the failure, and that is what stops the GetTeamName call below from
  // sending a second request. No record was cached either: the type is -1 and the name falls back
  // to the id.
  EXPECT_TRUE(teams_->IsPending("team_drv2"));
  EXPECT_EQ(teams_->GetTeamType("team_drv2"), -1);
  EXPECT_EQ(UTF16ToUTF8(teams_->GetTeamName("team_drv2")), "team_drv2");
  // Leaves time for a repeated request to show up before the list of sent frames is checked.
  Fence();
  EXPECT_TRUE(SentOfType("query_team_info").empty());
}

TEST_F(TeamDriverTest, AllMyTeamsFillTheCache) {
  Heard<int> counts;
  removers_ += teams_->RegAllMyTeamsCb(
      [&](int count, const std::vector<nim::TeamInfo>&) { counts.Add(count); });
  teams_->QueryAllMyTeamsInfo();
  const Json::Value query = WaitSent("query_my_teams");
  Json::Value answer;
  answer["code"] = 200;
  answer["count"] = 2;
  // Assigning to an index turns the still empty value into an array.
  answer["teams"][0] = TeamRecord("team_drv3", "三班");
  answer["teams"][1] = TeamRecord("team_drv4", "四班");
  Answer(query, "my_teams", answer);
  ASSERT_TRUE(WaitUntil([&] { return counts.Size() == 1; }));
  EXPECT_EQ(counts.Values(), std::vector<int>{2});
  // Answered from the cache that the list has just filled; this team was never requested on its
  // own.
  EXPECT_EQ(UTF16ToUTF8(teams_->GetTeamName("team_drv4")), "四班");
}

TEST_F(TeamDriverTest, ATeamEventReachesItsObserversWithTheRecordTheSdkKeeps) {
  Heard<std::string> events;
  removers_ += teams_->RegTeamEventCb(
      [&](const nim::TeamEvent& event, const std::string& tid, const nim::TeamInfo& info) {
        events.Add(std::to_string(event.notification_id) + " " + tid + " " + info.GetName());
      });
  Heard<int> teams;
  removers_ += teams_->RegAllMyTeamsCb(
      [&](int count, const std::vector<nim::TeamInfo>&) { teams.Add(count); });
  // The team has to be known to the SDK before the event comes, because the event below carries
  // only an id.
  teams_->QueryAllMyTeamsInfo();
  const Json::Value query = WaitSent("query_my_teams");
  Json::Value answer;
  answer["code"] = 200;
  answer["count"] = 1;
  answer["teams"][0] = TeamRecord("team_drv6", "六班");
  Answer(query, "my_teams", answer);
  ASSERT_TRUE(WaitUntil([&] { return teams.Size() == 1; }));
  nim::TeamEvent event;
  event.res_code = 200;
  event.notification_id = 7;
  event.team_id = "team_drv6";
  // Enters at the SDK callback and not through a hub frame, and runs on the UI helper thread.
  ASSERT_TRUE(RunOnUiHelper([&] { nim_comp::TeamCallback::OnTeamEvent(event); }));
  ASSERT_TRUE(WaitUntil([&] { return events.Size() == 1; }));
  Fence();
  // The event had no name in it, so "六班" can only come from the record loaded with the team list.
  EXPECT_EQ(events.Values(), std::vector<std::string>{"7 team_drv6 六班"});
}

// Asks two questions about one team in each round. Existence depends on the answer's code,
// validity on the record as well: code 200 with valid set to 0 gives a team that exists but is not
// valid.
TEST_F(TeamDriverTest, ExistenceAndValidityFollowTheServersAnswer) {
  struct Case {
    int code;
    Json::Value info;
    bool exists;
    bool valid;
  };
  Json::Value invalid = TeamRecord("team_drv7", "七班");
  invalid["valid"] = 0;
  const Case cases[] = {
      {200, TeamRecord("team_drv7", "七班"), true, true},
      {200, invalid, true, false},
      {803, Json::Value(Json::objectValue), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Heard<bool> exists;
    Heard<bool> valid;
    // Explicit queries are not merged like the cache's own requests; the two calls send one frame
    // each.
    teams_->QueryTeamExists("team_drv7", [&](bool value) { exists.Add(value); });
    teams_->QueryTeamInfoOnline("team_drv7",
                                [&](const nim::TeamInfo&, bool value) { valid.Add(value); });
    // Both frames get the same answer, so it does not matter which query is taken first.
    for (int i = 0; i < 2; ++i) {
      const Json::Value query = WaitSent("query_team_info");
      Json::Value answer;
      answer["code"] = c.code;
      answer["tid"] = "team_drv7";
      answer["info"] = c.info;
      Answer(query, "team_info", answer);
    }
    ASSERT_TRUE(WaitUntil([&] { return exists.Size() == 1 && valid.Size() == 1; }));
    EXPECT_EQ(exists.Values()[0], c.exists);
    EXPECT_EQ(valid.Values()[0], c.valid);
  }
}

// An invitation has two outcomes on separate paths: the result of the request goes to the
// operation observers, and the event the hub sends on its own goes to the team event observers.
TEST_F(TeamDriverTest, AnInvitationGoesOutAndTheTeamsEventComesBackWithItsRecord) {
  Heard<int> results;
  Heard<std::string> events;
  removers_ +=
      teams_->RegTeamOperationCb([&](const nim::TeamEvent& event) { results.Add(event.res_code); });
  removers_ += teams_->RegTeamEventCb(
      [&](const nim::TeamEvent& event, const std::string& tid, const nim::TeamInfo& info) {
        std::string text = std::to_string(event.notification_id) + " " + tid + " " + info.GetName();
        for (const std::string& id : event.ids) {
          text += " " + id;
        }
        events.Add(text);
      });
  teams_->InviteMembers("team_drv8", {"stu01", "stu02"}, "", "");
  const Json::Value invite = WaitSent("team_invite");
  EXPECT_EQ(invite["tid"].asString(), "team_drv8");
  // ReadJsonObject reads objects, so the expected array is wrapped in one and taken out again.
  EXPECT_EQ(invite["accids"], nim::ReadJsonObject("{\"a\": [\"stu01\", \"stu02\"]}")["a"]);
  Json::Value result;
  result["code"] = 200;
  result["tid"] = "team_drv8";
  result["accids"] = invite["accids"];
  Answer(invite, "team_invite_result", result);
  ASSERT_TRUE(WaitUntil([&] { return results.Size() == 1; }));
  EXPECT_EQ(results.Values(), std::vector<int>{200});

  Json::Value event;
  event["type"] = "team_event";
  event["notify_id"] = 2000;
  event["tid"] = "team_drv8";
  event["operator"] = kTeacher;
  event["accids"] = invite["accids"];
  // This team was never loaded before, so its name reaches the observer from the record inside the
  // event.
  event["info"] = TeamRecord("team_drv8", "八班");
  Deliver(event);
  ASSERT_TRUE(WaitUntil([&] { return events.Size() == 1; }));
  Fence();
  // The frame's notify_id and accids come out as notification_id and ids, with the accounts in
  // their original order. A single entry also shows that the earlier result was not reported as an
  // event.
  EXPECT_EQ(events.Values(), std::vector<std::string>{"2000 team_drv8 八班 stu01 stu02"});
}

}  // namespace
