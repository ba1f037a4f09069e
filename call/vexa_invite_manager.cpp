/*
 * Drives a one-to-one call from the first check to the lesson. An outgoing call runs from
 * StartCalling through the start request, the vendor login and the channel token to StartInvite;
 * each reply is emitted as a signal, and its slot takes the next step. An incoming call enters at
 * SlotReceiveCalling, which rings or answers busy, and AcceptCall then joins the same login and
 * token steps for Agora. The steps share CallInfo() and call_start_ms_. Slots that continue a call
 * check IsCallOpen first, because the call may have been closed while a reply was on its way.
 */
#include "call/vexa_invite_manager.h"

#include <QCoreApplication>

#include "call/call_services.h"
#include "foundation/class_online_log_line.h"
#include "foundation/client_log_event.h"
#include "foundation/log_levels.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/styled_json.h"

namespace {

constexpr int kBoxSeconds = 3;
constexpr int kVendorLoginAgora = 0;
constexpr int kVendorLoginNetEase = 1;
// The start request's code for a student who is already in another call; SlotMsgError then shows
// reason 4 in place of the service's message.
constexpr int kBusyCodeTaken = 1014;

std::u16string Hint() { return QObject::tr("COMMON_HINT").toStdU16String(); }

// Why a call cannot start or ring: 0 invalid start reply, 1 call window,
// 2 lesson, 3 group class, 4 the student is in another call.
std::u16string BusyText(int reason) {
  switch (reason) {
    case 1:
      return QObject::tr("CALL_MANAGER_CLOSE_MSG_1").toStdU16String();
    case 2:
      return QObject::tr("CALL_MANAGER_CLOSE_MSG_2").toStdU16String();
    case 3:
      return QObject::tr("CALL_MANAGER_CLOSE_MSG_3").toStdU16String();
    case 4:
      return QObject::tr("CALL_MANAGER_CLOSE_MSG_4").toStdU16String();
    // Takes reason 0 and also a number without a case of its own.
    default:
      return QObject::tr("CALL_MANAGER_CLOSE_MSG_0").toStdU16String();
  }
}

// Whatever is not Agora is reported as Netease.
const char* VendorName(int invite_method) {
  return invite_method == kNetworkAgora ? "Agora" : "Netease";
}

void ReportCallEvent(const char* type, const char* content, int invite_method,
                     const std::string& biz_id) {
  ClientLogEvent event;
  event.type = type;
  event.content = content;
  event.source = VendorName(invite_method);
  event.bizId = biz_id;
  SendClientLogEvent(event);
}

}  // namespace

VexaInviteManager::VexaInviteManager(CallServices* services, const CallHooks* hooks,
                                     QObject* parent)
    : InviteManager(services, parent), hooks_(hooks) {
  // Qt can carry an argument over a queued connection only if its type is registered. Replies may
  // be emitted from another thread, so these must be known before the first signal.
  qRegisterMetaType<PeerCallBasicInfo>("PeerCallBasicInfo");
  qRegisterMetaType<AgoraNimAccount>("AgoraNimAccount");
  qRegisterMetaType<std::u16string>("std::u16string");
  SetExchangeVersion(kExchangeVersion);
  connect(this, &VexaInviteManager::SignalStartImError, this, &VexaInviteManager::SlotStartImError);
  connect(this, &VexaInviteManager::SignalMsgError, this, &VexaInviteManager::SlotMsgError);
  connect(this, &VexaInviteManager::SignalStartImSuccess, this,
          &VexaInviteManager::SlotStartImSuccess);
  connect(this, &VexaInviteManager::SignalDelayShowMiss, this,
          &VexaInviteManager::SlotDelayShowMiss);
  connect(this, &VexaInviteManager::SignalGetAgoraChatChannelKey, this,
          &VexaInviteManager::SlotGetAgoraChatChannelKey);
  connect(this, &VexaInviteManager::SignalInviteAfterLogin, this,
          &VexaInviteManager::SlotInviteAfterLogin);
  connect(this, &InviteManager::SignalReceiveCalling, this, &VexaInviteManager::SlotReceiveCalling);
}

void VexaInviteManager::PostDelayed(int64_t delay_ms, std::function<void()> closure) {
  services()->PostDelayed(delay_ms, std::move(closure));
}

// Shows the reason to the teacher itself, so callers need no box of their own. The checks stop at
// the first hit: with a call window and a lesson both open, only reason 1 appears.
bool VexaInviteManager::CanStartCalling() {
  if (RunCallHook(hooks_->isCallWindowOpen, "isCallWindowOpen")) {
    ShowBusyBox(1);
    return false;
  }
  return CanEnterLesson();
}

// Leaves the call window out, since a lesson can be entered from a call whose window is still
// open.
bool VexaInviteManager::CanEnterLesson() {
  if (RunCallHook(hooks_->isLessonOpen, "isLessonOpen")) {
    ShowBusyBox(2);
    return false;
  }
  if (RunCallHook(hooks_->isClassroomOpen, "isClassroomOpen")) {
    ShowBusyBox(3);
    return false;
  }
  return true;
}

void VexaInviteManager::ShowBusyBox(int reason) {
  RunCallHook(hooks_->showTimedBox, "showTimedBox", BusyText(reason), Hint(), kBoxSeconds);
}

// OpenCall has to come before the request, as SlotStartImSuccess drops a reply when no call is
// open. The window appears at once, before the service has answered.
void VexaInviteManager::StartCalling(const One2OneCallInfo& request) {
  if (!CanStartCalling()) {
    LOG_LINE(LV_ERR, u"VexaInviteManager::StartCalling failed.");
    return;
  }
  LOG_LINE(LV_INF, u"VexaInviteManager::StartCalling call start");
  OpenCall();
  ShowCallAndReport(request);
  ApiStartIm(request);
}

void VexaInviteManager::ShowCallAndReport(const One2OneCallInfo& info) {
  // This start time is also used later by SendCallRecordMessage and RecordMissedCall.
  call_start_ms_ = services()->NowMs();
  if (!info.isCaller) {
    SetUpCallLog(info);
  }
  // Stored now so that the peer is known while an outgoing call still waits for its reply, which
  // then replaces the whole record.
  CallInfo().peerName = info.peerName;
  CallInfo().peerLogoUrl = info.peerLogoUrl;
  CallWindowInfo window;
  window.outgoing = info.isCaller;
  window.trial = info.isTrialCourse;
  window.trialMinutes = info.trialCourseRemainTime;
  window.peerName = UTF8ToUTF16(info.peerName);
  window.peerHeadUrl = info.peerLogoUrl;
  RunCallHook(hooks_->showCallWindow, "showCallWindow", window);
  ReportCallEvent("IM", info.isCaller ? "TeaImLaunch" : "TeaImReceive", info.inviteMethod,
                  std::to_string(info.servImId));
}

// Named from the call's own record: an outgoing call's once the service gave
// its id, an incoming call's from the caller's custom info.
void VexaInviteManager::SetUpCallLog(const One2OneCallInfo& info) {
  char name[256];
  // For call 981 over Agora and teacher 77 the name is 981_Agora_tea_77_o2o.log. A user id that
  // does not start with a number becomes 0, and snprintf cuts the name to fit the buffer.
  std::snprintf(
      name, sizeof(name), "%lld_%s_tea_%lld_%s.log", static_cast<long long>(info.servImId),
      info.inviteMethod == kNetworkAgora ? "Agora" : "Nim",
      static_cast<long long>(std::atoll(RunCallHook(hooks_->teacher, "teacher").userId.c_str())),
      "o2o");
  RunCallHook(hooks_->setCallLogFile, "setCallLogFile", UTF8ToUTF16(name));
}

void VexaInviteManager::ApiStartIm(const One2OneCallInfo& request) {
  // The reply is sorted in a fixed order: a bad signature first, whatever the code says, then a
  // service error, then success. The request is captured by copy because it is needed when the
  // reply arrives.
  RunCallHook(hooks_->startIm, "startIm", request,
              ToWeakCallback([this, request](int code, const std::u16string& message,
                                             const One2OneCallInfo& reply, bool sign_valid) {
                // A reply without a channel could ring nobody; it is as invalid as a bad signature.
                if (!sign_valid || (code == 0 && reply.channelName.empty())) {
                  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"VexaInviteManager::ApiStartIm call is invalid");
                  emit SignalStartImError(false, message);
                } else if (code != 0) {
                  emit SignalMsgError(code, message);
                } else {
                  // The peer's name and picture, the trial data, the launch index and the error
                  // book items come from the request, overwriting whatever the reply holds in
                  // those fields.
                  One2OneCallInfo info = reply;
                  info.isTrialCourse = request.isTrialCourse;
                  info.trialCourseRemainTime = request.trialCourseRemainTime;
                  info.launchIndex = request.launchIndex;
                  info.errorBookItems = request.errorBookItems;
                  info.peerName = request.peerName;
                  info.peerLogoUrl = request.peerLogoUrl;
                  emit SignalStartImSuccess(info);
                }
              }));
}

void VexaInviteManager::SlotStartImSuccess(One2OneCallInfo reply) {
  if (!IsCallOpen()) {
    return;
  }
  One2OneCallInfo& info = CallInfo();
  // Replaces the whole record, so the caller flag, the custom info and the uid must be set after
  // this line or they would be lost. The custom info is built from the merged record.
  info = reply;
  info.isCaller = true;
  info.customInfo = BuildOutgoingCustomInfo(info, RunCallHook(hooks_->teacher, "teacher"));
  info.myAgoraUid = RunCallHook(hooks_->agoraUid, "agoraUid");
  SetUpCallLog(info);
  ReportCallEvent("Im", "TeaImLaunch", info.inviteMethod, std::string());
  // Called directly: if a login turns out to be needed, the same slot runs again when it is done.
  SlotInviteAfterLogin();
}

// Reached from SlotStartImSuccess and again from SignalInviteAfterLogin once a login has finished,
// for an accepted incoming call as well. It therefore repeats its steps from the top, including
// the login check.
void VexaInviteManager::SlotInviteAfterLogin() {
  if (!IsCallOpen()) {
    return;
  }
  if (CallInfo().inviteMethod == kNetworkAgora) {
    // Read again because a login may have taken place since the uid was first stored.
    CallInfo().myAgoraUid = RunCallHook(hooks_->agoraUid, "agoraUid");
  }
  // Channels left from an earlier call have to go before this one sets up its own.
  DestroyChannels();
  if (RunCallHook(hooks_->isCallWindowOpen, "isCallWindowOpen")) {
    RunCallHook(hooks_->setCallId, "setCallId", static_cast<uint64_t>(CallInfo().servImId));
  }
  if (EnsureVendorLogin()) {
    GetAgoraChatChannelKey();
  }
}

// On true the caller goes on at once. On false it must stop: the first callback resumes the chain
// in SlotInviteAfterLogin, the second ends the call in SlotStartImError with the login's message.
bool VexaInviteManager::EnsureVendorLogin() {
  const int type =
      CallInfo().inviteMethod == kNetworkAgora ? kVendorLoginAgora : kVendorLoginNetEase;
  return RunCallHook(hooks_->ensureVendorLogin, "ensureVendorLogin", type,
                     ToWeakCallback([this] { emit SignalInviteAfterLogin(); }),
                     ToWeakCallback([this](const std::u16string& message) {
                       emit SignalStartImError(true, message);
                     }));
}

void VexaInviteManager::GetAgoraChatChannelKey() {
  const int32_t uid = RunCallHook(hooks_->agoraUid, "agoraUid");
  CLASS_ONLINE_LOG_LINE(CLT_CALL,
                        u"VexaInviteManager::GetAgoraChatChannelKey channel_id: {0}, uid: {1}")
      .AppendText(CallInfo().channelName)
      .AppendInt64(uid);
  // The token is requested for this uid and channel name together, so both must be final by now.
  RunCallHook(hooks_->channelToken, "channelToken", uid, CallInfo().channelName,
              ToWeakCallback(
                  [this](int code, const std::u16string& message, const AgoraNimAccount& account) {
                    CLASS_ONLINE_LOG_LINE(CLT_CALL, u"OnGetAgoraChatChannelKey, code: {0} msg: {1}")
                        .AppendInt64(code)
                        .Append(message);
                    if (code != 0) {
                      emit SignalStartImError(true, message);
                    } else {
                      emit SignalGetAgoraChatChannelKey(account);
                    }
                  }));
}

void VexaInviteManager::SlotGetAgoraChatChannelKey(AgoraNimAccount account) {
  if (!IsCallOpen()) {
    return;
  }
  CallInfo().channelKey = account.agoraUser2SignalKey;
  CallInfo().recordingKey = account.recordingKey;
  // Both directions meet here. The caller can now send the invitation; the called side already has
  // one and only attaches its callbacks.
  if (CallInfo().isCaller) {
    StartInvite(CallInfo());
  } else {
    AttachInviteCallbacks();
  }
}

void VexaInviteManager::SlotReceiveCalling(int type, One2OneCallInfo info, std::string extra) {
  // The account the vendor delivered the call from. ReadIncomingCustomInfo compares it with the
  // caller named in the text, and on a mismatch the call is dropped without ringing or a busy
  // reply.
  const std::string sender = type == kNetworkAgora ? info.peerAgoraAccount : info.peerAccid;
  if (!ReadIncomingCustomInfo(extra, sender, &info)) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O,
                          u"VexaInviteManager::SlotReceiveCalling sender {0} differs from "
                          u"the caller named inside")
        .AppendText(sender);
    return;
  }
  // The call is answered over the vendor it came by, whatever its text says.
  info.inviteMethod = type;
  if (CanStartCalling()) {
    info.myAgoraUid = RunCallHook(hooks_->agoraUid, "agoraUid");
    ShowCallAndReport(info);
    if (RunCallHook(hooks_->isCallWindowOpen, "isCallWindowOpen")) {
      RunCallHook(hooks_->setCallId, "setCallId", static_cast<uint64_t>(info.servImId));
    }
    SetIncomingCall(info);
  } else {
    // CanStartCalling has already told the teacher why; this tells the caller.
    ReplyBusy(type, info);
  }
  CLASS_ONLINE_LOG_LINE(CLT_CALL,
                        u"VexaInviteManager::SlotReceiveCalling, channel_id: "
                        u"{0},peer_agora_account: {1},peer_agora_uid: {2},extra_info: {3}")
      .AppendText(info.channelName)
      .AppendText(info.peerAgoraAccount)
      .AppendInt64(info.peerAgoraUid)
      .AppendText(extra);
}

// Agora is addressed by account and uid, NetEase by the RTS session with uid 0. For another type
// no message is sent, but the missed call is still announced after the delay.
void VexaInviteManager::ReplyBusy(int type, const One2OneCallInfo& info) {
  const std::string busy = BuildBusyText(RunCallHook(hooks_->innerVersion, "innerVersion"));
  if (type == kNetworkAgora) {
    SendControlMessage(kNetworkAgora, info.peerAgoraAccount, info.peerAgoraUid, busy);
  } else if (type == kNetworkNetEase) {
    SendControlMessage(kNetworkNetEase, info.rtsSessionId, 0, busy);
  }
  // Only the peer's data is copied into the delayed closure, because info is a reference that will
  // be gone by then.
  const PeerCallBasicInfo peer = PeerOf(info);
  PostDelayed(kBusyMissDelayMs, ToWeakCallback([this, peer] { emit SignalDelayShowMiss(peer); }));
}

// The name changes from UTF-8 to the UTF-16 that the missed-call notice works with.
PeerCallBasicInfo VexaInviteManager::PeerOf(const One2OneCallInfo& info) const {
  PeerCallBasicInfo peer;
  peer.peerAccid = info.peerAccid;
  peer.calleeId = info.calleeId;
  peer.peerName = UTF8ToUTF16(info.peerName);
  peer.peerLogoUrl = info.peerLogoUrl;
  return peer;
}

void VexaInviteManager::SlotDelayShowMiss(PeerCallBasicInfo peer) {
  // The time is taken when the delay ends, about one second after the busy reply.
  RunCallHook(hooks_->showMissedCalls, "showMissedCalls", peer, services()->NowMs());
}

// False means there was no invitation to accept. True says only that accepting has begun; a failed
// login or token request is reported later through SlotStartImError.
bool VexaInviteManager::AcceptCall() {
  if (!HasInvite()) {
    return false;
  }
  if (GetInviteMethod() == kNetworkAgora) {
    DestroyChannels();
    if (RunCallHook(hooks_->isCallWindowOpen, "isCallWindowOpen")) {
      RunCallHook(hooks_->setCallId, "setCallId", static_cast<uint64_t>(CallInfo().servImId));
    }
    if (EnsureVendorLogin()) {
      GetAgoraChatChannelKey();
    }
  } else if (GetInviteMethod() == kNetworkNetEase) {
    DestroyChannels();
    // NetEase needs neither the login check nor a token here. The callbacks are attached before
    // accepting so that the answer finds them in place.
    AttachInviteCallbacks();
    AcceptInvite();
  }
  return true;
}

void VexaInviteManager::RejectCall() { RejectInvite(); }

void VexaInviteManager::EnterOnlineClass(const std::string& extra) {
  // A version of 0 means the text gave none, and the one already in the record stays. It has to be
  // stored before openLesson receives the record.
  if (const int version = ReadExchangeVersion(extra)) {
    CallInfo().exchangeVersion = version;
  }
  CLASS_ONLINE_LOG_LINE(
      CLT_CALL, u"VexaInviteManager::EnterOnlineClass Invite Success,Enter Class Online Form.");
  // For NetEase the channels are opened before the lesson that will use them.
  if (GetInviteMethod() == kNetworkNetEase) {
    services()->OpenNetEaseChannels(CallInfo());
  }
  RunCallHook(hooks_->openLesson, "openLesson", CallInfo());
}

void VexaInviteManager::SendCallRecordMessage(int reason) {
  Json::Value data(Json::objectValue);
  data["flag"] = reason;
  // Sent in whole seconds: a start of 1700000000123 ms becomes 1700000000.
  data["timespan"] = static_cast<Json::Int64>(call_start_ms_ / 1000);
  Json::Value root(Json::objectValue);
  root["type"] = 4;
  root["data"] = data;
  RunCallHook(hooks_->sendCallRecord, "sendCallRecord", CallInfo().peerAccid, StyledJsonText(root),
              "online course end");
}

void VexaInviteManager::RecordMissedCall() {
  // Dated by the start of the call, unlike the busy case, which uses the time of the notice.
  RunCallHook(hooks_->showMissedCalls, "showMissedCalls", PeerOf(CallInfo()), call_start_ms_);
}

// The service refused the start request. The invitation is ended before SignalCall passes the code
// on, and the box comes last.
void VexaInviteManager::SlotMsgError(int code, std::u16string message) {
  EndInvite();
  emit SignalCall(CallInfo().channelName, code);
  if (code == kBusyCodeTaken) {
    ShowBusyBox(4);
  } else {
    RunCallHook(hooks_->showTimedBox, "showTimedBox", message, Hint(), kBoxSeconds);
  }
}

// The valid flag tells whether message can be shown as it is. ApiStartIm passes false for a bad
// signature or a missing channel, which gives the general text of reason 0; login and token
// failures pass true with their own message. Listeners get -1 in both cases.
void VexaInviteManager::SlotStartImError(bool valid, std::u16string message) {
  EndInvite();
  emit SignalCall(CallInfo().channelName, -1);
  if (valid) {
    RunCallHook(hooks_->showTimedBox, "showTimedBox", message, Hint(), kBoxSeconds);
  } else {
    ShowBusyBox(0);
  }
}
