/*
 * Drives a call window with the fake services and checks which sound file the ring opens and
 * whether it loops. The window's sounds reach the ring through the world's hooks, and the ring
 * writes to a sink that logs its calls, so a test reads the result from the sink. A case opens a
 * window, causes one turn of the call and then asks Playing.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

#include "call/call_ring_hooks.h"
#include "call/ui/call_window.h"
#include "call/vexa_invite_manager.h"
#include "fake_call_services.h"
#include "tests/im_service/fake_sound_sink.h"

namespace {

using nim_comp::FakeSink;

// The call window's sounds through the program's ring into a recording sink.
class CallRingHooksTest : public ::testing::Test {
public:
  // The controller is given the address of the hooks, so connecting the ring after it is built
  // still takes effect and replaces the fake ring hooks. The ring owns the sink; sink_ only
  // watches it.
  CallRingHooksTest() : manager_(&services_, &world_.hooks) {
    auto sink = std::make_unique<FakeSink>(&calls_);
    sink_ = sink.get();
    ring_.Init(std::move(sink));
    ConnectRingHooks(&ring_, &world_.hooks);
  }
  // The window uses manager_, so it must go while the members are still alive.
  ~CallRingHooksTest() override { delete window_.data(); }

  CallWindow* Open(bool outgoing) {
    CallWindowInfo info;
    info.outgoing = outgoing;
    window_ = new CallWindow(info, &manager_);
    window_->Create();
    window_->SetCallId(321);
    return window_;
  }

  // The file now open, and whether it starts again when it has played out.
  std::string Playing() {
    const std::u16string& path = sink_->opened_;
    // The name is copied before End, which may change what the sink has open. Without a slash
    // rfind gives npos, and adding 1 wraps to 0, so the whole path is kept.
    const std::u16string name = path.substr(path.rfind(u'/') + 1);
    calls_.clear();
    sink_->End();
    const bool again = calls_ == std::vector<std::string>{"seek", "play"};
    return std::string(name.begin(), name.end()) + (again ? " loop" : " once");
  }

  FakeCallServices services_;
  FakeCallWorld world_;
  VexaInviteManager manager_;
  std::vector<std::string> calls_;
  FakeSink* sink_ = nullptr;
  nim_comp::Ring ring_;
  QPointer<CallWindow> window_;
};

TEST_F(CallRingHooksTest, EachTurnOfACallPlaysItsSound) {
  struct Case {
    const char* name;
    bool outgoing;
    std::function<void(CallRingHooksTest&)> act;
    const char* expected;
  };
  const Case cases[] = {
      {"outgoing", true, [](CallRingHooksTest&) {}, "voip_connecting.wav once"},
      {"outgoing after the delay", true,
       [](CallRingHooksTest& t) { t.services_.Advance(CallWindow::kRingDelayMs); },
       "voip_ring.wav loop"},
      {"incoming", false, [](CallRingHooksTest&) {}, "voip_ring.wav loop"},
      {"refused", true, [](CallRingHooksTest& t) { emit t.manager_.SignalRejectByPeer(""); },
       "voip_peer_reject.wav once"},
      {"busy", true, [](CallRingHooksTest& t) { emit t.manager_.SignalCallBusy(); },
       "voip_peer_busy.wav once"},
      {"no answer", true,
       [](CallRingHooksTest& t) { t.services_.Advance(CallWindow::kInviteTimeoutMs); },
       "voip_no_response.wav once"},
      {"peer hung up", true, [](CallRingHooksTest& t) { emit t.manager_.SignalPeerEndCall(); },
       "new_message.wav once"},
  };
  for (const Case& c : cases) {
    Open(c.outgoing);
    c.act(*this);
    EXPECT_EQ(Playing(), c.expected) << c.name;
    // The cases share manager_, so an old window left alive could react to the next case's signals
    // as well.
    delete window_.data();
  }
}

TEST_F(CallRingHooksTest, AnAcceptedCallStopsTheRingingForGood) {
  CallWindow* window = Open(false);
  manager_.OnSignallingReceived("chan-in", "s_lin", 0, R"({"sNimId":"s_lin","inviteMethod":1})");
  FakeCallServices::Flush();
  window->AcceptButton()->click();
  world_.token_reply(0, u"", AgoraNimAccount());
  FakeCallServices::Flush();
  services_.AnswerJoins(0);
  ASSERT_EQ(window->EndReason(), CallWindow::kAccepted);
  EXPECT_TRUE(sink_->opened_.empty());
  EXPECT_EQ(calls_.end()[-2], "stop");
  EXPECT_EQ(calls_.end()[-1], "close");
  calls_.clear();
  // An end reported after the close must not start the ring again.
  sink_->End();
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
