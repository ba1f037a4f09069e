/*
 * Rings, answers and ends one call by passing its stored call info to CallServices.
 * PrepareChannels keeps the info and callbacks and joins the channels; StartCall then invites each
 * listed account and notes the time that bounds later retries. Accept and Reject answer a single
 * peer account, whereas HangUp ends the invitation of each listed one.
 */
#include "call/agora_invite.h"

#include <algorithm>

#include "call/call_services.h"

AgoraInvite::~AgoraInvite() = default;

void AgoraInvite::SetCallInfo(const One2OneCallInfo& info) { info_ = info; }

void AgoraInvite::StartCall() {
  started_ms_ = services_->NowMs();
  for (const std::string& account : info_.peerAccountList) {
    InviteAccount(account);
  }
}

void AgoraInvite::InviteAccount(const std::string& account) {
  services_->Invite(info_.channelName, account, info_.customInfo);
}

void AgoraInvite::InviteAgainLater(const std::string& account) {
  const int failures = ++failures_[account];
  // Successive failures wait 1000, 2000, 4000 and then 8000 ms. The shift is capped at 10 so a
  // long run of failures cannot overflow it.
  const int64_t delay = std::min(kLongestRetryMs, kFirstRetryMs << std::min(failures - 1, 10));
  const int64_t since = started_ms_ < 0 ? 0 : services_->NowMs() - started_ms_;
  // With a delay of 8000, a retry at 31999 ms still goes out, one at 32000 does not.
  if (since + delay >= kRingingMs) {
    return;
  }
  services_->PostDelayed(delay, ToWeakCallback([this, account] { InviteAccount(account); }));
}

void AgoraInvite::Accept(const std::string& extra) {
  services_->AcceptInvite(info_.channelName, info_.peerAgoraAccount, extra);
}

void AgoraInvite::Reject(const std::string& extra) {
  services_->RefuseInvite(info_.channelName, info_.peerAgoraAccount, extra);
}

void AgoraInvite::HangUp() {
  DestroyChannels();
  for (const std::string& account : info_.peerAccountList) {
    services_->EndInvite(info_.channelName, account);
  }
}

void AgoraInvite::Cancel(const std::string& account) {
  DestroyChannels();
  EndAccountInvite(account);
}

void AgoraInvite::EndAccountInvite(const std::string& account) {
  // Cancel with an empty account therefore still destroys the channels but ends no invitation.
  if (!account.empty()) {
    services_->EndInvite(info_.channelName, account);
  }
}

void AgoraInvite::PrepareChannels(const One2OneCallInfo& info,
                                  const InviteResultCallbacks& callbacks) {
  // Stored before joining, because the join results are reported through them.
  info_ = info;
  callbacks_ = callbacks;
  services_->JoinChannels(info_, ToWeakCallback([this](int code) { OnDataJoined(code); }),
                          ToWeakCallback([this](int code) { OnMediaJoined(code); }));
}

void AgoraInvite::OnDataJoined(int code) { ReportData(info_.channelName, code); }

void AgoraInvite::OnMediaJoined(int code) {
  // Zero and positive codes become 0 and negative ones -1. Only a failed media join destroys the
  // channels; a data result is just passed on.
  ReportCall(info_.channelName, std::string(), code < 0 ? -1 : 0);
  if (code < 0) {
    DestroyChannels();
  }
}
