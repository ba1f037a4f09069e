/*
 * Plays both sides of one-to-one calls against a VexaInviteManager whose services, timers and
 * hooks are fakes. A test starts a call with CallOut or receives one with RingIn, then feeds
 * vendor notices to the manager. Results are read in three places: request lines from
 * services_.Take(), signals from TakeEvents(), and hook effects such as boxes, windows and logs in
 * world_. Work is queued, so Flush has to run before results are read, and Advance moves the fake
 * time for retries and delays.
 */
#include <gtest/gtest.h>

#include <QObject>

#include <string>
#include <vector>

#include "call/agora_invite.h"
#include "call/nim_invite.h"
#include "call/vexa_invite_manager.h"
#include "fake_call_services.h"

namespace {

using Lines = std::vector<std::string>;

// Turns each signal of the manager into a text line, so that a test can compare which signals came
// and in what order. CallOut and RingIn bring the manager into the two starting states, an
// outgoing call and a ringing one.
class CallControllerTest : public ::testing::Test {
protected:
  CallControllerTest() : manager_(&services_, &world_.hooks) {
    QObject::connect(&manager_, &InviteManager::SignalCall, [this](std::string id, int code) {
      Seen("call " + id + " " + std::to_string(code));
    });
    QObject::connect(&manager_, &InviteManager::SignalAcceptByPeer,
                     [this](std::string extra) { Seen("accepted_by_peer " + extra); });
    QObject::connect(&manager_, &InviteManager::SignalAcceptMyself,
                     [this] { Seen("accepted_myself"); });
    QObject::connect(&manager_, &InviteManager::SignalRejectByPeer,
                     [this](std::string) { Seen("rejected_by_peer"); });
    QObject::connect(&manager_, &InviteManager::SignalCallBusy, [this] { Seen("busy"); });
    QObject::connect(&manager_, &InviteManager::SignalPeerEndCall, [this] { Seen("peer_end"); });
    QObject::connect(&manager_, &InviteManager::SignalInviteEnd, [this] { Seen("invite_end"); });
  }

  void Seen(const std::string& event) { events_.push_back(event); }

  // Flushes first so that signals from queued work are included, then empties the list: each call
  // returns just the events since the last one.
  Lines TakeEvents() {
    FakeCallServices::Flush();
    Lines taken;
    taken.swap(events_);
    return taken;
  }

  // The teacher calls; the service answers with the vendor code and accounts.
  void CallOut(const char* vendors, const std::string& accounts, int64_t id = 900) {
    One2OneCallInfo request;
    request.calleeId = 42;
    request.peerAccid = "s_lin";
    request.peerName = "Lin";
    manager_.StartCalling(request);
    One2OneCallInfo reply;
    // The code picks the vendor: in these tests "111" leads to Agora requests and "000" to NetEase
    // ones.
    ApplyVendorCode(vendors, &reply);
    reply.servImId = id;
    reply.channelName = "chan-" + std::to_string(id);
    reply.peerAccid = "s_lin";
    reply.calleeId = 42;
    // Splits at commas: "s_a,s_b" gives s_a, then start is 4 and the rest gives s_b, after which
    // start is 8, past the size of 7, and the loop ends. An empty text still runs once and adds
    // one empty account.
    for (size_t start = 0; start <= accounts.size();) {
      const size_t comma = accounts.find(',', start);
      reply.peerAccountList.push_back(accounts.substr(start, comma - start));
      start = comma == std::string::npos ? accounts.size() + 1 : comma + 1;
    }
    world_.start_reply(0, u"", reply, true);
    // The channel key is asked for in response to the start reply, so the queue must run before
    // token_reply can be called.
    FakeCallServices::Flush();
    AgoraNimAccount keys;
    keys.agoraUser2SignalKey = "channel-key";
    world_.token_reply(0, u"", keys);
    FakeCallServices::Flush();
  }

  void RingIn(NetworkServiceType type, const std::string& sender, const std::string& custom) {
    // NetEase calls are known by the session "rts-1" and Agora calls by the channel "chan-in";
    // later notices must name the same one to count.
    if (type == kNetworkNetEase) {
      manager_.OnNimReceived("rts-1", sender, custom, "rts-channel");
    } else {
      manager_.OnSignallingReceived("chan-in", sender, 5, custom);
    }
    FakeCallServices::Flush();
  }

  // The manager is given the addresses of services_ and world_.hooks. Members are destroyed in
  // reverse order, so declaring both before manager_ keeps them alive for as long as it lives.
  FakeCallServices services_;
  FakeCallWorld world_;
  VexaInviteManager manager_;
  Lines events_;
};

TEST_F(CallControllerTest, AgoraCallRingsEveryDeviceOnceChannelsJoinedAndTheAcceptingOneWins) {
  CallOut("111", "s_a,s_b");
  // No invitation goes out yet: the old channels are dropped and the new one is joined first, so
  // nobody is rung into a channel the teacher failed to enter.
  EXPECT_EQ(services_.Take(), (Lines{"destroy_channels", "join chan-900"}));
  services_.AnswerJoins(0);
  EXPECT_EQ(services_.Take(), (Lines{"invite chan-900 s_a", "invite chan-900 s_b"}));

  // An acceptance needs both the right channel and an invited account. The first has a stranger's
  // account, the second another channel, so the one event left is that of the call having started.
  manager_.OnSignallingAccepted("chan-900", "s_mallory", 0, "{}");
  manager_.OnSignallingAccepted("chan-other", "s_b", 0, "{}");
  EXPECT_EQ(TakeEvents(), (Lines{"call chan-900 0"}));

  manager_.OnSignallingAccepted("chan-900", "s_b", 9, "ver");
  EXPECT_EQ(TakeEvents(), (Lines{"accepted_by_peer ver"}));
  // The device that did not answer stops ringing, and the accepting account becomes the peer of
  // the call.
  EXPECT_EQ(services_.Take(), (Lines{"end_invite chan-900 s_a"}));
  EXPECT_EQ(manager_.GetCallInfo().peerAgoraAccount, "s_b");
}

TEST_F(CallControllerTest, NetEaseStartIsRepeatedUntilTheFirstAnswer) {
  CallOut("000", "");
  // NetEase rings the peer's own account from the call record, not the account list, which is
  // empty here.
  EXPECT_EQ(services_.Count("start_rts s_lin"), 1);
  services_.Advance(NimInvite::kStartRetryMs);
  services_.Advance(NimInvite::kStartRetryMs);
  EXPECT_EQ(services_.Count("start_rts s_lin"), 3);
  ASSERT_EQ(services_.rts_starts.size(), 3u);
  // The third attempt is answered first and settles the call. The late 408 for the first attempt
  // must then neither report a failure nor replace the session.
  services_.rts_starts[2](200, "rts-s", "rts-c");
  services_.rts_starts[0](408, "rts-late", "");
  EXPECT_EQ(TakeEvents(), (Lines{"call rts-s 0"}));
  services_.Take();
  // Four more intervals pass without a request, which shows that the first answer stopped the
  // repeat timer.
  services_.Advance(4 * NimInvite::kStartRetryMs);
  EXPECT_TRUE(services_.Take().empty());
  EXPECT_EQ(manager_.GetCallInfo().rtsChannelId, "rts-c");

  manager_.OnAckNotify("rts-other", false);
  // False means the peer refused. The same notice for another session, one line earlier, adds no
  // event.
  manager_.OnAckNotify("rts-s", false);
  EXPECT_EQ(TakeEvents(), (Lines{"rejected_by_peer"}));
}

// Busy and end notices count only from the current call's session or peer.
TEST_F(CallControllerTest, BusyAndEndNoticesFromElsewhereAreIgnored) {
  CallOut("111", "s_a");
  services_.AnswerJoins(0);
  TakeEvents();
  const std::string busy = BuildBusyText("30");
  manager_.OnInstantMessage("s_mallory", 0, busy);
  manager_.OnControlNotify("rts-none", busy);
  manager_.OnSignallingInviteEnd("chan-900", "s_mallory", 0, "");
  manager_.OnSignallingRefused("chan-900", "s_mallory", 0, "");
  EXPECT_TRUE(TakeEvents().empty());
  // The right sender is not enough: the text itself must be a busy notice.
  manager_.OnInstantMessage("s_a", 0, R"({"code":2})");
  EXPECT_TRUE(TakeEvents().empty());
  manager_.OnInstantMessage("s_a", 0, busy);
  EXPECT_EQ(TakeEvents(), (Lines{"busy"}));

  CallOut("000", "", 901);
  services_.rts_starts.back()(200, "rts-901", "");
  TakeEvents();
  manager_.OnControlNotify("rts-other", busy);
  manager_.OnHangupNotify("rts-other");
  EXPECT_TRUE(TakeEvents().empty());
  manager_.OnControlNotify("rts-901", busy);
  manager_.OnHangupNotify("rts-901");
  // The control message gives "busy"; the hang-up gives both other events, the end of the
  // invitation before the end by the peer.
  EXPECT_EQ(TakeEvents(), (Lines{"busy", "invite_end", "peer_end"}));
}

TEST_F(CallControllerTest, IncomingCallNamingAnotherCallerDoesNotRing) {
  struct Case {
    NetworkServiceType type;
    const char* sender;
    const char* custom;
    bool rings;
  };
  // The caller named in the custom text must be the real sender. A text that cannot be parsed
  // names nobody and so contradicts nothing, and the call rings. In the last case the text says
  // method 1, but the call came through NetEase and is expected to keep that type.
  const Case cases[] = {
      {kNetworkNetEase, "s_lin", R"({"sNimId":"s_lin","servImId":"5","inviteMethod":0})", true},
      {kNetworkNetEase, "s_mallory", R"({"sNimId":"s_lin","inviteMethod":0})", false},
      {kNetworkAgora, "s_lin", R"({"sNimId":"s_lin","servImId":"6"})", true},
      {kNetworkAgora, "s_mallory", R"({"sNimId":"s_lin"})", false},
      {kNetworkAgora, "s_lin", "not json", true},
      {kNetworkNetEase, "s_lin", "not json", true},
      {kNetworkNetEase, "s_lin", R"({"sNimId":"s_lin","inviteMethod":1})", true},
  };
  for (const Case& c : cases) {
    world_.windows.clear();
    // An open window would make the next caller a second one who gets the busy answer, so each
    // pass closes it.
    world_.window_open = false;
    RingIn(c.type, c.sender, c.custom);
    EXPECT_EQ(world_.windows.size(), c.rings ? 1u : 0u) << c.sender << " " << c.custom;
    EXPECT_EQ(manager_.HasInvite(), c.rings) << c.custom;
    if (c.rings) {
      EXPECT_EQ(manager_.GetInviteMethod(), c.type) << c.custom;
    }
    manager_.HangUpInvite();
  }
}

TEST_F(CallControllerTest, SecondCallerWhileBusyGetsTheBusyTextAndAMissedCallASecondLater) {
  RingIn(kNetworkAgora, "s_lin", R"({"sNimId":"s_lin","sName":"Lin"})");
  services_.Take();
  RingIn(kNetworkNetEase, "s_zhao", R"({"sNimId":"s_zhao","sName":"Zhao"})");
  // The busy answer goes back through the second caller's own session, while the first call keeps
  // its channel.
  EXPECT_EQ(services_.Take(), (Lines{"control_rts rts-1"}));
  EXPECT_TRUE(IsBusyText(services_.last_text));
  EXPECT_EQ(manager_.GetCallInfo().channelName, "chan-in");
  // Nothing is recorded at once; the missed call appears when the delay has run out.
  EXPECT_TRUE(world_.missed.empty());
  services_.Advance(VexaInviteManager::kBusyMissDelayMs);
  ASSERT_EQ(world_.missed.size(), 1u);
  EXPECT_EQ(world_.missed[0].peerAccid, "s_zhao");
}

// A failed invitation is sent again after a back-off of a second or more,
// doubling, and never past the call's ringing time.
TEST_F(CallControllerTest, FailedAgoraInvitationIsSentAgainWithBackOff) {
  CallOut("111", "s_a");
  services_.AnswerJoins(0);
  services_.Take();
  int64_t waited = 0;
  std::vector<int64_t> gaps;
  // Each pass reports a failure, checks that nothing is sent at once, then moves time on in steps
  // of 100 ms until a request appears. The steps counted become the gap, so gaps are measured in
  // whole hundreds.
  while (waited < AgoraInvite::kRingingMs) {
    manager_.OnSignallingInviteFail("chan-900", "s_a", 0, 503);
    FakeCallServices::Flush();
    EXPECT_TRUE(services_.Take().empty()) << "sent again at once";
    int64_t gap = 0;
    while (services_.requests.empty() && waited < AgoraInvite::kRingingMs) {
      services_.Advance(100);
      gap += 100;
      waited += 100;
    }
    // The last pass can use up the ringing time without a new request; its wait is not a gap and
    // is left out.
    if (!services_.Take().empty()) {
      gaps.push_back(gap);
    }
  }
  ASSERT_GE(gaps.size(), 3u);
  // The gaps must start at the first retry time and double: with 1000 ms they would run 1000, 2000
  // and so on.
  EXPECT_EQ(gaps[0], AgoraInvite::kFirstRetryMs);
  EXPECT_EQ(gaps[1], 2 * AgoraInvite::kFirstRetryMs);
  int64_t total = 0;
  for (int64_t gap : gaps) {
    total += gap;
  }
  EXPECT_LT(total, AgoraInvite::kRingingMs);
}

// The log name is made of the call's servImId and its vendor, so 11 through NetEase gives
// "11_Nim_...". Ids left over from an earlier call would show up in the second or third name.
TEST_F(CallControllerTest, EachCallsLessonLogIsNamedFromItsOwnRecord) {
  RingIn(kNetworkNetEase, "s_lin", R"({"sNimId":"s_lin","servImId":"11","inviteMethod":0})");
  manager_.HangUpInvite();
  world_.window_open = false;
  RingIn(kNetworkAgora, "s_zhao", R"({"sNimId":"s_zhao","servImId":"22","inviteMethod":1})");
  manager_.HangUpInvite();
  world_.window_open = false;
  CallOut("000", "", 33);
  EXPECT_EQ(world_.log_files,
            (std::vector<std::u16string>{u"11_Nim_tea_501_o2o.log", u"22_Agora_tea_501_o2o.log",
                                         u"33_Nim_tea_501_o2o.log"}));
}

TEST_F(CallControllerTest, AgoraAcceptanceGoesOutOnlyAfterTheMediaChannelJoined) {
  RingIn(kNetworkAgora, "s_lin", R"({"sNimId":"s_lin","servImId":"6","inviteMethod":1})");
  services_.Take();
  ASSERT_TRUE(manager_.AcceptCall());
  AgoraNimAccount keys;
  world_.token_reply(0, u"", keys);
  FakeCallServices::Flush();
  EXPECT_EQ(world_.token_channels, (Lines{"chan-in"}));
  EXPECT_EQ(services_.Take(), (Lines{"destroy_channels", "join chan-in"}));
  // Neither the acceptance nor any signal is sent while the join is unanswered, so the caller is
  // not told of a teacher who has no media yet.
  EXPECT_TRUE(TakeEvents().empty());
  services_.AnswerJoins(0);
  EXPECT_EQ(services_.Take(), (Lines{"accept_invite chan-in s_lin"}));
  EXPECT_EQ(TakeEvents(), (Lines{"accepted_myself", "call chan-in 0"}));
}

TEST_F(CallControllerTest, NetEaseIncomingCallIsAcceptedByItsAcknowledgement) {
  RingIn(kNetworkNetEase, "s_lin", R"({"sNimId":"s_lin","servImId":"8","inviteMethod":0})");
  EXPECT_EQ(world_.call_id, 8u);
  services_.Take();
  ASSERT_TRUE(manager_.AcceptCall());
  // NetEase needs no channel key or join here: the acceptance is sent straight away, and its
  // acknowledgement settles the call.
  EXPECT_EQ(services_.Take(), (Lines{"destroy_channels", "accept_rts rts-1"}));
  ASSERT_TRUE(services_.ack);
  services_.ack(200);
  // The order differs from the Agora path, where "accepted_myself" comes before the call event.
  EXPECT_EQ(TakeEvents(), (Lines{"call rts-1 0", "accepted_myself"}));
  manager_.EnterOnlineClass(BuildExchangeVersionJson(15));
  ASSERT_EQ(world_.lessons.size(), 1u);
  EXPECT_EQ(world_.lessons[0].exchangeVersion, 15);
  // The lesson gets the channel that came with the incoming notice, while the media channels are
  // opened on the session "rts-1".
  EXPECT_EQ(world_.lessons[0].rtsChannelId, "rts-channel");
  EXPECT_EQ(services_.Take(), (Lines{"open_nim_channels rts-1"}));
}

TEST_F(CallControllerTest, AnswerOnAnotherClientEndsTheRinging) {
  // Whether the other client accepted or refused, this one stops ringing with the same event; a
  // notice for another session changes nothing.
  for (bool accepted : {true, false}) {
    RingIn(kNetworkNetEase, "s_lin", R"({"sNimId":"s_lin","inviteMethod":0})");
    TakeEvents();
    manager_.OnSyncAckNotify("rts-other", accepted);
    EXPECT_TRUE(TakeEvents().empty());
    manager_.OnSyncAckNotify("rts-1", accepted);
    EXPECT_EQ(TakeEvents(), (Lines{"invite_end"}));
    manager_.HangUpInvite();
    world_.window_open = false;
  }
}

TEST_F(CallControllerTest, NetEaseRefusalCancelAndHangUpOnEachSide) {
  RingIn(kNetworkNetEase, "s_lin", R"({"sNimId":"s_lin","inviteMethod":0})");
  services_.Take();
  manager_.RejectCall();
  EXPECT_EQ(services_.Take(), (Lines{"refuse_rts rts-1"}));
  // A refusal is sent without a callback, so there is no answer to wait for.
  EXPECT_FALSE(services_.ack);
  manager_.CancelInvite(std::string());
  // Cancelling an incoming call that was not accepted refuses it, whereas cancelling an outgoing
  // one, as below, hangs up its session.
  EXPECT_EQ(services_.Take(), (Lines{"destroy_channels", "refuse_rts rts-1"}));
  world_.window_open = false;

  CallOut("000", "", 902);
  services_.rts_starts.back()(200, "rts-902", "");
  services_.Take();
  manager_.CancelInvite(std::string());
  EXPECT_EQ(services_.Take(), (Lines{"destroy_channels", "hangup_rts rts-902"}));
  EXPECT_FALSE(manager_.HasInvite());

  world_.window_open = false;
  CallOut("000", "", 903);
  services_.rts_starts.back()(200, "rts-903", "");
  services_.Take();
  manager_.HangUpInvite();
  // For an outgoing call, HangUpInvite sends the same two requests as CancelInvite.
  EXPECT_EQ(services_.Take(), (Lines{"destroy_channels", "hangup_rts rts-903"}));
}

TEST_F(CallControllerTest, PeerHangingUpDuringAcceptLeavesNoCall) {
  RingIn(kNetworkAgora, "s_lin", R"({"sNimId":"s_lin","inviteMethod":1})");
  ASSERT_TRUE(manager_.AcceptCall());
  manager_.OnSignallingInviteEnd("chan-in", "s_lin", 0, "");
  EXPECT_EQ(TakeEvents(), (Lines{"invite_end", "peer_end"}));
  manager_.CancelInvite(std::string());
  services_.Take();
  // The key asked for by AcceptCall arrives after the peer has gone. It must not lead to a join or
  // bring the invitation back.
  world_.token_reply(0, u"", AgoraNimAccount());
  FakeCallServices::Flush();
  EXPECT_TRUE(services_.Take().empty());
  EXPECT_FALSE(manager_.HasInvite());
}

// The teacher cancels while the service, the login or the channel key is
// still on its way: the late answer rings nobody.
TEST_F(CallControllerTest, LateStepsOfACancelledCallGoNoFurther) {
  // Pass 0 hangs up before the service has answered the start, pass 1 after that answer but before
  // the channel key.
  for (int cancelled_at = 0; cancelled_at < 2; ++cancelled_at) {
    world_.window_open = false;
    services_.Take();
    One2OneCallInfo request;
    request.calleeId = 42;
    manager_.StartCalling(request);
    if (cancelled_at == 0) {
      manager_.HangUpInvite();
    }
    One2OneCallInfo reply;
    reply.channelName = "chan-late";
    reply.peerAccountList = {"s_a"};
    world_.start_reply(0, u"", reply, true);
    FakeCallServices::Flush();
    if (cancelled_at == 1) {
      manager_.HangUpInvite();
    }
    // In pass 0 the key is never asked for, so there may be no callback to call.
    if (world_.token_reply) {
      world_.token_reply(0, u"", AgoraNimAccount());
      FakeCallServices::Flush();
    }
    // Other requests, such as closing channels, are allowed; a line with "join" or "invite" would
    // mean that the cancelled call went on.
    for (const std::string& line : services_.Take()) {
      EXPECT_EQ(line.find("join"), std::string::npos) << cancelled_at;
      EXPECT_EQ(line.find("invite"), std::string::npos) << cancelled_at;
    }
    EXPECT_FALSE(manager_.HasInvite());
  }
}

TEST_F(CallControllerTest, StartFailuresEndTheCallWithTheirBox) {
  struct Case {
    int code;
    bool sign_valid;
    const char* box_key;
  };
  // A signed success without a channel counts as an invalid reply.
  const Case cases[] = {{0, false, "CALL_MANAGER_CLOSE_MSG_0"},
                        {0, true, "CALL_MANAGER_CLOSE_MSG_0"},
                        {1014, true, "CALL_MANAGER_CLOSE_MSG_4"},
                        {500, true, nullptr}};
  for (const Case& c : cases) {
    world_.boxes.clear();
    world_.window_open = false;
    One2OneCallInfo request;
    manager_.StartCalling(request);
    world_.start_reply(c.code, u"service says no", One2OneCallInfo(), c.sign_valid);
    FakeCallServices::Flush();
    const Lines events = TakeEvents();
    ASSERT_FALSE(events.empty());
    // Both replies with code 0 are reported as -1, so that listeners do not take them for a
    // success; other codes pass through as they are.
    EXPECT_NE(events.back().find(c.code == 0 ? " -1" : std::to_string(c.code)), std::string::npos);
    ASSERT_EQ(world_.boxes.size(), 1u);
    // A code with its own box text overrides the message of the service, as 1014 does; for 500 the
    // service's words are shown.
    const std::u16string expected =
        c.box_key ? QCoreApplication::translate("QObject", c.box_key).toStdU16String()
                  : u"service says no";
    EXPECT_EQ(world_.boxes[0], expected);
    EXPECT_TRUE(services_.Take().empty());
    EXPECT_TRUE(world_.token_channels.empty());
  }
}

TEST_F(CallControllerTest, StartWhileACallWindowIsOpenSendsNothing) {
  world_.window_open = true;
  manager_.StartCalling(One2OneCallInfo());
  EXPECT_TRUE(world_.started.empty());
  // The user is told by one box, and the service is not asked to start anything.
  EXPECT_EQ(world_.boxes.size(), 1u);
}

TEST_F(CallControllerTest, CallRecordCarriesTheStartTimeInSeconds) {
  CallOut("111", "s_a");
  manager_.SendCallRecordMessage(5);
  ASSERT_EQ(world_.records.size(), 1u);
  // The match includes the blanks around the colon, so it depends on how the JSON is laid out as
  // well as on the value.
  EXPECT_NE(world_.records[0].find("\"flag\" : 5"), std::string::npos);
  EXPECT_NE(world_.records[0].find("\"timespan\" : 1700000000"), std::string::npos);
  // Searching backwards from position 0 can match at the start alone, so this checks that the
  // record begins with the peer's account.
  EXPECT_EQ(world_.records[0].rfind("s_lin ", 0), 0u);
}

// Hooks nobody filled (a program without the windows or the lesson) are
// skipped: the invitation still rings, and nothing throws.
TEST(CallControllerEmptyHooksTest, AnInvitationWithNoHooksFilledRingsAndThrowsNothing) {
  FakeCallServices services;
  const CallHooks none;
  VexaInviteManager manager(&services, &none);
  manager.OnSignallingReceived("chan-in", "s_lin", 5, R"({"sNimId":"s_lin","servImId":"6"})");
  FakeCallServices::Flush();
  EXPECT_TRUE(manager.HasInvite());
  EXPECT_EQ(manager.GetCallInfo().channelName, "chan-in");

  // No window hook tells of the open call: the next caller rings in its place.
  manager.OnNimReceived("rts-1", "s_zhao", R"({"sNimId":"s_zhao"})", "rts-channel");
  FakeCallServices::Flush();
  // Lets the delay of a missed call pass, so that a timer, had one been started, would meet the
  // unfilled hook here.
  services.Advance(VexaInviteManager::kBusyMissDelayMs);
  EXPECT_TRUE(manager.HasInvite());

  // The remaining calls take the manager through accepting, entering the lesson, recording,
  // hanging up and starting anew, each with no hook to call.
  EXPECT_TRUE(manager.AcceptCall());
  manager.EnterOnlineClass(BuildExchangeVersionJson(15));
  manager.SendCallRecordMessage(1);
  manager.HangUpInvite();
  manager.StartCalling(One2OneCallInfo());
  FakeCallServices::Flush();
}

}  // namespace
