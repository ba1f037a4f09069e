/*
 * Rings a call through a NetEase real-time session, with session_id_ tying requests to their
 * results. SetCallInfo starts the ringing on the caller's side, while the called side takes the
 * session id it was given and answers through AckRts. Results of starting and accepting go out
 * through ReportCall.
 */
#include "call/nim_invite.h"

#include "call/call_services.h"
#include "platform/nim/nim_res_code_def.h"

namespace {

int ResultCode(int code) { return code == nim::kNIMResSuccess ? 0 : code; }

}  // namespace

void NimInvite::SetCallInfo(const One2OneCallInfo& info) {
  info_ = info;
  if (info_.isCaller) {
    StartCall();
  } else {
    session_id_ = info_.rtsSessionId;
  }
}

void NimInvite::StartCall() {
  if (!info_.isCaller) {
    session_id_ = info_.channelName;
    return;
  }
  if (session_id_.empty()) {
    session_id_ = info_.channelName;
  }
  retry_flag_.Cancel();
  SendStart();
}

void NimInvite::SendStart() {
  // The id is copied because session_id_ may change before the result arrives; OnStarted compares
  // the two.
  const std::string asked_id = session_id_;
  services_->StartRts(info_.peerAccid, info_.customInfo,
                      ToWeakCallback([this, asked_id](int code, const std::string& session_id,
                                                      const std::string& extension) {
                        OnStarted(asked_id, code, session_id, extension);
                      }));
  services_->PostDelayed(kStartRetryMs, retry_flag_.ToWeakCallback([this] { SendStart(); }));
}

void NimInvite::OnStarted(const std::string& asked_id, int code, const std::string& session_id,
                          const std::string& extension) {
  // Requests sent at 0 and 3 seconds can both bring a result. The first cancels the retry flag, so
  // HasUsed turns false and the second is dropped. A failed start also ends the retries.
  if (asked_id != session_id_ || !retry_flag_.HasUsed()) {
    return;
  }
  session_id_ = session_id;
  retry_flag_.Cancel();
  ReportCall(session_id, extension, ResultCode(code));
}

void NimInvite::Accept(const std::string&) {
  services_->AckRts(session_id_, true, ToWeakCallback([this](int code) {
                      ReportCall(session_id_, std::string(), ResultCode(code));
                    }));
}

void NimInvite::Reject(const std::string&) { services_->AckRts(session_id_, false, nullptr); }

void NimInvite::HangUp() {
  DestroyChannels();
  services_->HangupRts(session_id_);
}

void NimInvite::Cancel(const std::string&) {
  // A retry still pending would ring the peer again after the hang-up.
  retry_flag_.Cancel();
  DestroyChannels();
  if (info_.isCaller) {
    services_->HangupRts(session_id_);
  } else {
    services_->AckRts(session_id_, false, nullptr);
  }
}

void NimInvite::PrepareChannels(const One2OneCallInfo&, const InviteResultCallbacks& callbacks) {
  callbacks_ = callbacks;
}
