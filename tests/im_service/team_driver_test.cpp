#include "foundation/string_util.h"
#include "im/service/manager/team_manager.h"
#include "im_driver_fixture.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::TeamManager;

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
  TeamManager* teams_ = TeamManager::GetInstance();
};

TEST_F(TeamDriverTest, AnUnknownTeamIsRequestedOnceAndAnnouncedWhenItsRecordArrives) {
  Heard<std::string> added;
  removers_ += teams_->RegAddTeamCb(
      [&](const std::string& tid, const std::string& name, int) { added.Add(tid + ":" + name); });
  EXPECT_EQ(UTF16ToUTF8(teams_->GetTeamName("team_drv1")), "team_drv1");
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
  EXPECT_EQ(UTF16ToUTF8(teams_->GetTeamName("team_drv1")), "一班");
  EXPECT_FALSE(teams_->IsPending("team_drv1"));
}

TEST_F(TeamDriverTest, AFailedRequestStaysPendingAndIsNotRepeated) {
  std::string icon;
  EXPECT_FALSE(teams_->GetTeamIcon("team_drv2", icon));
  const Json::Value query = WaitSent("query_team_info");
  Json::Value answer;
  answer["code"] = 803;
  answer["tid"] = "team_drv2";
  answer["info"] = Json::Value(Json::objectValue);
  Answer(query, "team_info", answer);
  Fence();
  EXPECT_TRUE(teams_->IsPending("team_drv2"));
  EXPECT_EQ(teams_->GetTeamType("team_drv2"), -1);
  EXPECT_EQ(UTF16ToUTF8(teams_->GetTeamName("team_drv2")), "team_drv2");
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
  answer["teams"][0] = TeamRecord("team_drv3", "三班");
  answer["teams"][1] = TeamRecord("team_drv4", "四班");
  Answer(query, "my_teams", answer);
  ASSERT_TRUE(WaitUntil([&] { return counts.Size() == 1; }));
  EXPECT_EQ(counts.Values(), std::vector<int>{2});
  EXPECT_EQ(UTF16ToUTF8(teams_->GetTeamName("team_drv4")), "四班");
}

}  // namespace
