/*
 * Turns the signalling vendors' notifications into Qt signals and passes requests to the single
 * invite object of the current call. Vendor handlers queue their work through OnGui, and those
 * tied to a call first compare the session, or the channel and account, with info_. StartInvite
 * stores the call, creates the vendor's invite and prepares its channels, whose results come back
 * through OnDataChannelResult and OnCallResult. A new incoming call is only announced by
 * SignalReceiveCalling; it becomes the current one when SetIncomingCall is called with it.
 */
#include "call/invite_manager.h"

#include <algorithm>

#include "call/agora_invite.h"
#include "call/call_custom_info.h"
#include "call/call_services.h"
#include "call/nim_invite.h"
#include "foundation/class_online_log_line.h"
#include "foundation/client_log_event.h"
#include "foundation/log_levels.h"
#include "im/service/manager/rts_manager.h"
#include "platform/nim/nim_res_code_def.h"
#include "rtc/agora/ag_invite_manager.h"
#include "rtc/agora/ag_signalling_channel_manager.h"
#include "rtc/agora/ag_vchat_manager.h"

namespace {

constexpr int kRtsDataChannel = 1;
constexpr int kRtsAvChannel = 4;

// The code travels as decimal text in bizId, so 408 is sent as "408".
void ReportFailure(const char* content, const char* source, int code) {
  ClientLogEvent event;
  event.type = "ImFail";
  event.content = content;
  event.source = source;
  event.bizId = std::to_string(code);
  SendClientLogEvent(event);
}

}  // namespace

InviteManager::InviteManager(CallServices* services, QObject* parent)
    : QObject(parent), services_(services) {
  // Qt must know these types by name before a signal carrying them can cross a queued connection.
  qRegisterMetaType<One2OneCallInfo>("One2OneCallInfo");
  qRegisterMetaType<std::string>("std::string");
  RegisterVendorHandlers();
}

// The invite goes first, while the handlers are still registered; then each stored function undoes
// one registration.
InviteManager::~InviteManager() {
  invite_.reset();
  for (const auto& remove : registrations_) {
    remove();
  }
}

// Each result is kept in registrations_ for the destructor; a handler added here without that
// would stay registered after the manager is gone. The lambdas drop vendor arguments that the
// handlers have no use for.
void InviteManager::RegisterVendorHandlers() {
  auto* rts = nim_comp::RtsManager::GetInstance();
  registrations_.push_back(rts->RegStartNotifyCb(
      ToWeakCallback([this](const std::string& session_id, int, const std::string& uid,
                            const std::string& custom_info, const std::string& channel_id) {
        OnNimReceived(session_id, uid, custom_info, channel_id);
      })));
  registrations_.push_back(rts->RegAckNotifyCb(
      ToWeakCallback([this](const std::string& session_id, int, bool accept, const std::string&) {
        OnAckNotify(session_id, accept);
      })));
  registrations_.push_back(rts->RegSyncAckNotifyCb(
      ToWeakCallback([this](const std::string& session_id, int, bool accept, const std::string&) {
        OnSyncAckNotify(session_id, accept);
      })));
  registrations_.push_back(rts->RegControlNotifyCb(
      ToWeakCallback([this](const std::string& session_id, const std::string& info,
                            const std::string&) { OnControlNotify(session_id, info); })));
  registrations_.push_back(rts->RegConnectNotifyCb(ToWeakCallback(
      [this](const std::string& session_id, int channel_type, int code, const std::string&) {
        OnConnectNotify(session_id, channel_type, code);
      })));
  registrations_.push_back(rts->RegHangupNotifyCb(ToWeakCallback(
      [this](const std::string& session_id, const std::string&) { OnHangupNotify(session_id); })));

  AGInviteManager& agora = AGInviteManager::GetInstance();
  using namespace std::placeholders;
  registrations_.push_back(agora.RegInviteReceivedCallback(
      ToWeakCallback(std::bind(&InviteManager::OnSignallingReceived, this, _1, _2, _3, _4))));
  registrations_.push_back(agora.RegInviteAcceptedCallback(
      ToWeakCallback(std::bind(&InviteManager::OnSignallingAccepted, this, _1, _2, _3, _4))));
  registrations_.push_back(agora.RegInviteRefusedCallback(
      ToWeakCallback(std::bind(&InviteManager::OnSignallingRefused, this, _1, _2, _3, _4))));
  registrations_.push_back(agora.RegInviteReceivedByPeerCallback(
      ToWeakCallback(std::bind(&InviteManager::OnSignallingReceivedByPeer, this, _1, _2, _3))));
  registrations_.push_back(agora.RegInviteFailedCallback(ToWeakCallback(
      [this](const std::string& channel, const std::string& account, uint32_t uid, int code,
             const std::string&) { OnSignallingInviteFail(channel, account, uid, code); })));
  registrations_.push_back(agora.RegInviteEndByPeerCallback(
      ToWeakCallback(std::bind(&InviteManager::OnSignallingInviteEnd, this, _1, _2, _3, _4))));
  registrations_.push_back(AGVchatManager::GetInstance().RegErrorCallback(
      ToWeakCallback(std::bind(&InviteManager::OnMediaChannelError, this, _1, _2))));
  registrations_.push_back(AGSignallingChannelManager::GetInstance().RegInstantMessageCallback(
      ToWeakCallback(std::bind(&InviteManager::OnInstantMessage, this, _1, _2, _3))));
}

// Queued even when the caller is already on this object's thread, so a vendor's callback returns
// before any slot runs. The handlers capture with [=] because their reference parameters may no
// longer exist when the work runs; the capture copies the strings themselves.
void InviteManager::OnGui(std::function<void()> work) {
  QMetaObject::invokeMethod(this, ToWeakCallback(std::move(work)), Qt::QueuedConnection);
}

// An unknown method gives null. The call is then stored in info_ without an invite, and the
// methods that need one do nothing.
std::unique_ptr<BaseInvite> InviteManager::CreateInvite(int method) {
  switch (method) {
    case kNetworkNetEase:
      return std::make_unique<NimInvite>(services_);
    case kNetworkAgora:
      return std::make_unique<AgoraInvite>(services_);
    default:
      return nullptr;
  }
}

// The two steps can also be taken apart: after SetIncomingCall alone the invite exists and can be
// rejected, but its channels are not prepared until AttachInviteCallbacks.
void InviteManager::StartInvite(const One2OneCallInfo& info) {
  SetIncomingCall(info);
  AttachInviteCallbacks();
}

void InviteManager::SetIncomingCall(const One2OneCallInfo& info) {
  OpenCall();
  info_ = info;
  // Destroys the previous call's invite before the new one is built; assignment alone would build
  // the new one first, and both would exist for a moment.
  invite_.reset();
  invite_ = CreateInvite(info_.inviteMethod);
  if (invite_) {
    invite_->SetCallInfo(info_);
  }
}

// The first callback reports the data channel, the second the call itself. Both only queue work,
// so an invite may answer from inside PrepareChannels without re-entering the manager.
void InviteManager::AttachInviteCallbacks() {
  if (!invite_) {
    return;
  }
  InviteResultCallbacks callbacks(
      ToWeakCallback([this](const std::string& id, const std::string&, int code) {
        OnDataChannelResult(id, code);
      }),
      ToWeakCallback([this](const std::string& id, const std::string& extra, int code) {
        OnCallResult(id, extra, code);
      }));
  invite_->PrepareChannels(info_, callbacks);
}

void InviteManager::AcceptInvite() {
  if (invite_) {
    invite_->Accept(GetExchangeVersionJson());
  }
}

// Unlike HangUpInvite and CancelInvite, this keeps invite_, so notifications for the call still
// match until one of those runs or another call replaces it.
void InviteManager::RejectInvite() {
  if (invite_) {
    invite_->Reject(std::string());
  }
}

// Dropping the invite also makes IsCurrentSession and IsCurrentChannel false, so notifications
// still in the queue for this call are ignored when their turn comes.
void InviteManager::HangUpInvite() {
  call_open_ = false;
  if (invite_) {
    invite_->HangUp();
    invite_.reset();
  }
}

// Same ending as HangUpInvite, but the vendor is told which account to stop calling.
void InviteManager::CancelInvite(const std::string& account) {
  call_open_ = false;
  if (invite_) {
    invite_->Cancel(account);
    invite_.reset();
  }
}

// Only tells the listeners; the invite and info_ stay as they are.
void InviteManager::EndInvite() { emit SignalInviteEnd(); }

// Withdraws the invitation from the accounts that did not answer. With a list of a, b and c and an
// answer from b, a and c are ended. An account that is not on the list ends all of them.
void InviteManager::EndOtherInvites(const std::string& account) {
  if (!invite_) {
    return;
  }
  for (const std::string& other : info_.peerAccountList) {
    if (other != account) {
      invite_->EndAccountInvite(other);
    }
  }
}

void InviteManager::DestroyChannels() { services_->DestroyChannels(); }

// The meaning of peer depends on the vendor: for NetEase it is the session id and uid is ignored,
// for Agora it is the account. Any other vendor sends nothing.
void InviteManager::SendControlMessage(NetworkServiceType vendor, const std::string& peer,
                                       uint32_t uid, const std::string& text) {
  if (vendor == kNetworkNetEase) {
    services_->ControlRts(peer, text);
  } else if (vendor == kNetworkAgora) {
    services_->SendInstantMessage(peer, uid, text);
  }
}

std::string InviteManager::GetExchangeVersionJson() const {
  return BuildExchangeVersionJson(exchange_version_);
}

// The empty check matters because info_.rtsSessionId can be empty until OnCallResult stores the
// id; without it an empty id would match such a call.
bool InviteManager::IsCurrentSession(const std::string& session_id) const {
  return invite_ && !session_id.empty() && session_id == info_.rtsSessionId;
}

bool InviteManager::IsCurrentChannel(const std::string& channel) const {
  return invite_ && !channel.empty() && channel == info_.channelName;
}

// The peer may be rung under several accounts, so any account on the list counts, besides the one
// in peerAgoraAccount. This looks at info_ alone, which outlives the invite; callers must check
// the invite themselves.
bool InviteManager::IsCurrentAgoraPeer(const std::string& account) const {
  const auto& list = info_.peerAccountList;
  return !account.empty() && (account == info_.peerAgoraAccount ||
                              std::find(list.begin(), list.end(), account) != list.end());
}

// There is no current call to compare with, so nothing is filtered and info_ is left alone. The
// record carries just the transport's three values; the custom text is passed on unread for the
// listener to interpret.
void InviteManager::OnNimReceived(const std::string& session_id, const std::string& uid,
                                  const std::string& custom_info, const std::string& channel_id) {
  OnGui([=] {
    CLASS_ONLINE_LOG_LINE(
        CLT_O2O, u"InviteManager::OnNimReceivedCallback session_id:{0}, channel_id:{1}, uid: {2}")
        .AppendText(session_id)
        .AppendText(channel_id)
        .AppendText(uid);
    One2OneCallInfo info;
    info.rtsSessionId = session_id;
    info.rtsChannelId = channel_id;
    info.peerAccid = uid;
    emit SignalReceiveCalling(kNetworkNetEase, info, custom_info);
  });
}

void InviteManager::OnAckNotify(const std::string& session_id, bool accept) {
  OnGui([=] {
    if (!IsCurrentSession(session_id)) {
      return;
    }
    CLASS_ONLINE_LOG_LINE(CLT_CALL, u"OnAckNotifyCallback, session_id: {0} accept: {1}")
        .AppendText(session_id)
        .AppendInt64(accept);
    if (accept) {
      // The text is empty because this vendor's answer is taken without its extension; Agora's
      // counterpart passes its extra on.
      emit SignalAcceptByPeer(std::string());
    } else {
      emit SignalRejectByPeer(std::string());
    }
  });
}

// The same user answered on another client, so the call ends here whichever way that client
// decided; the flag tells the listener which it was.
void InviteManager::OnSyncAckNotify(const std::string& session_id, bool accept) {
  OnGui([=] {
    if (!IsCurrentSession(session_id)) {
      return;
    }
    CLASS_ONLINE_LOG_LINE(CLT_CALL, accept ? u"OnSyncAckNotifyCallback: other client accept"
                                           : u"OnSyncAckNotifyCallback: other client reject");
    emit SignalInviteEnd();
    emit SignalOtherClient(accept);
  });
}

void InviteManager::OnControlNotify(const std::string& session_id, const std::string& info) {
  OnGui([=] {
    // Logged before the check, so texts from other sessions appear in the log too.
    CLASS_ONLINE_LOG_LINE(CLT_CALL, u"OnControlNotify, session_id: {0} info: {1}")
        .AppendText(session_id)
        .AppendText(info);
    if (IsCurrentSession(session_id) && IsBusyText(info)) {
      emit SignalCallBusy();
    }
  });
}

// Connection failures are only reported; no signal is emitted, so this does not end the call by
// itself. Channel types other than these two are passed over.
void InviteManager::OnConnectNotify(const std::string& session_id, int channel_type, int code) {
  OnGui([=] {
    if (!IsCurrentSession(session_id) || code == nim::kNIMResSuccess) {
      return;
    }
    if (channel_type == kRtsDataChannel) {
      ReportFailure("NeteaseImTcpError", "Netease", code);
    } else if (channel_type == kRtsAvChannel) {
      ReportFailure("NeteaseImChatError", "Netease", code);
    }
  });
}

void InviteManager::OnHangupNotify(const std::string& session_id) {
  OnGui([=] {
    if (!IsCurrentSession(session_id)) {
      return;
    }
    // SignalInviteEnd comes before the signal that gives the reason, as in the other handlers that
    // end a call.
    emit SignalInviteEnd();
    CLASS_ONLINE_LOG_LINE(CLT_CALL, u"CallManager::OnHangupNotifyCallback {0}")
        .AppendText(session_id);
    emit SignalPeerEndCall();
  });
}

// Counterpart of OnNimReceived: again a fresh record and no change to info_. The uid is kept
// because Agora's instant messages are addressed by account and uid.
void InviteManager::OnSignallingReceived(const std::string& channel, const std::string& account,
                                         uint32_t uid, const std::string& extra) {
  OnGui([=] {
    CLASS_ONLINE_LOG_LINE(CLT_O2O,
                          u"InviteManager::OnSignallingReceivedCallback channel_id:{0}, "
                          u"s_account:{1}, uid: {2}, s_extra:{3}")
        .AppendText(channel)
        .AppendText(account)
        .AppendInt64(uid)
        .AppendText(extra);
    One2OneCallInfo info;
    info.channelName = channel;
    info.peerAgoraAccount = account;
    info.peerAgoraUid = uid;
    emit SignalReceiveCalling(kNetworkAgora, info, extra);
  });
}

void InviteManager::OnSignallingAccepted(const std::string& channel, const std::string& account,
                                         uint32_t uid, const std::string& extra) {
  OnGui([=] {
    if (!IsCurrentChannel(channel) || !IsCurrentAgoraPeer(account)) {
      return;
    }
    EndOtherInvites(account);
    // Stored before the signal, so that slots see who answered. OnSignallingInviteEnd compares
    // with this account alone, so without this line a hang-up from a peer who answered on another
    // listed account would be ignored.
    info_.peerAgoraAccount = account;
    info_.peerAgoraUid = uid;
    emit SignalAcceptByPeer(extra);
  });
}

// One refusal settles the whole call. If a and b are ringing and b refuses, the invitation to a is
// withdrawn as well and SignalRejectByPeer follows.
void InviteManager::OnSignallingRefused(const std::string& channel, const std::string& account,
                                        uint32_t uid, const std::string& extra) {
  OnGui([=] {
    if (!IsCurrentChannel(channel) || !IsCurrentAgoraPeer(account)) {
      return;
    }
    CLASS_ONLINE_LOG_LINE(CLT_CALL,
                          u"OnSignallingRefusedCallback, s_channel_id: {0} s_account: "
                          u"{1}  uid: {2} s_extra: {3}")
        .AppendText(channel)
        .AppendText(account)
        .AppendInt64(uid)
        .AppendText(extra);
    EndOtherInvites(account);
    emit SignalInviteEnd();
    info_.peerAgoraUid = uid;
    emit SignalRejectByPeer(extra);
  });
}

void InviteManager::OnSignallingReceivedByPeer(const std::string& channel,
                                               const std::string& account, uint32_t uid) {
  OnGui([=] {
    if (!IsCurrentChannel(channel) || !IsCurrentAgoraPeer(account)) {
      return;
    }
    CLASS_ONLINE_LOG_LINE(
        CLT_CALL, u"OnSignallingReceivedByPeerCallback, channel_id: {0} account: {1}  uid: {2}")
        .AppendText(channel)
        .AppendText(account)
        .AppendInt64(uid);
    // When several accounts ring, the latest report wins; an acceptance or a refusal then sets the
    // uid of the one that answered.
    info_.peerAgoraUid = uid;
  });
}

void InviteManager::OnSignallingInviteFail(const std::string& channel, const std::string& account,
                                           uint32_t uid, int code) {
  OnGui([=] {
    if (!IsCurrentChannel(channel) || !IsCurrentAgoraPeer(account)) {
      return;
    }
    CLASS_ONLINE_LOG_LINE(CLT_CALL,
                          u"OnSignallingInviteFailCb, s_channel_id: {0} s_account: {1}  "
                          u"uid: {2} error: {3}")
        .AppendText(channel)
        .AppendText(account)
        .AppendInt64(uid)
        .AppendInt64(code);
    // The retry belongs to AgoraInvite, hence the cast, which gives null for another vendor's
    // invite. Only the account that failed is tried again, and no signal is emitted, so the call
    // stays open meanwhile.
    if (auto* agora = dynamic_cast<AgoraInvite*>(invite_.get())) {
      agora->InviteAgainLater(account);
    }
    ReportFailure("AgoraInviteFail", "Agora", code);
  });
}

void InviteManager::OnSignallingInviteEnd(const std::string& channel, const std::string& account,
                                          uint32_t uid, const std::string& extra) {
  OnGui([=] {
    // Stricter than IsCurrentAgoraPeer: only the account in peerAgoraAccount can end the call, not
    // every account on the list.
    if (!IsCurrentChannel(channel) || account.empty() || account != info_.peerAgoraAccount) {
      return;
    }
    CLASS_ONLINE_LOG_LINE(CLT_CALL,
                          u"OnSignallingInviteEndCb, s_channel_id: {0} s_account: {1}  "
                          u"uid: {2} s_extra: {3}")
        .AppendText(channel)
        .AppendText(account)
        .AppendInt64(uid)
        .AppendText(extra);
    emit SignalInviteEnd();
    emit SignalPeerEndCall();
  });
}

// The error names no channel, so it cannot be matched to a call; it is logged and reported whether
// or not one is running.
void InviteManager::OnMediaChannelError(int code, const std::string& message) {
  OnGui([=] {
    CLASS_ONLINE_LOG_LINE(CLT_CALL, u"OnMediaChannelError, err: {0} msg: {1}")
        .AppendInt64(code)
        .AppendText(message);
    ReportFailure("AgoraMediaChannelError", "Agora", code);
  });
}

void InviteManager::OnInstantMessage(const std::string& account, uint32_t uid,
                                     const std::string& text) {
  OnGui([=] {
    CLASS_ONLINE_LOG_LINE(CLT_CALL,
                          u"OnSignallingMessageInstantReceive, s_account: {0} uid: {1}  s_msg: {2}")
        .AppendText(account)
        .AppendInt64(uid)
        .AppendText(text);
    // The message carries no channel, so the account has to identify the call. The invite is
    // checked as well, since info_ still names the last peer after a hang-up.
    if (invite_ && IsCurrentAgoraPeer(account) && IsBusyText(text)) {
      emit SignalCallBusy();
    }
  });
}

void InviteManager::OnDataChannelResult(const std::string& id, int code) {
  OnGui([=] {
    CLASS_ONLINE_LOG_LINE(CLT_CALL,
                          u"InviteManager::OnDataChannelCallabck channel_id: {0}, code: {1}")
        .AppendText(id)
        .AppendInt64(code);
    // Success is not announced here, because the call is not ready until OnCallResult; a failure
    // goes out at once through the same signal.
    if (code != 0) {
      emit SignalCall(id, code);
    }
  });
}

// The vendors differ in order. For Agora a good result means the channels are ready, and only then
// is the peer rung or the call accepted. For NetEase the result concerns the session itself, so
// its ids are stored and nothing more is sent.
void InviteManager::OnCallResult(const std::string& id, const std::string& extra, int code) {
  OnGui([=] {
    if (info_.inviteMethod == kNetworkAgora) {
      CLASS_ONLINE_LOG_LINE(CLT_CALL,
                            u"InviteManager::OnAgoraVChatCallback, channel_id: {0}, code:{1}")
          .AppendText(id)
          .AppendInt64(code);
      // The call may have been hung up while this work was queued, which leaves no invite to act
      // on.
      if (code == 0 && invite_) {
        if (info_.isCaller) {
          invite_->StartCall();
        } else {
          invite_->Accept(GetExchangeVersionJson());
          emit SignalAcceptMyself();
        }
      }
      // Sent for failures too, so the listener learns of them from the code.
      emit SignalCall(id, code);
    } else if (info_.inviteMethod == kNetworkNetEase) {
      // Must come before the signals: later session notifications are matched against this id.
      info_.rtsSessionId = id;
      // An empty extra keeps the channel id already known, such as the one an incoming call
      // brought.
      if (!extra.empty()) {
        info_.rtsChannelId = extra;
      }
      emit SignalCall(id, code);
      // Only the called side accepts; a caller waits for SignalAcceptByPeer instead.
      if (!info_.isCaller && code == 0) {
        emit SignalAcceptMyself();
      }
    }
  });
}
