/*
 * Tests the team manager's cache by calling its handlers directly with prepared records, as if the
 * SDK had just replied, so no hub is involved. The handlers run through RunOnUiHelper and their
 * effects are read right after it returns. The fixture collects the add and change notifications,
 * which lets a test tell a record that was merely stored from one that was also announced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/string_util.h"
#include "im/service/manager/login_manager.h"
#include "im/service/manager/team_manager.h"
#include "im_test_threads.h"
#include "platform/nim/nim_json.h"

namespace {

using nim_comp::TeamManager;

// The JSON may leave fields out, and the merge tests depend on that: a missing field is different
// from an empty one.
nim::TeamInfo Record(const std::string& json) { return nim::TeamInfo(nim::ReadJsonObject(json)); }

class TeamManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The manager is shared by the tests, so teams cached by an earlier one have to go first.
    teams_->ClearCache();
    removers_ += teams_->RegAddTeamCb([this](const std::string& tid, const std::string& name, int) {
      added_.push_back(tid + ":" + name);
    });
    removers_ += teams_->RegTeamInfoChangedCb(
        [this](const nim::TeamInfo& info) { changed_.push_back(info.GetName()); });
  }

  TeamManager* teams_ = TeamManager::GetInstance();
  std::vector<std::string> added_;
  std::vector<std::string> changed_;
  // Declared last and therefore destroyed first, so the callbacks are removed while the vectors
  // they write to still exist.
  ScopedRemovers removers_;
};

// Storing and announcing are separate decisions. In all four cases the team can be looked up
// afterwards, but only the one with both flags set to the number 1 is announced; the boolean true
// in the last case does not count.
TEST_F(TeamManagerTest, ARecordIsCachedAlwaysButAnnouncedOnlyWhenTheTeamAndMembershipAreValid) {
  struct Case {
    const char* tid;
    const char* record;
    bool announced;
  };
  const Case cases[] = {
      {"add_t1", "{\"name\": \"A\", \"type\": 0, \"valid\": 1, \"member_valid\": 1}", true},
      {"add_t2", "{\"name\": \"B\", \"type\": 1, \"valid\": 1, \"member_valid\": 0}", false},
      {"add_t3", "{\"name\": \"C\", \"type\": 0, \"valid\": 0, \"member_valid\": 1}", false},
      {"add_t4", "{\"name\": \"D\", \"type\": 0, \"valid\": true, \"member_valid\": 1}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tid);
    // The list grows over the loop, so each case is measured against its size just before.
    const size_t before = added_.size();
    ASSERT_TRUE(RunOnUiHelper([&] { teams_->OnQueryTeamInfo(c.tid, Record(c.record)); }));
    EXPECT_EQ(added_.size(), before + (c.announced ? 1 : 0));
    // A type other than -1 shows that the record was cached.
    EXPECT_NE(teams_->GetTeamType(c.tid), -1);
    EXPECT_FALSE(teams_->IsPending(c.tid));
  }
  EXPECT_EQ(teams_->GetTeamType("add_t2"), 1);
  EXPECT_EQ(teams_->GetTeamType("never_stored"), -1);
}

TEST_F(TeamManagerTest, ALaterRecordMergesIntoTheCacheAndAnnouncesOnlyANamedChange) {
  ASSERT_TRUE(RunOnUiHelper([&] {
    teams_->OnQueryTeamInfo("merge_t1", Record("{\"tid\": \"merge_t1\", \"name\": \"Class A\","
                                               " \"icon\": \"https://i/a.png\", \"valid\": 1,"
                                               " \"member_valid\": 1}"));
    // Without a name or a tid, this record is filed under the id passed beside it. It adds the
    // intro and changes member_valid, while the name and icon stay as they were.
    teams_->OnQueryTeamInfo("merge_t1", Record("{\"intro\": \"no name\", \"member_valid\": 0}"));
  }));
  // Neither the first storing, which counts as an addition, nor the merge without a name is
  // reported as a change.
  EXPECT_TRUE(changed_.empty());
  std::string icon;
  EXPECT_TRUE(teams_->GetTeamIcon("merge_t1", icon));
  EXPECT_EQ(icon, "https://i/a.png");
  EXPECT_EQ(UTF16ToUTF8(teams_->GetTeamName("merge_t1")), "Class A");

  ASSERT_TRUE(RunOnUiHelper(
      [&] { teams_->OnQueryTeamInfo("merge_t1", Record("{\"name\": \"Class B\"}")); }));
  EXPECT_EQ(changed_, std::vector<std::string>{"Class B"});
  for (const nim::TeamInfo& info : teams_->GetCachedTeamInfos()) {
    if (info.GetTeamID() == "merge_t1") {
      EXPECT_EQ(info.GetString("intro"), "no name");
      // The 0 came with the second record and survives the third, which only brought a name.
      EXPECT_FALSE(info.IsMemberValid());
      EXPECT_EQ(info.GetName(), "Class B");
    }
  }
}

TEST_F(TeamManagerTest, RemovingTheTeachersOwnAccountDropsTheTeam) {
  // The spelling differs from the one used in the removal below, so the match has to ignore case.
  nim_comp::LoginManager::GetInstance()->SetAccount("Teacher_Team");
  std::vector<std::string> removed;
  removers_ +=
      teams_->RegRemoveTeamMemberCb([&](const std::string& tid, const std::string& account) {
        removed.push_back(tid + "/" + account);
      });
  ASSERT_TRUE(RunOnUiHelper([&] {
    teams_->OnQueryTeamInfo("member_t1", Record("{\"name\": \"M\"}"));
    // Removing somebody else tells the observers but leaves the team in the cache.
    teams_->InvokeRemoveTeamMember("member_t1", "stu01");
  }));
  EXPECT_NE(teams_->GetTeamType("member_t1"), -1);
  ASSERT_TRUE(RunOnUiHelper([&] { teams_->InvokeRemoveTeamMember("member_t1", "TEACHER_team"); }));
  EXPECT_EQ(teams_->GetTeamType("member_t1"), -1);
  // Observers hear of both removals and get the account as it was passed in, not in lower case.
  EXPECT_EQ(removed, (std::vector<std::string>{"member_t1/stu01", "member_t1/TEACHER_team"}));
}

TEST_F(TeamManagerTest, AllMyTeamsFillTheCacheWithoutTouchingThePendingSet) {
  std::vector<int> counts;
  removers_ += teams_->RegAllMyTeamsCb(
      [&](int count, const std::vector<nim::TeamInfo>&) { counts.push_back(count); });
  const std::vector<nim::TeamInfo> records = {Record("{\"tid\": \"all_t1\", \"name\": \"X\"}"),
                                              Record("{\"tid\": \"all_t2\"}")};
  ASSERT_TRUE(RunOnUiHelper([&] { teams_->OnQueryAllMyTeams(2, records); }));
  EXPECT_EQ(counts, std::vector<int>{2});
  // Both teams are cached, but only the one with a name is reported. Unlike OnQueryTeamInfo, this
  // path reports a change even for a team that was not cached before.
  EXPECT_EQ(changed_, std::vector<std::string>{"X"});
  EXPECT_NE(teams_->GetTeamType("all_t2"), -1);
}

TEST_F(TeamManagerTest, DataSyncReadsOnlyTeamListsAndAnyShapeSafely) {
  ASSERT_TRUE(RunOnUiHelper([&] {
    // Entries that are not objects are skipped without losing the valid one in front of them.
    teams_->OnDataSync(3, 0, "[{\"tid\": \"sync_t1\", \"name\": \"S\"}, 5, \"x\", null]");
    // The list is well formed, but under the number 2 it is not read as teams.
    teams_->OnDataSync(2, 0, "[{\"tid\": \"sync_t2\", \"name\": \"S\"}]");
    // A single object in place of a list is ignored, even with a usable tid.
    teams_->OnDataSync(3, 0, "{\"tid\": \"sync_t3\"}");
    // Deep nesting must be turned down by the parser; a crash or an escaping exception would keep
    // the checks below from running.
    teams_->OnDataSync(3, 0, std::string(100000, '['));
  }));
  EXPECT_NE(teams_->GetTeamType("sync_t1"), -1);
  EXPECT_EQ(teams_->GetTeamType("sync_t2"), -1);
  EXPECT_EQ(teams_->GetTeamType("sync_t3"), -1);
}

// The id still serves as the name. No request can go out for it, so no record would ever arrive to
// end a pending state.
TEST_F(TeamManagerTest, IdsThatCannotGoIntoARequestAreNeverPending) {
  for (const char* tid : {"", "a/b", "..", "t\x01"}) {
    EXPECT_EQ(UTF16ToUTF8(teams_->GetTeamName(tid)), tid);
    EXPECT_FALSE(teams_->IsPending(tid)) << tid;
  }
}

}  // namespace
