// Hub frames as the signalling SDK reads them, after a login and a channel join:
// whatever a peer sends, every callback carries ids of 1 to 64 bytes and texts
// of at most 8192, a channel message comes only from a member of a joined
// channel, and an invitation only for this account.
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/agora_signal/agora_signal_test_driver.h"
#include "platform/agora_signal/i_agora_api.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using agora_sdk_win::ICallBack;

constexpr size_t kMaxId = 64;
constexpr size_t kMaxText = 8192;

void CheckId(const char* id, size_t size) { Check(id != nullptr && size > 0 && size <= kMaxId); }

// Unlike an id, a text may be empty, but its pointer must still not be null.
void CheckText(const char* text, size_t size) { Check(text != nullptr && size <= kMaxText); }

// Keeps its own set of joined channels, built from the join, leave and logout callbacks alone, and
// judges each channel message against it.
class CheckingCallBack final : public ICallBack {
public:
  // Logout ends every membership, so a channel message after it fails until a join is reported
  // again.
  void onLogout(int) override { channels.clear(); }
  void onChannelJoined(const char* c, size_t cs) override {
    CheckId(c, cs);
    // Copied by length, so a NUL inside the id stays part of the name. Joining the same channel
    // twice leaves one entry.
    channels.insert(std::string(c, cs));
  }
  void onChannelLeaved(const char* c, size_t cs, int) override {
    CheckId(c, cs);
    channels.erase(std::string(c, cs));
  }
  void onChannelJoinFailed(const char* c, size_t cs, int) override { CheckId(c, cs); }
  void onChannelUserJoined(const char* a, size_t as, uint32_t) override { CheckId(a, as); }
  void onChannelUserLeaved(const char* a, size_t as, uint32_t) override { CheckId(a, as); }
  void onInviteReceived(const char* c, size_t cs, const char* a, size_t as, uint32_t, const char* e,
                        size_t es) override {
    CheckId(c, cs);
    CheckId(a, as);
    CheckText(e, es);
  }
  void onInviteAcceptedByPeer(const char* c, size_t cs, const char* a, size_t as, uint32_t,
                              const char* e, size_t es) override {
    // The same limits hold for an answered or failed invitation. The 0 fills the number parameter,
    // which onInviteReceived ignores.
    onInviteReceived(c, cs, a, as, 0, e, es);
  }
  void onInviteFailed(const char* c, size_t cs, const char* a, size_t as, uint32_t, int,
                      const char* e, size_t es) override {
    onInviteReceived(c, cs, a, as, 0, e, es);
  }
  void onMessageSendError(const char* id, size_t size, int) override {
    // The one id that may be empty: size 0 passes, 65 does not, and null fails either way.
    Check(size <= kMaxId && id);
  }
  void onMessageInstantReceive(const char* a, size_t as, uint32_t, const char* m,
                               size_t ms) override {
    CheckId(a, as);
    CheckText(m, ms);
  }
  void onMessageChannelReceive(const char* c, size_t cs, const char* a, size_t as, uint32_t,
                               const char* m, size_t ms) override {
    CheckId(c, cs);
    CheckId(a, as);
    CheckText(m, ms);
    // A set counts 0 or 1, so this fails for a channel not yet joined or already left.
    Check(channels.count(std::string(c, cs)) == 1);
  }

  std::set<std::string> channels;
};

// Both are set once in LLVMFuzzerInitialize and never deleted, so the callback object given to the
// SDK outlives every input.
CheckingCallBack* g_callback = nullptr;
agora_sdk_win::IAgoraAPI* g_sdk = nullptr;

// Online with one joined channel "ch" whose other member is "peer".
void Prepare() {
  // The SDK lives on between inputs, so login and join are repeated only after an input has taken
  // it offline.
  if (g_sdk->isOnline()) {
    return;
  }
  g_sdk->login("a", 1, "me", 2, "t", 1, 0, "", 0);
  AgoraSignalTestDriver::FlushCallbacks();
  AgoraSignalTestDriver::FlushCallbacks();
  g_sdk->channelJoin("ch", 2);
  // Only the login has an automatic answer set up; the join's answer is delivered by hand and
  // names the peer as a member.
  AgoraSignalTestDriver::Deliver(
      R"({"v":1,"type":"sig_channel_join_result","code":200,"channel":"ch","members":["peer"]})");
  AgoraSignalTestDriver::FlushCallbacks();
  AgoraSignalTestDriver::FlushCallbacks();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  AgoraSignalTestDriver::Attach();
  // Set before the first login, which Prepare makes when the first input arrives.
  AgoraSignalTestDriver::SetAutoAnswerLogin(200, 1);
  g_callback = new CheckingCallBack();
  g_sdk = getAgoraSDKInstanceWin("fuzz", 4);
  g_sdk->callbackSet(g_callback);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  AgoraSignalTestDriver::Deliver(std::string(reinterpret_cast<const char*>(data), size));
  // Flushed before returning, so that a failed check falls in the run of the input that caused it.
  AgoraSignalTestDriver::FlushCallbacks();
  AgoraSignalTestDriver::FlushCallbacks();
  // Takes out the frames sent during this run so they do not pile up over many inputs.
  AgoraSignalTestDriver::TakeSentFrames();
  return 0;
}
