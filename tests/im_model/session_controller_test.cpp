/*
 * Runs SessionController against the IM test driver and checks both ends: the requests that reach
 * the driver and the reports that reach the views. A test calls the controller or the session
 * manager, answers the request the driver received, and waits for the result to come back through
 * the message model to the registered observers. These write each report as a line of text into
 * heard_, which the tests compare. Reports cross threads through the event queue, so a test has to
 * wait or settle before it looks at them, above all when it expects nothing.
 */
#include <QCoreApplication>

#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/model/session_controller.h"
#include "im/service/manager/session_manager.h"
#include "suite_account.h"
#include "tests/im_service/im_driver_fixture.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::SessionManager;

// A valid team created by teacher01. Tests that expect created_by_me to be true rely on this being
// the account the suite signs in with; others replace the creator.
Json::Value TeamRecord(const std::string& tid, const std::string& name) {
  Json::Value info;
  info["tid"] = tid;
  info["name"] = name;
  info["valid"] = 1;
  info["creator"] = "teacher01";
  info["member_count"] = 2;
  return info;
}

// The session controller against the IM SDK's test driver, the message centre loaded.
class SessionControllerTest : public ImDriverTest {
protected:
  // The account is entered after the driver is up and left before the driver goes down.
  static void SetUpTestSuite() {
    ImDriverTest::SetUpTestSuite();
    SuiteAccount::Enter(kTeacher);
  }

  static void TearDownTestSuite() {
    SuiteAccount::Leave();
    ImDriverTest::TearDownTestSuite();
  }

  void SetUp() override {
    ImDriverTest::SetUp();
    // The login's synchronisation reports reach the controller, and the list
    // queries they start go out, before the test: it sees only its own.
    Settle();
    // The slots run by Settle may have sent new requests. This second fence lets them reach the
    // driver, so that ClearSent drops them as well.
    Fence();
    ClearSent();
    // The model is shared, so sessions from the previous test are cleared first; the list is then
    // marked as requested on the emptied model.
    MessageModuler::GetInstance()->Reset();
    MessageModuler::GetInstance()->SetSessionListRequested();
    SessionObserver observer;
    // Writes one entry per session, so an empty page leaves no trace in heard_.
    observer.OnSessionList = [this](std::set<BaseSessionInfo> page, int flag) {
      for (const BaseSessionInfo& session : page) {
        heard_.push_back("list " + session.GetSessionId() + " " + std::to_string(flag));
      }
    };
    observer.OnSessionUpdated = [this](BaseSessionInfo s) {
      heard_.push_back("updated " + s.GetSessionId() + " " + std::to_string(s.session_type));
    };
    observer.OnSessionSelected = [this](std::string id) { heard_.push_back("selected " + id); };
    observer.OnSessionRemoved = [this](std::string id) { heard_.push_back("removed " + id); };
    observer.OnSessionTop = [this](std::string id, bool top) {
      heard_.push_back("top " + id + " " + std::to_string(top));
    };
    observer.OnSessionMute = [this](std::string id, bool mute) {
      heard_.push_back("mute " + id + " " + std::to_string(mute));
    };
    observer.OnSessionUnreadCount = [this](std::string id, int count) {
      heard_.push_back("unread " + id + " " + std::to_string(count));
    };
    observer.OnTeamSessionInfos = [this](std::map<std::string, BaseSessionInfo> infos) {
      for (const auto& [id, info] : infos) {
        heard_.push_back("team " + id + " " + std::to_string(info.created_by_me));
      }
    };
    // The callbacks capture this and must not outlive the fixture; removers_ gathers what is
    // needed to unregister them.
    removers_ += MessageViewController::GetInstance()->RegisterSessionObserver(observer);
    MemberObserver members;
    members.OnTeamMembers = [this](std::string tid, std::vector<std::string> ids) {
      std::string text = "members " + tid;
      for (const std::string& id : ids) {
        text += " " + id;
      }
      heard_.push_back(text);
    };
    removers_ += MessageViewController::GetInstance()->RegisterMemberObserver(members);
  }

  // What the views heard of one kind, without the sessions of the driver's fences.
  std::vector<std::string> Heard(const std::string& kind) const {
    std::vector<std::string> heard;
    for (const std::string& entry : heard_) {
      // Searching backwards from position 0 can match only at the start. The added space keeps a
      // kind from matching a longer word that begins the same way.
      if (entry.rfind(kind + " ", 0) == 0 && entry.find("fence_account") == std::string::npos) {
        heard.push_back(entry);
      }
    }
    return heard;
  }

  // Every queued report has reached its slot.
  void Settle() {
    // The order matters: the fence first waits for the driver's reports to be queued, then
    // processEvents runs the queued slots on this thread. The other way round, a report could be
    // left in the queue.
    Fence();
    QCoreApplication::processEvents();
  }

  SessionController* sessions_ = SessionController::GetInstance();
  std::vector<std::string> heard_;
};

TEST_F(SessionControllerTest, RecentSessionsArriveAsTheFirstPage) {
  sessions_->QueryAllRecentSessions();
  Json::Value answer;
  answer["code"] = 200;
  answer["count"] = 2;
  answer["total_unread"] = 1;
  for (const char* id : {"stu_r1", "stu_r2"}) {
    Json::Value session;
    session["id"] = id;
    session["type"] = 0;
    // The character at index 5 is the digit, so stu_r1 gets time 2000 and stu_r2 gets 1000, and
    // the newer session is expected first.
    session["msg_time"] = Json::Int64(id[5] == '1' ? 2000 : 1000);
    answer["sessions"].append(session);
  }
  Answer(WaitSent("query_sessions"), "sessions", answer);
  ASSERT_TRUE(WaitUntil([this] { return Heard("list").size() >= 2; }));
  EXPECT_EQ(Heard("list"), (std::vector<std::string>{"list stu_r1 0", "list stu_r2 0"}));
}

TEST_F(SessionControllerTest, OpeningASessionDependsOnItsKindAndWhetherItIsKnown) {
  // An empty id is ignored: the comparison below covers all of heard_ and finds only the entries
  // of stu_new.
  sessions_->OpenSession("", 0);
  sessions_->OpenSession("stu_new", 0);
  // Checked without settling, because a one-to-one chat opens within the call itself. The later
  // check confirms that no team query was sent for it.
  EXPECT_EQ(heard_, (std::vector<std::string>{"updated stu_new 0", "selected stu_new"}));
  Settle();
  EXPECT_TRUE(SentOfType("query_team_info").empty());

  heard_.clear();
  // A team that is not yet known has to be looked up first, so its update and selection arrive
  // only after the driver's answer.
  sessions_->OpenSession("team_known_not", 1);
  Json::Value answer;
  answer["code"] = 200;
  answer["tid"] = "team_known_not";
  answer["info"] = TeamRecord("team_known_not", "一班");
  Answer(WaitSent("query_team_info"), "team_info", answer);
  ASSERT_TRUE(WaitUntil([this] { return Heard("selected").size() == 1; }));
  EXPECT_EQ(Heard("updated"), std::vector<std::string>{"updated team_known_not 1"});
  EXPECT_EQ(Heard("selected"), std::vector<std::string>{"selected team_known_not"});

  heard_.clear();
  sessions_->OpenSession("team_gone", 1);
  // With an error code there is no team to show, so the chat must not be selected. Settling first
  // makes sure the answer has been handled before the check.
  Json::Value missing;
  missing["code"] = 803;
  missing["tid"] = "team_gone";
  Answer(WaitSent("query_team_info"), "team_info", missing);
  Settle();
  EXPECT_TRUE(Heard("selected").empty());
}

// Only the team's information tells who owns it; records made anew from the
// session list or by opening the chat must not forget it, or the owner would be
// offered to leave the team instead of dismissing it.
TEST_F(SessionControllerTest, TheTeamsOwnerStaysKnownWhenItsRecordIsMadeAnew) {
  MessageModuler* module = MessageModuler::GetInstance();
  Json::Value others = TeamRecord("team_theirs", "二班");
  others["creator"] = "teacher02";
  module->OnTeamInfo("team_mine", nim::TeamInfo(TeamRecord("team_mine", "一班")));
  module->OnTeamInfo("team_theirs", nim::TeamInfo(others));
  // Gives the flags as a pair, own team first, read afresh from the model on each call.
  const auto owned = [module] {
    return std::make_pair(module->GetSessionInfo("team_mine").created_by_me,
                          module->GetSessionInfo("team_theirs").created_by_me);
  };
  EXPECT_EQ(owned(), std::make_pair(true, false)) << "from the team's information";

  nim::SessionDataList list;
  for (const char* id : {"team_mine", "team_theirs"}) {
    // These entries carry no creator, so the flag can survive only if the model takes it over from
    // what the team's information told it earlier.
    nim::SessionData entry;
    entry.id = id;
    entry.type = 1;
    list.sessions.push_back(entry);
  }
  module->OnQueryChatList(0, list);
  EXPECT_EQ(owned(), std::make_pair(true, false)) << "after the list was queried again";

  module->SelectTeamSession("team_mine");
  module->SelectTeamSession("team_theirs");
  EXPECT_EQ(owned(), std::make_pair(true, false)) << "after the chats were opened";

  // Both creators change sides, which turns the pair from (true, false) into (false, true). The
  // remembered flag must follow the latest team information, and opening the chat again must not
  // bring back the old value.
  others["creator"] = kTeacher;
  module->OnTeamInfo("team_theirs", nim::TeamInfo(others));
  Json::Value handed_over = TeamRecord("team_mine", "一班");
  handed_over["creator"] = "teacher02";
  module->OnTeamInfo("team_mine", nim::TeamInfo(handed_over));
  module->SelectTeamSession("team_mine");
  EXPECT_EQ(owned(), std::make_pair(false, true)) << "after the ownership moved";
}

TEST_F(SessionControllerTest, PinningComesBackAsASessionChange) {
  sessions_->SetSessionOnTop("stu_pin", 0, true);
  // The pin is confirmed by a report that arrives later, so the test waits for it and then checks
  // that the model holds the same state.
  ASSERT_TRUE(WaitUntil([this] { return !Heard("top").empty(); }));
  EXPECT_EQ(Heard("top"), std::vector<std::string>{"top stu_pin 1"});
  EXPECT_TRUE(MessageModuler::GetInstance()->GetSessionInfo("stu_pin").pinned);
}

TEST_F(SessionControllerTest, AMuteTheServiceRefusesIsReportedAsTheOldState) {
  sessions_->SetUserMute("stu_mute", 0, true);
  // The driver refuses this id, so the view hears 0 although true was asked for, and can return
  // its switch to the real state.
  sessions_->SetUserMute("../stu", 0, true);
  ASSERT_TRUE(WaitUntil([this] { return Heard("mute").size() == 2; }));
  std::vector<std::string> mutes = Heard("mute");
  // The two answers may come in either order. Sorting puts "../stu" first, since a dot sorts
  // before a letter.
  std::sort(mutes.begin(), mutes.end());
  EXPECT_EQ(mutes, (std::vector<std::string>{"mute ../stu 0", "mute stu_mute 1"}));
}

TEST_F(SessionControllerTest, OnlyUnreadAndRoamingSynchronisationQueryTheListAgain) {
  for (int type : {2, 3, 7}) {
    SCOPED_TRACE(type);
    sessions_->OnDataSyncCompleted(type);
    Settle();
    // The count is per round: type 2 gives one query, type 3 none and type 7 one again, so
    // requests from an earlier round must not be counted twice.
    EXPECT_EQ(SentOfType("query_sessions").size(), type == 3 ? 0u : 1u);
  }
}

TEST_F(SessionControllerTest, AFailedSessionChangeReachesNoView) {
  nim::SessionData session;
  session.id = "stu_408";
  session.command = "message";
  ASSERT_TRUE(
      RunOnUiHelper([&] { SessionManager::GetInstance()->OnSessionChanged(408, session, 3); }));
  Settle();
  EXPECT_TRUE(Heard("unread").empty());
}

// The chat on screen in the active window never gathers unread messages: what
// arrives there is read, in the list and at the service.
TEST_F(SessionControllerTest, MessagesArrivingInTheChatOnScreenAreReadAtOnce) {
  // One state of the window with its expected outcome: the chat shown, whether the window is
  // active, the unread report the view hears, and whether a reset goes to the service.
  struct Case {
    const char* name;
    std::string shown;
    bool active;
    std::string heard;
    bool reset;
  };
  const Case cases[] = {
      {"on screen", "team_screen", true, "unread team_screen 0", true},
      {"window not active", "team_screen", false, "unread team_screen 2", false},
      {"another chat shown", "stu_other", true, "unread team_screen 2", false},
  };
  MessageModuler* module = MessageModuler::GetInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    module->SetCurrentSessionId(c.shown);
    module->SetMessageWindowActive(c.active);
    // The cases share one fixture, so reports and requests of the previous case are dropped before
    // the next message arrives.
    heard_.clear();
    ClearSent();
    nim::SessionData session;
    session.id = "team_screen";
    session.type = 1;
    session.command = "message";
    // Two unread messages arrive each time. They become 0 only when team_screen is shown and the
    // window is active; if either condition fails, the view hears 2.
    session.unread_count = 2;
    ASSERT_TRUE(
        RunOnUiHelper([&] { SessionManager::GetInstance()->OnSessionChanged(200, session, 5); }));
    Settle();
    EXPECT_EQ(Heard("unread"), std::vector<std::string>{c.heard});
    if (c.reset) {
      const Json::Value reset = WaitSent("reset_unread");
      EXPECT_EQ(reset["id"].asString(), "team_screen");
      EXPECT_EQ(reset["to_type"].asInt(), 1);
    } else {
      // A request still on its way would be missed, so the fence comes before the check that none
      // was sent.
      Fence();
      EXPECT_TRUE(SentOfType("reset_unread").empty());
    }
  }
  // The model outlives the test. Left as it is, a chat could still count as being on screen for
  // whatever runs next.
  module->SetCurrentSessionId("");
  module->SetMessageWindowActive(false);
}

TEST_F(SessionControllerTest, ClearingUnreadResetsItAtTheServiceAndInTheList) {
  nim::SessionData session;
  session.id = "stu_unread";
  session.command = "message";
  session.unread_count = 4;
  // Puts a session with 4 unread messages straight into the model; the report this causes is then
  // cleared, so only the reset is compared.
  MessageModuler::GetInstance()->OnSessionChange(session, 4);
  heard_.clear();
  sessions_->ClearUnreadCount(0, "stu_unread");
  // No waiting here: the view hears 0 within the call, before the service has answered.
  EXPECT_EQ(Heard("unread"), std::vector<std::string>{"unread stu_unread 0"});
  EXPECT_EQ(WaitSent("reset_unread")["id"].asString(), "stu_unread");
  heard_.clear();
  // Without an id there is no session to reset, so nothing may be sent.
  sessions_->ClearUnreadCount(0, "");
  Settle();
  EXPECT_TRUE(SentOfType("reset_unread").empty());
}

TEST_F(SessionControllerTest, TeamInformationUpdatesTheTeamOrRemovesIt) {
  sessions_->QueryTeamInfo("team_info_ok");
  Json::Value answer;
  answer["code"] = 200;
  answer["tid"] = "team_info_ok";
  answer["info"] = TeamRecord("team_info_ok", "二班");
  Answer(WaitSent("query_team_info"), "team_info", answer);
  ASSERT_TRUE(WaitUntil([this] { return !Heard("team").empty(); }));
  // The trailing 1 is created_by_me, which follows from the creator in the team record.
  EXPECT_EQ(Heard("team"), std::vector<std::string>{"team team_info_ok 1"});
  EXPECT_EQ(MessageModuler::GetInstance()->GetSessionInfo("team_info_ok").name, u"二班");

  heard_.clear();
  sessions_->QueryTeamInfo("team_left");
  Json::Value left;
  left["code"] = 200;
  left["tid"] = "team_left";
  left["info"] = TeamRecord("team_left", "三班");
  // The query itself succeeds with code 200, but the team is marked as no longer valid. The
  // session is then removed from the views and its deletion is also requested from the service.
  left["info"]["valid"] = 0;
  Answer(WaitSent("query_team_info"), "team_info", left);
  ASSERT_TRUE(WaitUntil([this] { return !Heard("removed").empty(); }));
  EXPECT_EQ(Heard("removed"), std::vector<std::string>{"removed team_left"});
  EXPECT_EQ(WaitSent("delete_session")["id"].asString(), "team_left");
}

TEST_F(SessionControllerTest, TeamMembersFollowTheListNotTheCount) {
  sessions_->QueryTeamMembers("team_members");
  Json::Value answer;
  answer["code"] = 200;
  answer["tid"] = "team_members";
  // The count says 5 while only two members follow. The view must get exactly the two listed ids,
  // so the count may not be used to size or pad the list.
  answer["count"] = 5;
  for (const char* id : {"stu01", "stu02"}) {
    Json::Value member;
    member["tid"] = "team_members";
    member["accid"] = id;
    answer["members"].append(member);
  }
  Answer(WaitSent("query_team_members"), "team_members", answer);
  ASSERT_TRUE(WaitUntil([this] { return !Heard("members").empty(); }));
  EXPECT_EQ(Heard("members"), std::vector<std::string>{"members team_members stu01 stu02"});
}

}  // namespace
