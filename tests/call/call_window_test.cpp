/*
 * Exercises the call window against fake services from ringing to its end: accept, refusal,
 * time-out, busy, failure and program exit, and also the animated head and the missed-calls notice
 * on their own. A test opens a window, brings in an invitation or a signal, or moves the fake
 * clock; the results are read from the window and from what FakeCallWorld wrote down. Queued
 * signals arrive when Flush runs, so an incoming invitation is followed by one. Windows are
 * deleted before the controller they point to.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "call/ui/call_gif_head_form_ex.h"
#include "call/ui/call_window.h"
#include "call/ui/missed_calls_form_ex.h"
#include "call/vexa_invite_manager.h"
#include "fake_call_services.h"
#include "foundation/literal_text.h"
#include "ui_kit/window_registry.h"

#include <QDateTime>
#include <QKeyEvent>

namespace {

class CallWindowTest : public ::testing::Test {
protected:
  CallWindowTest() : manager_(&services_, &world_.hooks) {}

  // The id 321 is what later turns up at the start of the recorded actions, as in "321 false
  // scholar_decline".
  CallWindow* Open(bool outgoing) {
    CallWindowInfo info;
    info.outgoing = outgoing;
    info.peerName = u"林小雨";
    window_ = new CallWindow(info, &manager_);
    window_->Create();
    window_->SetCallId(321);
    return window_;
  }

  void Incoming(const char* custom) {
    manager_.OnSignallingReceived("chan-in", "s_lin", 0, custom);
    FakeCallServices::Flush();
  }

  ~CallWindowTest() override { delete window_.data(); }

  FakeCallServices services_;
  FakeCallWorld world_;
  VexaInviteManager manager_;
  QPointer<CallWindow> window_;
};

TEST_F(CallWindowTest, UnansweredIncomingCallIsOneMissedCallAndClosesLater) {
  CallWindow* window = Open(false);
  Incoming(R"({"sNimId":"s_lin","sName":"Lin"})");
  // One millisecond short of the limit nothing may happen; the next one ends the call. This pins
  // the time-out to the exact constant.
  services_.Advance(CallWindow::kInviteTimeoutMs - 1);
  EXPECT_FALSE(window->IsFinished());
  services_.Advance(1);
  EXPECT_TRUE(window->IsFinished());
  EXPECT_EQ(window->EndReason(), CallWindow::kTimedOut);
  EXPECT_EQ(world_.missed.size(), 1u);
  EXPECT_EQ(world_.log_uploads, 1);
  EXPECT_FALSE(manager_.HasInvite());
  // An incoming time-out becomes a missed call, while an outgoing one becomes a chat record;
  // neither gives both.
  EXPECT_TRUE(world_.records.empty());
  EXPECT_TRUE(window_);
  services_.Advance(CallWindow::kCloseDelayMs);
  FakeCallServices::Flush();
  // The window may have deleted itself or only be hidden; either counts as closed.
  EXPECT_TRUE(!window_ || !window_->isVisible());
}

TEST_F(CallWindowTest, UnansweredOutgoingCallTellsTheServiceAndSendsTheRecord) {
  CallWindow* window = Open(true);
  services_.Advance(CallWindow::kInviteTimeoutMs);
  EXPECT_EQ(world_.actions, (std::vector<std::string>{"321 false scholar_wait_timeout"}));
  ASSERT_EQ(world_.records.size(), 1u);
  // The spaces around the colon are how JsonCpp's styled output writes a member, so a compact
  // writer would break this search.
  EXPECT_NE(world_.records[0].find("\"flag\" : 5"), std::string::npos);
  EXPECT_TRUE(world_.missed.empty());
  EXPECT_EQ(window->Head()->FirstLine()->text(),
            QCoreApplication::translate("QObject", "CALL_GIF_LB_TIP1_TIMEOUT"));
  // isVisibleTo asks whether the child would appear with the window shown, so the check does not
  // depend on the window being on screen.
  EXPECT_TRUE(window->Head()->SecondLine()->isVisibleTo(window));
  EXPECT_TRUE(window->ConfirmButton()->isVisibleTo(window));
}

// An accept that did not go ahead leaves the call ringing and the teacher
// free to refuse it.
TEST_F(CallWindowTest, FailedAcceptLetsTheTeacherRejectAgain) {
  CallWindow* window = Open(false);
  // No invitation was delivered, so the controller has nothing to accept. The failed attempt must
  // not reach the service either, as the refusal below is to be the only action.
  window->SlotOnAccept();
  EXPECT_FALSE(window->IsAccepted());
  EXPECT_TRUE(window->RejectButton()->isEnabled());
  EXPECT_TRUE(world_.actions.empty());
  window->RejectButton()->click();
  EXPECT_TRUE(window->IsFinished());
  EXPECT_EQ(window->EndReason(), CallWindow::kRejected);
  EXPECT_EQ(world_.actions, (std::vector<std::string>{"321 false scholar_decline"}));
}

TEST_F(CallWindowTest, AcceptedIncomingCallReachesTheConnectedState) {
  CallWindow* window = Open(false);
  Incoming(R"({"sNimId":"s_lin","inviteMethod":1})");
  window->AcceptButton()->click();
  // The accept is reported on the click, before the token and the joins are answered.
  EXPECT_EQ(world_.actions, (std::vector<std::string>{"321 true scholar_accept"}));
  world_.token_reply(0, u"", AgoraNimAccount());
  FakeCallServices::Flush();
  services_.AnswerJoins(0);
  EXPECT_TRUE(window->IsFinished());
  EXPECT_EQ(window->EndReason(), CallWindow::kAccepted);
  EXPECT_EQ(window->Head()->FirstLine()->text(), GetLiteralText("connecting"));
  ASSERT_EQ(world_.lessons.size(), 1u);
  EXPECT_TRUE(world_.missed.empty());
  // The ring time-out passes after the call has connected and must not turn it into a missed one.
  services_.Advance(CallWindow::kInviteTimeoutMs);
  EXPECT_TRUE(world_.missed.empty());
}

// A student's call that rings the teacher, with a controller of its own, so that
// nothing stays from one case to the next.
struct RingingCall {
  RingingCall() : manager(&services, &world.hooks) {
    CallWindowInfo info;
    info.peerName = u"林小雨";
    window = new CallWindow(info, &manager);
    window->Create();
    manager.OnSignallingReceived("chan-in", "s_lin", 0, R"({"sNimId":"s_lin","inviteMethod":1})");
    FakeCallServices::Flush();
  }
  ~RingingCall() { delete window.data(); }

  FakeCallServices services;
  FakeCallWorld world;
  // The controller takes the addresses of the two members above it, so they are declared first and
  // destroyed last.
  VexaInviteManager manager;
  QPointer<CallWindow> window;
};

// Until its channels are joined an accepted call can still end: by the teacher
// (hang-up, Escape, a close from the window system) or by a join that outlasts
// the time-out. A join answered after that opens no lesson.
TEST(CallWindowEndTest, AcceptedCallThatDoesNotConnectCanAlwaysEnd) {
  const auto escape = [](CallWindow* window, FakeCallServices&) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &key);
  };
  const struct {
    const char* name;
    std::function<void(CallWindow*, FakeCallServices&)> end;
  } cases[] = {
      {"hang-up", [](CallWindow* window, FakeCallServices&) { window->RejectButton()->click(); }},
      {"escape", escape},
      {"close", [](CallWindow* window, FakeCallServices&) { window->close(); }},
      {"join time-out",
       [](CallWindow*, FakeCallServices& services) {
         services.Advance(CallWindow::kInviteTimeoutMs);
       }},
  };
  for (const auto& c : cases) {
    RingingCall call;
    FakeCallServices& services = call.services;
    FakeCallWorld& world = call.world;
    VexaInviteManager& manager = call.manager;
    CallWindow* window = call.window;
    // The call is answered with 1 ms of ring time left. The time-out case then moves on by the
    // whole limit, past that point, and must still end as a hang-up with no missed call.
    services.Advance(CallWindow::kInviteTimeoutMs - 1);
    window->AcceptButton()->click();
    world.token_reply(0, u"", AgoraNimAccount());
    FakeCallServices::Flush();
    ASSERT_TRUE(window->RejectButton()->isVisibleTo(window)) << c.name;
    EXPECT_TRUE(window->RejectButton()->isEnabled()) << c.name;
    // Empties the list, so the count of destroy_channels below covers only what ending the call
    // asked for.
    services.Take();

    c.end(window, services);
    FakeCallServices::Flush();
    EXPECT_TRUE(window->IsFinished()) << c.name;
    EXPECT_FALSE(manager.HasInvite()) << c.name;
    EXPECT_GE(services.Count("destroy_channels"), 1) << c.name;
    EXPECT_TRUE(world.missed.empty()) << c.name;
    EXPECT_EQ(window->Head()->FirstLine()->text(),
              QCoreApplication::translate("QObject", "CALL_GIF_LB_TIP1_HANGUP"))
        << c.name;
    // The fake still holds the join callbacks, so this is an answer that comes after the end.
    services.AnswerJoins(0);
    EXPECT_TRUE(world.lessons.empty()) << c.name;
  }
}

// A ringing or connecting call stays in front of the program's windows (a click
// on the main window must not bury it) until it is answered or ends; then it
// stands as any window, still shown for its last seconds.
TEST(CallWindowStackingTest, RingingOrConnectingCallStaysInFrontUntilAnsweredOrEnded) {
  const auto in_front = [](const CallWindow* window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  };
  const struct {
    const char* name;
    std::function<void(CallWindow*, FakeCallServices&, FakeCallWorld&)> answer;
  } cases[] = {
      {"refused", [](CallWindow* window, FakeCallServices&,
                     FakeCallWorld&) { window->RejectButton()->click(); }},
      {"not answered", [](CallWindow*, FakeCallServices& services,
                          FakeCallWorld&) { services.Advance(CallWindow::kInviteTimeoutMs); }},
      {"answered",
       [&in_front](CallWindow* window, FakeCallServices& services, FakeCallWorld& world) {
         window->AcceptButton()->click();
         world.token_reply(0, u"", AgoraNimAccount());
         FakeCallServices::Flush();
         EXPECT_TRUE(in_front(window)) << "in front while it connects";
         services.AnswerJoins(0);
       }},
  };
  for (const auto& c : cases) {
    RingingCall call;
    CallWindow* window = call.window;
    window->show();
    EXPECT_TRUE(in_front(window)) << c.name;
    c.answer(window, call.services, call.world);
    EXPECT_TRUE(window->IsFinished()) << c.name;
    EXPECT_FALSE(in_front(window)) << c.name;
    // Qt hides a shown widget when setWindowFlags changes it, so dropping the hint must not cost
    // the window its last seconds on screen.
    EXPECT_TRUE(window->isVisible()) << c.name;
  }
}

TEST_F(CallWindowTest, PeerEndsTheCallsInTheirWays) {
  struct Case {
    const char* name;
    std::function<void(VexaInviteManager&)> act;
    int head_state;
  };
  const Case cases[] = {
      {"refused", [](VexaInviteManager& m) { emit m.SignalRejectByPeer(""); },
       CallGifHeadFormEx::kBusyOrRejected},
      {"busy", [](VexaInviteManager& m) { emit m.SignalCallBusy(); },
       CallGifHeadFormEx::kBusyOrRejected},
      {"failed", [](VexaInviteManager& m) { emit m.SignalCall("c", -1); },
       CallGifHeadFormEx::kHungUp},
  };
  for (const Case& c : cases) {
    world_.actions.clear();
    world_.records.clear();
    CallWindow* window = Open(true);
    c.act(manager_);
    EXPECT_TRUE(window->IsFinished()) << c.name;
    // A second head set to the expected state supplies the text, so the test follows the wording.
    // Refused and busy share one state and therefore one text.
    CallGifHeadFormEx expected(u"", "");
    expected.SetState(c.head_state, 0);
    EXPECT_EQ(window->Head()->FirstLine()->text(), expected.FirstLine()->text()) << c.name;
    delete window;
  }
}

TEST_F(CallWindowTest, AppExitHangsUpQuietly) {
  CallWindow* window = Open(true);
  window->CloseForAppExit();
  // An outgoing call still ringing at exit is neither reported to the service nor recorded in the
  // chat.
  EXPECT_TRUE(world_.actions.empty());
  EXPECT_TRUE(world_.records.empty());
  EXPECT_TRUE(!window_ || !window_->isVisible());
}

TEST(CallGifHead, DotsCycleAndOnlyTimeOutShowsTheSecondLine) {
  CallGifHeadFormEx head(u"Lin", "");
  head.SetState(CallGifHeadFormEx::kOutgoing, 0);
  EXPECT_TRUE(head.DotsRunning());
  QStringList seen;
  // The first tick shows no dots and the fourth shows three, so the fifth is back at none: the
  // cycle has four steps.
  for (int i = 0; i < 5; ++i) {
    head.SlotChangeDotState();
    seen << head.Dots()->text();
  }
  EXPECT_EQ(seen, (QStringList{"", ".", "..", "...", ""}));
  for (int state = 0; state <= 9; ++state) {
    head.SetState(state, 12);
    EXPECT_EQ(head.SecondLine()->isVisibleTo(&head), state == CallGifHeadFormEx::kTimedOut)
        << state;
  }
  EXPECT_FALSE(head.DotsRunning());
}

TEST(MissedCalls, CountsUntilClosedAndShowsTheLastCaller) {
  int callbacks = 0;
  One2OneCallInfo last_request;
  auto call_back = [&](const One2OneCallInfo& request) {
    ++callbacks;
    last_request = request;
  };
  for (const char16_t* name : {u"甲", u"乙", u"丙"}) {
    PeerCallBasicInfo peer;
    peer.peerName = name;
    peer.peerAccid = "s_c";
    peer.calleeId = 3;
    ShowMissedCallsWindow(peer, 0, call_back);
  }
  auto* notice = qobject_cast<MissedCallsFormEx*>(
      WindowRegistry::GetInstance().GetWindow(u"MissedCallsFormEx", u"MissedCallsFormEx"));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->Count(), 3);
  EXPECT_TRUE(notice->Title()->text().contains("3"));
  EXPECT_TRUE(notice->Name()->text().startsWith(QString::fromUtf8("丙")));
  // The expected text is built in local time here, so it does not depend on the machine's time
  // zone.
  EXPECT_TRUE(notice->CallTime()->text().contains(
      QDateTime::fromSecsSinceEpoch(0).toString("yyyy-MM-dd hh:mm")));
  notice->SlotCallback();
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(last_request.launchFrom, "Rts_chat");
  EXPECT_EQ(last_request.calleeId, 3);
  // Closing resets the count but keeps the object, so the next missed call makes 1 on the same
  // notice.
  notice->SlotClose();
  ShowMissedCallsWindow(PeerCallBasicInfo(), 0, call_back);
  EXPECT_EQ(notice->Count(), 1);
  // The callback refers to this test's locals, so the notice must not outlive them.
  delete notice;
}

}  // namespace
