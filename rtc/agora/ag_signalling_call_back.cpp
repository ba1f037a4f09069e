/*
 * Turns the signalling SDK's callbacks into calls on the login, invitation and channel managers.
 * Each callback except onLog first copies its texts with Cut into a lambda, then gives the lambda
 * to the one shared hand-off. Notices are posted to the UI-helper thread, while messages and send
 * results may run at once on the SDK's thread if nothing is waiting. Since both go through the
 * same hand-off, a message can't overtake a notice that came before it.
 */
#include "rtc/agora/ag_signalling_call_back.h"

#include <cstring>
#include <string>

#include "foundation/ordered_hand_off.h"
#include "rtc/agora/ag_invite_manager.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_signalling_channel_manager.h"

namespace {

// The bytes up to the first NUL within the length.
std::string Cut(const char* text, size_t size) {
  // A null text gives an empty string whatever the size says, because neither memchr nor the
  // string constructor may be given a null pointer to read from.
  if (text == nullptr) {
    return std::string();
  }
  // The search stops at the given size, so a text without a NUL is taken whole: six bytes "ab",
  // NUL, "cde" give "ab", and three bytes "abc" give "abc".
  const void* nul = std::memchr(text, '\0', size);
  return std::string(text, nul == nullptr ? size : static_cast<const char*>(nul) - text);
}

// Outlives every callback, also those that come while the process exits.
OrderedHandOff& HandOff() {
  // Allocated once and never deleted, so no destructor runs at exit. All managers share this one
  // object; one for each manager would lose the order between, say, a login result and a channel
  // notice.
  static OrderedHandOff* hand_off = new OrderedHandOff(kThreadUiHelper);
  return *hand_off;
}

template <typename Manager, typename Dispatch>
void Post(Dispatch dispatch) {
  // The dispatch object is copied into the task, because the callback has usually returned by the
  // time the task runs. The manager is looked up inside the task, not when it is queued.
  HandOff().Post([dispatch] { dispatch(Manager::GetInstance()); });
}

template <typename Dispatch>
void ToLogin(Dispatch dispatch) {
  Post<AGLoginManager>(dispatch);
}

template <typename Dispatch>
void ToInvite(Dispatch dispatch) {
  Post<AGInviteManager>(dispatch);
}

template <typename Dispatch>
void ToChannel(Dispatch dispatch) {
  Post<AGSignallingChannelManager>(dispatch);
}

// Received messages and the results of sent ones, which their observers take on
// any thread: on the SDK's thread, behind any notice that still waits.
template <typename Dispatch>
void MessageToChannel(Dispatch dispatch) {
  // If a user-joined notice still waits when that user's message arrives, the message is queued
  // behind it, so observers learn of the user first. With nothing waiting the message skips the
  // change of thread.
  HandOff().RunOrPost([dispatch] { dispatch(AGSignallingChannelManager::GetInstance()); });
}

}  // namespace

void AGSignallingCallBack::onReconnecting(uint32_t nretry) {
  ToChannel([nretry](AGSignallingChannelManager& m) { m.NotifyReconnecting(nretry); });
}

void AGSignallingCallBack::onReconnected(int fd) {
  ToChannel([fd](AGSignallingChannelManager& m) { m.NotifyReconnected(fd); });
}

// The fd travels as far as the login manager, which ignores it; login observers get the uid and
// code 0.
void AGSignallingCallBack::onLoginSuccess(uint32_t uid, int fd) {
  ToLogin([uid, fd](AGLoginManager& m) { m.NotifyLoginSuccess(uid, fd); });
}

void AGSignallingCallBack::onLogout(int ecode) {
  ToLogin([ecode](AGLoginManager& m) { m.NotifyLogout(ecode); });
}

void AGSignallingCallBack::onLoginFailed(int ecode) {
  ToLogin([ecode](AGLoginManager& m) { m.NotifyLoginFailed(ecode); });
}

void AGSignallingCallBack::onChannelJoined(const char* channel, size_t channel_size) {
  // The init-capture runs Cut during the callback, while the SDK's buffer is still valid; the
  // lambda then owns its own string. Capturing the raw pointer instead would leave the queued task
  // reading memory the SDK may have reused.
  ToChannel([c = Cut(channel, channel_size)](AGSignallingChannelManager& m) {
    m.NotifyChannelJoined(c);
  });
}

void AGSignallingCallBack::onChannelJoinFailed(const char* channel, size_t channel_size,
                                               int ecode) {
  ToChannel([c = Cut(channel, channel_size), ecode](AGSignallingChannelManager& m) {
    m.NotifyChannelJoinFailed(c, ecode);
  });
}

void AGSignallingCallBack::onChannelLeaved(const char* channel, size_t channel_size, int ecode) {
  ToChannel([c = Cut(channel, channel_size), ecode](AGSignallingChannelManager& m) {
    m.NotifyChannelLeaved(c, ecode);
  });
}

// The SDK names no channel here, so the notice carries only account and uid.
void AGSignallingCallBack::onChannelUserJoined(const char* account, size_t account_size,
                                               uint32_t uid) {
  ToChannel([a = Cut(account, account_size), uid](AGSignallingChannelManager& m) {
    m.NotifyUserJoined(a, uid);
  });
}

void AGSignallingCallBack::onChannelUserLeaved(const char* account, size_t account_size,
                                               uint32_t uid) {
  ToChannel([a = Cut(account, account_size), uid](AGSignallingChannelManager& m) {
    m.NotifyUserLeaved(a, uid);
  });
}

// The three texts are cut separately, each with its own size. Channel, account and extra are all
// strings, so swapping them in the Notify call would still compile.
void AGSignallingCallBack::onInviteReceived(const char* channel, size_t channel_size,
                                            const char* account, size_t account_size, uint32_t uid,
                                            const char* extra, size_t extra_size) {
  ToInvite(
      [c = Cut(channel, channel_size), a = Cut(account, account_size), uid,
       e = Cut(extra, extra_size)](AGInviteManager& m) { m.NotifyInviteReceived(c, a, uid, e); });
}

void AGSignallingCallBack::onInviteReceivedByPeer(const char* channel, size_t channel_size,
                                                  const char* account, size_t account_size,
                                                  uint32_t uid) {
  ToInvite([c = Cut(channel, channel_size), a = Cut(account, account_size),
            uid](AGInviteManager& m) { m.NotifyInviteReceivedByPeer(c, a, uid); });
}

// Reaches the handlers registered with RegInviteAcceptedCallback; the manager's name for this
// event leaves out the peer.
void AGSignallingCallBack::onInviteAcceptedByPeer(const char* channel, size_t channel_size,
                                                  const char* account, size_t account_size,
                                                  uint32_t uid, const char* extra,
                                                  size_t extra_size) {
  ToInvite(
      [c = Cut(channel, channel_size), a = Cut(account, account_size), uid,
       e = Cut(extra, extra_size)](AGInviteManager& m) { m.NotifyInviteAccepted(c, a, uid, e); });
}

void AGSignallingCallBack::onInviteRefusedByPeer(const char* channel, size_t channel_size,
                                                 const char* account, size_t account_size,
                                                 uint32_t uid, const char* extra,
                                                 size_t extra_size) {
  ToInvite(
      [c = Cut(channel, channel_size), a = Cut(account, account_size), uid,
       e = Cut(extra, extra_size)](AGInviteManager& m) { m.NotifyInviteRefused(c, a, uid, e); });
}

// Besides the texts this one carries the SDK's ecode, which goes before extra in the manager's
// call, as it does here.
void AGSignallingCallBack::onInviteFailed(const char* channel, size_t channel_size,
                                          const char* account, size_t account_size, uint32_t uid,
                                          int ecode, const char* extra, size_t extra_size) {
  ToInvite([c = Cut(channel, channel_size), a = Cut(account, account_size), uid, ecode,
            e = Cut(extra, extra_size)](AGInviteManager& m) {
    m.NotifyInviteFailed(c, a, uid, ecode, e);
  });
}

void AGSignallingCallBack::onInviteEndByPeer(const char* channel, size_t channel_size,
                                             const char* account, size_t account_size, uint32_t uid,
                                             const char* extra, size_t extra_size) {
  ToInvite(
      [c = Cut(channel, channel_size), a = Cut(account, account_size), uid,
       e = Cut(extra, extra_size)](AGInviteManager& m) { m.NotifyInviteEndByPeer(c, a, uid, e); });
}

// Has no extra text, unlike the end reported by the peer, so it goes to handlers with the shorter
// signature.
void AGSignallingCallBack::onInviteEndByMyself(const char* channel, size_t channel_size,
                                               const char* account, size_t account_size,
                                               uint32_t uid) {
  ToInvite([c = Cut(channel, channel_size), a = Cut(account, account_size),
            uid](AGInviteManager& m) { m.NotifyInviteEndByMyself(c, a, uid); });
}

// Goes the message way rather than the notice way, so the handlers may run on the SDK's thread.
// The id is the only link to the message that was sent; its text isn't part of the report.
void AGSignallingCallBack::onMessageSendError(const char* message_id, size_t message_id_size,
                                              int ecode) {
  MessageToChannel([id = Cut(message_id, message_id_size), ecode](AGSignallingChannelManager& m) {
    m.NotifyMessageSendError(id, ecode);
  });
}

void AGSignallingCallBack::onMessageSendSuccess(const char* message_id, size_t message_id_size) {
  MessageToChannel([id = Cut(message_id, message_id_size)](AGSignallingChannelManager& m) {
    m.NotifyMessageSendSuccess(id);
  });
}

void AGSignallingCallBack::onMessageInstantReceive(const char* account, size_t account_size,
                                                   uint32_t uid, const char* msg, size_t msg_size) {
  MessageToChannel([a = Cut(account, account_size), uid, t = Cut(msg, msg_size)](
                       AGSignallingChannelManager& m) { m.NotifyInstantMessage(a, uid, t); });
}

// The body is cut at its first NUL like the other texts, so binary content would arrive shortened.
void AGSignallingCallBack::onMessageChannelReceive(const char* channel, size_t channel_size,
                                                   const char* account, size_t account_size,
                                                   uint32_t uid, const char* msg, size_t msg_size) {
  MessageToChannel([c = Cut(channel, channel_size), a = Cut(account, account_size), uid,
                    t = Cut(msg, msg_size)](AGSignallingChannelManager& m) {
    m.NotifyChannelMessage(c, a, uid, t);
  });
}

// Bypasses the hand-off: the text is neither copied nor cut, and handlers run before the callback
// returns. Log text therefore keeps no order with the queued notices. The size is narrowed to 32
// bits for the manager's signature.
void AGSignallingCallBack::onLog(const char* txt, size_t txt_size) {
  AGLoginManager::GetInstance().NotifySdkLog(txt, static_cast<uint32_t>(txt_size));
}
