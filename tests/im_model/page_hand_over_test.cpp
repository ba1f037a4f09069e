/*
 * Checks what the IM side hands to the rest of the application. Page switches travel through the
 * TransferStation signal as a page, a sub-page and an untyped pointer that the receiver takes
 * over, while calls, trial guides and homepages go through the hooks set on ImController. The
 * controllers and the user context are shared instances, so the fixture clears its hooks after
 * each test, and the tests that run Init put the earlier account back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "im/model/im_controller.h"
#include "im/model/start_chat_manager.h"
#include "im/service/manager/msg_filter_manager.h"
#include "login/login_account_info.h"
#include "shell/navigation/transfer_station.h"

namespace {

// Takes what the page switch hands over, as the main window does: it owns the record.
class PageReceiver {
public:
  PageReceiver() {
    // A functor connected without a context object runs directly in the emitting call, so pages is
    // filled by the time the tested method returns. Nothing ends such a connection when the
    // receiver goes, and the lambda captures this, hence the disconnect in the destructor.
    connection_ =
        QObject::connect(TransferStation::GetInstance(), &TransferStation::SignalSwitchWidget,
                         [this](int page, int sub, void* data) {
                           pages.push_back({page, sub});
                           // The page number alone tells the type behind the pointer: 2 carries a
                           // session, 1 a student. The cast must match what the sender allocated,
                           // because the unique_ptr deletes the object as that type. For other
                           // pages the pointer is left alone.
                           if (page == 2) {
                             sessions.emplace_back(static_cast<BaseSessionInfo*>(data));
                           } else if (page == 1) {
                             students.emplace_back(static_cast<MyStudentInfo*>(data));
                           }
                         });
  }
  ~PageReceiver() { QObject::disconnect(connection_); }

  std::vector<std::pair<int, int>> pages;
  std::vector<std::unique_ptr<BaseSessionInfo>> sessions;
  std::vector<std::unique_ptr<MyStudentInfo>> students;

private:
  QMetaObject::Connection connection_;
};

TEST(PageHandOverTest, AStudentWithAnImAccountOpensTheChatAtOnceWithARecordThePageOwns) {
  PageReceiver receiver;
  BaseSessionInfo record;
  record.session_id = "stu_chat";
  record.peer_user_id = 42;
  record.unread_count = 5;
  StartChatManager::GetInstance()->StartChat(record);
  ASSERT_EQ(receiver.pages, (std::vector<std::pair<int, int>>{{2, 0}}));
  EXPECT_EQ(receiver.sessions[0]->GetSessionId(), "stu_chat");
  EXPECT_EQ(receiver.sessions[0]->session_type, kSessionTypeP2P);
  // The caller's record had 5 unread; the one handed over starts at 0.
  EXPECT_EQ(receiver.sessions[0]->unread_count, 0);
}

TEST(PageHandOverTest, TheStartChatRequestNamesTheStudentInItsPath) {
  // An id of 0 still gets its own path segment.
  EXPECT_EQ(StartChatManager::StartChatPath(0), "/v3/common/start-chat/0");
  EXPECT_EQ(StartChatManager::StartChatPath(123456), "/v3/common/start-chat/123456");
}

TEST(PageHandOverTest, AStudentPageRequestHandsOverACopyThatOutlivesTheCall) {
  PageReceiver receiver;
  // The receiver deletes the record, so it has to be a heap object of its own. The numeric id 0
  // arrives as the text "0", not as an empty string.
  ImController::GetInstance()->OnShowStudent(0, u"小明");
  ASSERT_EQ(receiver.pages, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(receiver.students[0]->parentId, "0");
  EXPECT_EQ(receiver.students[0]->parentName, u"小明");
}

// Records what ImController passes to its hooks. The hooks capture this, so TearDown swaps them
// for empty ones before the fixture is destroyed.
class ImControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ImControllerHooks hooks;
    hooks.show_trial_guide = [this](const MyStudentInfo& s) { guides_.push_back(s); };
    hooks.start_call = [this](const One2OneCallInfo& call) { calls_.push_back(call); };
    hooks.show_student_homepage = [this](int64_t uid, const std::string& accid) {
      homepages_.push_back(std::to_string(uid) + " " + accid);
    };
    ImController::GetInstance()->SetHooks(hooks);
  }
  void TearDown() override { ImController::GetInstance()->SetHooks(ImControllerHooks()); }

  // Has no remark name, so a test that needs one sets it on its own copy.
  static MemberInfo Peer() {
    MemberInfo peer;
    peer.accid = "stu_call";
    peer.user_id = 7;
    peer.name = u"王小明";
    peer.portrait_url = "https://img/7.png";
    return peer;
  }

  std::vector<MyStudentInfo> guides_;
  std::vector<One2OneCallInfo> calls_;
  std::vector<std::string> homepages_;
};

TEST_F(ImControllerTest, APlainCallStartsACallWithTheNameInUtf8) {
  // With false as the second argument the call hook runs and the guide hook stays silent; the
  // UTF-16 name must come out as UTF-8.
  ImController::GetInstance()->OnStartCall(Peer(), false);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_TRUE(guides_.empty());
  EXPECT_EQ(calls_[0].calleeId, 7);
  EXPECT_EQ(calls_[0].peerName, "王小明");
  EXPECT_EQ(calls_[0].peerAccid, "stu_call");
  EXPECT_EQ(calls_[0].peerLogoUrl, "https://img/7.png");
  EXPECT_EQ(calls_[0].launchFrom, "pc_chat");
}

TEST_F(ImControllerTest, AnAuditionOnlyOpensTheTrialGuideShowingTheRemarkName) {
  MemberInfo peer = Peer();
  // The remark name takes precedence over the name from Peer(), so the guide shows 小明 and not 王小明.
  peer.remark_name = u"小明";
  ImController::GetInstance()->OnStartCall(peer, true);
  EXPECT_TRUE(calls_.empty());
  ASSERT_EQ(guides_.size(), 1u);
  EXPECT_EQ(guides_[0].parentId, "7");
  EXPECT_EQ(guides_[0].parentName, u"小明");
  EXPECT_EQ(guides_[0].accid, "stu_call");
}

TEST_F(ImControllerTest, StartUpFiltersTheTeachersOwnAccountAndListensForTheChatViews) {
  LoginAccountInfo::VendorAccounts accounts;
  accounts.accid = "t_init";
  GetLoginAccountInfo().SetVendorAccounts(accounts);
  // Init replaces the account in the shared user context, so the old one is kept here and restored
  // at the end.
  const std::string before = ImUserContext::GetInstance()->GetAccid();
  ImController::GetInstance()->Init();
  EXPECT_TRUE(MsgFilterManager::GetInstance()->IsFilterAccount("t_init"));
  EXPECT_EQ(ImUserContext::GetInstance()->GetAccid(), "t_init");
  EXPECT_EQ(ImUserContext::GetInstance()->GetPeerInfoPath(), "/im/peer-info/");
  EXPECT_EQ(ImUserContext::GetInstance()->GetStudentInfoPath(), "/v3/scholar/stu-info/");
  MenuOptionInfo option;
  option.user_id = 9;
  option.accid = "stu_menu";
  option.option = 2;
  // The notification goes to the user context, not to the controller. It reaches the homepage hook
  // only because Init made the controller listen there.
  ImUserContext::GetInstance()->NotifyShowDetail(option);
  EXPECT_EQ(homepages_, std::vector<std::string>{"9 stu_menu"});
  ImUserContext::GetInstance()->Init(before, "Vexalore");
}

TEST_F(ImControllerTest, ASecondSignInStartsTheImSideAgainWithOneListener) {
  const std::string before = ImUserContext::GetInstance()->GetAccid();
  LoginAccountInfo::VendorAccounts accounts;
  // Init runs once per account. If each run added a listener, the single call notified below would
  // be recorded twice.
  for (const char* accid : {"t_first", "t_second"}) {
    accounts.accid = accid;
    GetLoginAccountInfo().SetVendorAccounts(accounts);
    ImController::GetInstance()->Init();
  }
  EXPECT_EQ(ImUserContext::GetInstance()->GetAccid(), "t_second");
  ImUserContext::GetInstance()->NotifyStartCall(Peer(), false);
  EXPECT_EQ(calls_.size(), 1u);
  ImUserContext::GetInstance()->Init(before, "Vexalore");
}

TEST_F(ImControllerTest, OnlyTheHomepageOptionOpensTheHomepage) {
  for (int option : {1, 2, 3}) {
    MenuOptionInfo info;
    // The user id equals the option, so the recorded "2 stu_home" also shows which of the three
    // options got through.
    info.user_id = option;
    info.accid = "stu_home";
    info.option = option;
    ImController::GetInstance()->OnShowDetail(info);
  }
  EXPECT_EQ(homepages_, std::vector<std::string>{"2 stu_home"});
}

}  // namespace
