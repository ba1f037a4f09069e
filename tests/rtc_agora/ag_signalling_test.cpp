/*
 * Checks the login, invite and channel managers in both directions: manager calls must become the
 * right JSON frames to the hub, and hub frames or direct SDK callbacks must become the right
 * observer events. The fixture's handlers turn each event into one line of text in a recorder. A
 * test acts inside Seen(), which puts a fence callback behind the action and returns the lines
 * recorded before it; frames that went out are fetched from the driver. The managers outlive a
 * single test, so TearDown has to end the login and remove the handlers.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "agora_test_support.h"
#include "platform/agora_signal/agora_signal_test_driver.h"
#include "rtc/agora/ag_invite_manager.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_signalling_channel_manager.h"
#include "rtc/agora/ag_signalling_sdk.h"

namespace {

using agora_sdk_win::ICallBack;
using Events = std::vector<std::string>;

constexpr int kWaitMs = 15000;
// The tests log in as Teacher01; the account goes to the hub in lower case, and frames addressed
// to this account carry that form.
constexpr char kTeacher[] = "teacher01";

std::string U(uint32_t value) { return std::to_string(value); }

// Text that is not a JSON object gives an empty object, so a bad frame fails the field comparisons
// instead of stopping the test run.
QJsonObject Json(const std::string& frame) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(frame)).object();
}

std::string Frame(QJsonObject fields) {
  fields.insert("v", 1);
  return QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString();
}

// Every handler of the three signalling managers records into one list, tagged
// with its kind; the SDK's log lines go to a list of their own.
class SignallingTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    AgoraSignalTestDriver::Attach();
    // The managers are singletons that keep running between tests, so they are started once; the
    // app id is set before Start().
    AGLoginManager::GetInstance().SetAppId(kAppId);
    AGLoginManager::GetInstance().Start();
  }
  static void TearDownTestSuite() { AgoraSignalTestDriver::Detach(); }

  void SetUp() override {
    auto* r = &recorder_;
    auto* log = &sdk_log_;
    AGLoginManager& login = AGLoginManager::GetInstance();
    // Failures report the uid of the last success; an earlier test's is no part of this one.
    login.ForgetLastLogin();
    AGInviteManager& invite = AGInviteManager::GetInstance();
    AGSignallingChannelManager& channel = AGSignallingChannelManager::GetInstance();
    using S = const std::string&;
    // Each registration hands back the function that undoes it. The handlers hold plain pointers
    // to this fixture's recorders, so each remover has to be kept and run before the fixture goes.
    // The event text is the kind, a colon and the callback's values in their order; an empty value
    // still leaves its comma, as in "senderror:,9".
    removers_ = {
        login.RegLoginResultCallback([r](uint32_t uid, int code) {
          r->Add("login:" + U(uid) + "," + std::to_string(code));
        }),
        login.RegLogoutCallback([r](int code) { r->Add("logout:" + std::to_string(code)); }),
        login.RegSdkLogCallback(
            [log](const char* text, uint32_t length) { log->Add(std::string(text, length)); }),
        invite.RegInviteReceivedCallback([r](S c, S a, uint32_t uid, S e) {
          r->Add("invite:" + c + "," + a + "," + U(uid) + "," + e);
        }),
        invite.RegInviteReceivedByPeerCallback(
            [r](S c, S a, uint32_t uid) { r->Add("arrived:" + c + "," + a + "," + U(uid)); }),
        invite.RegInviteAcceptedCallback([r](S c, S a, uint32_t uid, S e) {
          r->Add("accepted:" + c + "," + a + "," + U(uid) + "," + e);
        }),
        invite.RegInviteRefusedCallback([r](S c, S a, uint32_t uid, S e) {
          r->Add("refused:" + c + "," + a + "," + U(uid) + "," + e);
        }),
        invite.RegInviteEndByPeerCallback([r](S c, S a, uint32_t uid, S e) {
          r->Add("endbypeer:" + c + "," + a + "," + U(uid) + "," + e);
        }),
        invite.RegInviteFailedCallback([r](S c, S a, uint32_t uid, int code, S e) {
          r->Add("failed:" + c + "," + a + "," + U(uid) + "," + std::to_string(code) + "," + e);
        }),
        invite.RegInviteEndByMyselfCallback(
            [r](S c, S a, uint32_t uid) { r->Add("endbymyself:" + c + "," + a + "," + U(uid)); }),
        channel.RegChannelJoinedCallback([r](S c) { r->Add("joined:" + c); }),
        channel.RegUserJoinedCallback(
            [r](S a, uint32_t uid) { r->Add("userjoined:" + a + "," + U(uid)); }),
        channel.RegUserLeavedCallback(
            [r](S a, uint32_t uid) { r->Add("userleft:" + a + "," + U(uid)); }),
        channel.RegChannelLeavedCallback(
            [r](S c, int code) { r->Add("left:" + c + "," + std::to_string(code)); }),
        channel.RegInstantMessageCallback(
            [r](S a, uint32_t uid, S t) { r->Add("instant:" + a + "," + U(uid) + "," + t); }),
        channel.RegChannelMessageCallback([r](S c, S a, uint32_t uid, S t) {
          r->Add("chmsg:" + c + "," + a + "," + U(uid) + "," + t);
        }),
        channel.RegChannelJoinFailedCallback(
            [r](S c, int code) { r->Add("joinfailed:" + c + "," + std::to_string(code)); }),
        channel.RegMessageSendErrorCallback(
            [r](S id, int code) { r->Add("senderror:" + id + "," + std::to_string(code)); }),
        channel.RegMessageSendSuccessCallback([r](S id) { r->Add("sent:" + id); }),
        channel.RegReconnectingCallback([r](uint32_t n) { r->Add("reconnecting:" + U(n)); }),
        channel.RegReconnectedCallback([r](int n) { r->Add("reconnected:" + std::to_string(n)); }),
    };
  }

  void TearDown() override {
    // What the test left running ends here, before the next test's handlers exist:
    // the lost link's one attempt to come back is lost too.
    AgoraSignalTestDriver::SetAutoAnswerLogin(0);
    for (int drop = 0; drop < 2; ++drop) {
      AgoraSignalTestDriver::DropConnection();
      // The close is read by one task, which queues the callbacks: two rounds.
      AgoraSignalTestDriver::FlushCallbacks();
      AgoraSignalTestDriver::FlushCallbacks();
    }
    // Notices already queued for the UI-helper thread run while the recorders are still
    // registered, so none is left over for the next test.
    FlushUiHelperThread();
    for (auto& remove : removers_) {
      remove();
    }
    AgoraSignalTestDriver::SetAutoAnswerLogin(0);
    // A frame left here could satisfy the next test's WaitForSentFrame().
    AgoraSignalTestDriver::TakeSentFrames();
  }

  static agora_sdk_win::IAgoraAPI* Sdk() { return AGSignallingSdk::GetInstance(kAppId).Sdk(); }

  // What the handlers saw of what the action set off: everything before a fence
  // callback that runs after it on the SDK's thread and the UI-helper thread.
  Events Seen(const std::function<void()>& action) {
    // Earlier events stay in the recorder, so the search for the fence starts behind them;
    // otherwise the fence of a previous Seen() would be found first.
    const size_t before = recorder_.Events().size();
    action();
    AgoraSignalTestDriver::FlushCallbacks();
    // The fence is an ordinary reconnected event with a number that no case here expects. It takes
    // the same way through the threads as the other notices, which is what puts it behind them.
    // The flush before it lets a task started by the action queue its own callbacks first.
    AgoraSignalTestDriver::CallBack(Sdk(), [](ICallBack& h) { h.onReconnected(-99); });
    return recorder_.Before("reconnected:-99", before);
  }

  void LogIn(uint32_t uid) {
    // Answering stays on after this returns: a later dropped link is regained with the same uid
    // until a test sets another answer.
    AgoraSignalTestDriver::SetAutoAnswerLogin(200, uid);
    EXPECT_EQ(Seen([] { AGLoginManager::GetInstance().Login(kAppId, "Teacher01", "tok", 0, ""); }),
              Events{"login:" + U(uid) + ",0"});
    ASSERT_TRUE(AGLoginManager::GetInstance().IsOnline());
    AgoraSignalTestDriver::TakeSentFrames();
  }

  EventRecorder recorder_;
  EventRecorder sdk_log_;
  std::vector<ObserverRemover> removers_;
};

TEST_F(SignallingTest, LoginResultsPairCodesWithTheLastSuccessfulUid) {
  // A manager of its own, driven through its Notify calls, so neither SDK nor hub takes part.
  AGLoginManager manager;
  std::vector<std::string> seen;
  ObserverRemover remove = manager.RegLoginResultCallback(
      [&seen](uint32_t uid, int code) { seen.push_back(U(uid) + "," + std::to_string(code)); });
  // Expected uids step by step: 0 before any success, then 7, which stays through the failure, the
  // logout and the next failure. The 99 does not show up in the event, and the logout gives this
  // callback nothing.
  manager.NotifyLoginFailed(206);
  manager.NotifyLoginSuccess(7, 99);
  manager.NotifyLoginFailed(201);
  manager.NotifyLogout(0);
  manager.NotifyLoginFailed(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"0,206", "7,0", "7,201", "7,3"}));
  remove();
  // A remover may be called twice; the second call changes nothing.
  remove();
  manager.NotifyLoginFailed(4);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(SignallingTest, LoginGoesToTheHubAsTheSignallingFamily) {
  std::string frame;
  // No automatic answer is set, so the login stays pending and the steps below can look at that
  // state.
  AGLoginManager::GetInstance().Login(kAppId, "Teacher01", "hub-token", 0, "");
  ASSERT_TRUE(AgoraSignalTestDriver::WaitForSentFrame("login", &frame, kWaitMs));
  const QJsonObject login = Json(frame);
  EXPECT_EQ(login.value("account").toString(), kTeacher);
  EXPECT_EQ(login.value("token").toString(), "hub-token");
  EXPECT_EQ(login.value("family").toString(), "sig");
  EXPECT_FALSE(AGLoginManager::GetInstance().IsOnline());

  // A second login while the first is pending is refused as a repeat.
  EXPECT_EQ(Seen([] { AGLoginManager::GetInstance().Login(kAppId, "Teacher01", "t", 0, ""); }),
            Events{"login:0,208"});
  // The uid in a refusal is that of the last success: 0 for the repeat above, 7 once this answer
  // has arrived. The hub's 200 becomes code 0.
  EXPECT_EQ(Seen([] {
              AgoraSignalTestDriver::Deliver(
                  Frame({{"type", "login_result"}, {"code", 200}, {"uid", 7}}));
            }),
            Events{"login:7,0"});
  EXPECT_TRUE(AGLoginManager::GetInstance().IsOnline());
  EXPECT_EQ(Seen([] { AGLoginManager::GetInstance().Login(kAppId, "Teacher01", "t", 0, ""); }),
            Events{"login:7,208"});
}

TEST_F(SignallingTest, LogoutKickOutAndLostLinkEachEndTheLogin) {
  struct Case {
    const char* name;
    std::function<void()> end;
    Events expected;
  };
  // Each way of ending has its own logout code: 0 for a logout asked for, 103 for a kick-out, 102
  // for a lost link.
  const std::vector<Case> cases = {
      {"logout",
       [] {
         AGLoginManager::GetInstance().Logout();
         std::string frame;
         ASSERT_TRUE(AgoraSignalTestDriver::WaitForSentFrame("logout", &frame, kWaitMs));
         AgoraSignalTestDriver::Deliver(Frame({{"type", "logout_result"}, {"code", 200}}));
       },
       {"logout:0"}},
      {"kicked out by a login elsewhere",
       [] {
         AgoraSignalTestDriver::Deliver(
             Frame({{"type", "kickout"}, {"client_type", 4}, {"reason", 1}}));
       },
       {"logout:103"}},
      {"link lost and not regained",
       [] {
         // The order matters. Answering is switched off first, or the attempt to come back would
         // succeed; the wait makes sure that attempt has begun; the second drop then ends it. One
         // failed attempt is enough for code 102.
         AgoraSignalTestDriver::SetAutoAnswerLogin(0);
         AgoraSignalTestDriver::DropConnection();
         std::string frame;
         ASSERT_TRUE(AgoraSignalTestDriver::WaitForSentFrame("login", &frame, kWaitMs));
         AgoraSignalTestDriver::DropConnection();
       },
       {"reconnecting:1", "logout:102"}},
  };
  for (const Case& c : cases) {
    // Each case ends the login, so each needs a new one. This also turns answering back on.
    LogIn(3);
    EXPECT_EQ(Seen(c.end), c.expected) << c.name;
    EXPECT_FALSE(AGLoginManager::GetInstance().IsOnline()) << c.name;
  }
}

TEST_F(SignallingTest, ALostLinkComesBackIntoItsChannels) {
  LogIn(5);
  AGSignallingChannelManager::GetInstance().JoinChannel("ch1");
  std::string frame;
  ASSERT_TRUE(AgoraSignalTestDriver::WaitForSentFrame("sig_channel_join", &frame, kWaitMs));
  // Taken before the answer is delivered, so the event cannot come in ahead of the position the
  // wait starts from.
  size_t before = recorder_.Events().size();
  AgoraSignalTestDriver::Deliver(Frame({{"type", "sig_channel_join_result"},
                                        {"code", 200},
                                        {"channel", "ch1"},
                                        {"members", QJsonArray{}}}));
  // The link is dropped only after the join is confirmed, so that there is a joined channel to
  // come back into.
  ASSERT_TRUE(recorder_.WaitForEvent("joined:ch1", before));
  before = recorder_.Events().size();
  AgoraSignalTestDriver::DropConnection();
  // LogIn() left answering on, so the new login succeeds. It is reported as reconnected:0 and not
  // as a second login event.
  EXPECT_EQ(recorder_.Before("reconnected:0", before), Events{"reconnecting:1"});
  EXPECT_TRUE(AGLoginManager::GetInstance().IsOnline());
  ASSERT_TRUE(AgoraSignalTestDriver::WaitForSentFrame("sig_channel_join", &frame, kWaitMs));
  EXPECT_EQ(Json(frame).value("channel").toString(), "ch1");
}

// A logout while the lost link is being regained ends that attempt: the next
// login is a login of its own, and does not rejoin the channels of the last one.
TEST_F(SignallingTest, ALogoutWhileComingBackLeavesTheNextLoginItsOwn) {
  LogIn(5);
  AGSignallingChannelManager::GetInstance().JoinChannel("ch1");
  std::string frame;
  ASSERT_TRUE(AgoraSignalTestDriver::WaitForSentFrame("sig_channel_join", &frame, kWaitMs));
  const size_t before = recorder_.Events().size();
  AgoraSignalTestDriver::Deliver(Frame({{"type", "sig_channel_join_result"},
                                        {"code", 200},
                                        {"channel", "ch1"},
                                        {"members", QJsonArray{}}}));
  ASSERT_TRUE(recorder_.WaitForEvent("joined:ch1", before));
  // With no answer the attempt to come back stays pending, which is the state the logout has to
  // end.
  AgoraSignalTestDriver::SetAutoAnswerLogin(0);
  EXPECT_EQ(Seen([] {
              AgoraSignalTestDriver::DropConnection();
              std::string login;
              ASSERT_TRUE(AgoraSignalTestDriver::WaitForSentFrame("login", &login, kWaitMs));
              // Lets the reconnecting notice get into the queue before the logout's, which fixes
              // the order expected below.
              AgoraSignalTestDriver::FlushCallbacks();
              AGLoginManager::GetInstance().Logout();
            }),
            (Events{"reconnecting:1", "logout:0"}));
  // Joins of the old session are cleared here, so a join found in the loop below can only come
  // from the new login.
  AgoraSignalTestDriver::TakeSentFrames();
  AgoraSignalTestDriver::SetAutoAnswerLogin(200, 9);
  EXPECT_EQ(Seen([] { AGLoginManager::GetInstance().Login(kAppId, "Teacher01", "tok", 0, ""); }),
            Events{"login:9,0"});
  EXPECT_TRUE(AGLoginManager::GetInstance().IsOnline());
  // Rejoins would have gone out with the login's answer, before its callback.
  for (const std::string& sent : AgoraSignalTestDriver::TakeSentFrames()) {
    EXPECT_NE(Json(sent).value("type").toString(), "sig_channel_join") << sent;
  }
}

TEST_F(SignallingTest, RefusedTokenFailsTheLogin) {
  LogIn(11);
  // 302 is the hub's refusal. During the attempt to come back it ends in logout:102; for a login
  // asked for by the caller it becomes login code 206, with uid 11 from the last success.
  AgoraSignalTestDriver::SetAutoAnswerLogin(302);
  const size_t before = recorder_.Events().size();
  AgoraSignalTestDriver::DropConnection();
  EXPECT_EQ(recorder_.Before("logout:102", before), Events{"reconnecting:1"});
  EXPECT_EQ(Seen([] { AGLoginManager::GetInstance().Login(kAppId, "Teacher01", "old", 0, ""); }),
            Events{"login:11,206"});
  EXPECT_FALSE(AGLoginManager::GetInstance().IsOnline());
}

TEST_F(SignallingTest, EachSdkCallbackReachesOnlyItsOwnHandlersWithTextsCutAtNul) {
  struct Case {
    const char* name;
    std::function<void(ICallBack&)> callback;
    Events expected;
  };
  // Texts come as pointer and length and end at the first NUL within that length: five bytes of
  // "ab\0cd" give ab. A null pointer or a length of 0 gives an empty text. The failed invitation
  // shows the order of the numbers: uid 2, then code 408, then the extra text.
  const std::vector<Case> cases = {
      {"channel id cut at NUL",
       [](ICallBack& h) { h.onChannelJoined("ab\0cd", 5); },
       {"joined:ab"}},
      {"join failed", [](ICallBack& h) { h.onChannelJoinFailed("c1", 2, 9); }, {"joinfailed:c1,9"}},
      {"channel left", [](ICallBack& h) { h.onChannelLeaved("c1", 2, 0); }, {"left:c1,0"}},
      {"user left", [](ICallBack& h) { h.onChannelUserLeaved("stu", 3, 5); }, {"userleft:stu,5"}},
      {"user joined",
       [](ICallBack& h) { h.onChannelUserJoined("stu", 3, 5); },
       {"userjoined:stu,5"}},
      {"channel message cut at NUL",
       [](ICallBack& h) { h.onMessageChannelReceive("c1", 2, "stu", 3, 4, "x\0y", 3); },
       {"chmsg:c1,stu,4,x"}},
      {"instant message",
       [](ICallBack& h) { h.onMessageInstantReceive("stu", 3, 4, "hi", 2); },
       {"instant:stu,4,hi"}},
      {"send error, null id",
       [](ICallBack& h) { h.onMessageSendError(nullptr, 4, 9); },
       {"senderror:,9"}},
      {"send error, empty id",
       [](ICallBack& h) { h.onMessageSendError("m1", 0, 9); },
       {"senderror:,9"}},
      {"sent", [](ICallBack& h) { h.onMessageSendSuccess("m1", 2); }, {"sent:m1"}},
      {"reconnecting", [](ICallBack& h) { h.onReconnecting(3); }, {"reconnecting:3"}},
      {"invite received",
       [](ICallBack& h) { h.onInviteReceived("c1", 2, "stu", 3, 0, "ex", 2); },
       {"invite:c1,stu,0,ex"}},
      {"invite arrived",
       [](ICallBack& h) { h.onInviteReceivedByPeer("c1", 2, "stu", 3, 0); },
       {"arrived:c1,stu,0"}},
      {"accepted",
       [](ICallBack& h) { h.onInviteAcceptedByPeer("c1", 2, "stu", 3, 1, "a", 1); },
       {"accepted:c1,stu,1,a"}},
      {"refused",
       [](ICallBack& h) { h.onInviteRefusedByPeer("c1", 2, "stu", 3, 1, "r", 1); },
       {"refused:c1,stu,1,r"}},
      {"failed keeps its five values in order",
       [](ICallBack& h) { h.onInviteFailed("c1", 2, "stu", 3, 2, 408, "e", 1); },
       {"failed:c1,stu,2,408,e"}},
      {"ended by peer",
       [](ICallBack& h) { h.onInviteEndByPeer("c1", 2, "stu", 3, 1, "", 0); },
       {"endbypeer:c1,stu,1,"}},
      {"ended by this side",
       [](ICallBack& h) { h.onInviteEndByMyself("c1", 2, "stu", 3, 0); },
       {"endbymyself:c1,stu,0"}},
      {"logout", [](ICallBack& h) { h.onLogout(103); }, {"logout:103"}},
  };
  for (const Case& c : cases) {
    // A callback that also reached a second handler would add a line here and fail the comparison.
    EXPECT_EQ(Seen([&c] { AgoraSignalTestDriver::CallBack(Sdk(), c.callback); }), c.expected)
        << c.name;
  }
  // Notices reach their observers on the UI-helper thread; messages and send
  // results may run on the SDK's.
  for (const std::string& event : recorder_.OffUiHelperThread()) {
    const std::string kind = event.substr(0, event.find(':'));
    EXPECT_TRUE(kind == "chmsg" || kind == "instant" || kind == "senderror" || kind == "sent")
        << event;
  }
}

TEST_F(SignallingTest, SdkLogTextKeepsItsPointerAndLengthOnTheSdkThread) {
  const size_t before = sdk_log_.Events().size();
  AgoraSignalTestDriver::CallBack(Sdk(), [](ICallBack& h) { h.onLog("a\0b", 3); });
  // The log handler runs on the SDK's thread, so the line may not be there yet when CallBack()
  // returns.
  ASSERT_TRUE(sdk_log_.WaitFor(before + 1));
  // Unlike the other texts, a log line keeps its NUL: all three bytes arrive.
  EXPECT_EQ(sdk_log_.Events().back(), std::string("a\0b", 3));
  EXPECT_EQ(sdk_log_.OffUiHelperThread().size(), sdk_log_.Events().size());
}

TEST_F(SignallingTest, RequestsBecomeHubFrames) {
  LogIn(5);
  struct Case {
    const char* name;
    std::function<void()> request;
    const char* type;
    QJsonObject fields;
  };
  // What goes out is not changed on the way: Stu1 keeps its capital, unlike the account at login,
  // and the three bytes of a\0b stay whole, where a received text would be cut at the NUL. No
  // answers are delivered, so the leave and message requests go out without the join having been
  // confirmed.
  const std::vector<Case> cases = {
      {"invite",
       [] { AGInviteManager::GetInstance().Invite("ch1", "Stu1", "{\"x\":1}"); },
       "sig_invite",
       {{"channel", "ch1"}, {"to", "Stu1"}, {"extra", "{\"x\":1}"}}},
      {"accept",
       [] { AGInviteManager::GetInstance().AcceptInvite("ch1", "stu1", 0, "ok"); },
       "sig_invite_accept",
       {{"channel", "ch1"}, {"to", "stu1"}, {"uid", 0}, {"extra", "ok"}}},
      {"refuse",
       [] { AGInviteManager::GetInstance().RefuseInvite("ch1", "stu1", 0, "busy"); },
       "sig_invite_refuse",
       {{"channel", "ch1"}, {"to", "stu1"}, {"uid", 0}, {"extra", "busy"}}},
      {"end",
       [] { AGInviteManager::GetInstance().EndInvite("ch1", "stu1", 0); },
       "sig_invite_end",
       {{"channel", "ch1"}, {"to", "stu1"}, {"uid", 0}}},
      {"join",
       [] { AGSignallingChannelManager::GetInstance().JoinChannel("ch1"); },
       "sig_channel_join",
       {{"channel", "ch1"}}},
      {"leave",
       [] { AGSignallingChannelManager::GetInstance().LeaveChannel("ch1"); },
       "sig_channel_leave",
       {{"channel", "ch1"}}},
      {"channel message with a NUL byte",
       [] {
         AGSignallingChannelManager::GetInstance().SendChannelMessage("ch1", std::string("a\0b", 3),
                                                                      "");
       },
       "sig_channel_msg",
       {{"channel", "ch1"}, {"msg", QString::fromUtf8("a\0b", 3)}, {"msg_id", ""}}},
      {"instant message",
       [] { AGSignallingChannelManager::GetInstance().SendInstantMessage("stu1", 0, "hi", "m1"); },
       "sig_instant_msg",
       {{"to", "stu1"}, {"uid", 0}, {"msg", "hi"}, {"msg_id", "m1"}}},
  };
  for (const Case& c : cases) {
    c.request();
    std::string frame;
    ASSERT_TRUE(AgoraSignalTestDriver::WaitForSentFrame(c.type, &frame, kWaitMs)) << c.name;
    const QJsonObject sent = Json(frame);
    // Only the listed fields are compared; the frame may hold more, such as its type.
    for (auto field = c.fields.begin(); field != c.fields.end(); ++field) {
      EXPECT_EQ(sent.value(field.key()), field.value())
          << c.name << " " << field.key().toStdString();
    }
  }
}

TEST_F(SignallingTest, HubAnswersBecomeTheirEvents) {
  LogIn(5);
  struct Case {
    const char* name;
    QJsonObject frame;
    Events expected;
  };
  // The cases run on one login and build on each other, so their order counts. The join makes stu1
  // a member; stu2's message passes after joining and is dropped after leaving. A message without
  // a uid is reported with 0, even from stu2, who joined with 2. An invite result of 200 gives an
  // arrived event and 408 a failed one that keeps the code. A channel name of 65 characters and a
  // text of 8193 are dropped.
  const std::vector<Case> cases = {
      {"join",
       {{"type", "sig_channel_join_result"},
        {"code", 200},
        {"channel", "ch1"},
        {"members", QJsonArray{"stu1"}}},
       {"joined:ch1"}},
      {"member message",
       {{"type", "sig_channel_msg"},
        {"channel", "ch1"},
        {"from_id", "stu1"},
        {"uid", 0},
        {"msg", "draw"}},
       {"chmsg:ch1,stu1,0,draw"}},
      {"message from an account not in the channel",
       {{"type", "sig_channel_msg"}, {"channel", "ch1"}, {"from_id", "stranger"}, {"msg", "x"}},
       {}},
      {"message on a channel not joined",
       {{"type", "sig_channel_msg"}, {"channel", "ch2"}, {"from_id", "stu1"}, {"msg", "x"}},
       {}},
      {"member joins",
       {{"type", "sig_user_joined"}, {"channel", "ch1"}, {"account", "stu2"}, {"uid", 2}},
       {"userjoined:stu2,2"}},
      {"new member's message",
       {{"type", "sig_channel_msg"}, {"channel", "ch1"}, {"from_id", "stu2"}, {"msg", "y"}},
       {"chmsg:ch1,stu2,0,y"}},
      {"member leaves",
       {{"type", "sig_user_left"}, {"channel", "ch1"}, {"account", "stu2"}, {"uid", 2}},
       {"userleft:stu2,2"}},
      {"left member's message",
       {{"type", "sig_channel_msg"}, {"channel", "ch1"}, {"from_id", "stu2"}, {"msg", "z"}},
       {}},
      {"invitation for this account",
       {{"type", "sig_invite_received"},
        {"channel", "ch9"},
        {"from_id", "stu1"},
        {"to", "teacher01"},
        {"uid", 0},
        {"extra", "e"}},
       {"invite:ch9,stu1,0,e"}},
      {"invitation for another account",
       {{"type", "sig_invite_received"},
        {"channel", "ch9"},
        {"from_id", "stu1"},
        {"to", "other"},
        {"extra", "e"}},
       {}},
      {"over-long channel name",
       {{"type", "sig_invite_received"},
        {"channel", QString(65, 'c')},
        {"from_id", "stu1"},
        {"to", "teacher01"},
        {"extra", ""}},
       {}},
      {"over-long text",
       {{"type", "sig_instant_msg"}, {"from_id", "stu1"}, {"msg", QString(8193, 't')}},
       {}},
      {"unknown frame type", {{"type", "sig_new_thing"}, {"code", 200}}, {}},
      {"invitation delivered",
       {{"type", "sig_invite_result"}, {"code", 200}, {"channel", "ch1"}, {"to", "stu1"}},
       {"arrived:ch1,stu1,0"}},
      {"invitation not deliverable",
       {{"type", "sig_invite_result"},
        {"code", 408},
        {"channel", "ch1"},
        {"to", "stu1"},
        {"extra", "x"}},
       {"failed:ch1,stu1,0,408,x"}},
      {"accepted",
       {{"type", "sig_invite_accepted"},
        {"channel", "ch1"},
        {"from_id", "stu1"},
        {"uid", 0},
        {"extra", "a"}},
       {"accepted:ch1,stu1,0,a"}},
      {"ended by this side",
       {{"type", "sig_invite_end_result"}, {"code", 200}, {"channel", "ch1"}, {"to", "stu1"}},
       {"endbymyself:ch1,stu1,0"}},
      {"send failed",
       {{"type", "sig_msg_result"}, {"code", 404}, {"msg_id", ""}},
       {"senderror:,404"}},
      {"channel left",
       {{"type", "sig_channel_leave_result"}, {"code", 200}, {"channel", "ch1"}},
       {"left:ch1,0"}},
  };
  for (const Case& c : cases) {
    // An empty expected list is checked as strictly as the others, because Seen() waits for its
    // fence before it concludes that nothing came.
    EXPECT_EQ(Seen([&c] { AgoraSignalTestDriver::Deliver(Frame(c.frame)); }), c.expected) << c.name;
  }
  // Dropped frames give no event, so the log has to show that they arrived and why they were
  // dropped.
  const Events log = sdk_log_.Events();
  const auto logged = [&log](const std::string& part) {
    return std::any_of(log.begin(), log.end(), [&part](const std::string& line) {
      return line.find(part) != std::string::npos;
    });
  };
  EXPECT_TRUE(logged("not in the channel"));
  EXPECT_TRUE(logged("another account"));
  EXPECT_TRUE(logged("unknown frame type"));
}

TEST_F(SignallingTest, RequestsThatCannotGoOutFailAtOnce) {
  // Without a login the request is refused on this side with 401; no hub answer is involved.
  EXPECT_EQ(Seen([] { AGSignallingChannelManager::GetInstance().JoinChannel("ch1"); }),
            Events{"joinfailed:ch1,401"});
  LogIn(5);
  // Over-long values fail with 414, again without the hub. The event repeats the full 65-character
  // name, then the account, uid 0, the code and the empty extra text after the last comma.
  EXPECT_EQ(Seen([] { AGInviteManager::GetInstance().Invite(std::string(65, 'c'), "stu1", ""); }),
            Events{"failed:" + std::string(65, 'c') + ",stu1,0,414,"});
  EXPECT_EQ(Seen([] {
              AGSignallingChannelManager::GetInstance().SendChannelMessage(
                  "ch1", std::string(8193, 't'), "m2");
            }),
            Events{"senderror:m2,414"});
  // LogIn() emptied the list, so it covers the two over-long requests.
  EXPECT_TRUE(AgoraSignalTestDriver::TakeSentFrames().empty());
}

TEST_F(SignallingTest, HolderMakesOneInstanceAndDropsRequestsUntilThen) {
  // A holder of its own, since the shared one may already have its instance.
  AGSignallingSdk holder;
  holder.EndInvite("ch1", "stu1", 0);
  holder.SendChannelMessage("ch1", "x", "");
  EXPECT_FALSE(holder.IsOnline());
  EXPECT_EQ(holder.Sdk(), nullptr);

  // Other instances may exist in the process, so the growth by one is checked and not the total.
  const size_t before = AgoraSignalTestDriver::InstanceAppIds().size();
  // An empty id creates nothing and does not use up the one creation: first-app still gets its
  // instance, and second-app comes too late and is ignored.
  holder.CreateOnce("");
  EXPECT_EQ(holder.Sdk(), nullptr);
  holder.CreateOnce("first-app");
  holder.CreateOnce("second-app");
  const std::vector<std::string> ids = AgoraSignalTestDriver::InstanceAppIds();
  ASSERT_EQ(ids.size(), before + 1);
  EXPECT_EQ(ids.back(), "first-app");
  ASSERT_NE(holder.Sdk(), nullptr);
  EXPECT_NE(holder.Sdk()->callbackGet(), nullptr);
  AgoraSignalTestDriver::Destroy(holder.Sdk());
}

}  // namespace
