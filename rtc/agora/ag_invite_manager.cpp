/*
 * Stands between the program and the signalling SDK for call invitations. Requests go straight
 * down to the SDK, and the Notify methods carry events up to the observers, with a separate list
 * for each kind of event. Requests return nothing, so a caller that needs the outcome registers
 * its callbacks before it sends one.
 */
#include "rtc/agora/ag_invite_manager.h"

#include "rtc/agora/ag_signalling_sdk.h"

namespace {

// Requests never create the SDK instance: they act once the login side made it.
AGSignallingSdk& Sdk() { return AGSignallingSdk::GetInstance(std::string()); }

}  // namespace

// Built on first use and shared from then on, so all registrations and notifications meet in the
// same lists.
AGInviteManager& AGInviteManager::GetInstance() {
  static AGInviteManager manager;
  return manager;
}

// Takes no uid, unlike accepting, refusing and ending, which name the invitation by channel,
// account and uid.
void AGInviteManager::Invite(const std::string& channel, const std::string& account,
                             const std::string& extra) {
  Sdk().Invite(channel, account, extra);
}

void AGInviteManager::AcceptInvite(const std::string& channel, const std::string& account,
                                   uint32_t uid, const std::string& extra) {
  Sdk().AcceptInvite(channel, account, uid, extra);
}

void AGInviteManager::RefuseInvite(const std::string& channel, const std::string& account,
                                   uint32_t uid, const std::string& extra) {
  Sdk().RefuseInvite(channel, account, uid, extra);
}

// Carries no extra text, so a reason for ending cannot be passed along here.
void AGInviteManager::EndInvite(const std::string& channel, const std::string& account,
                                uint32_t uid) {
  Sdk().EndInvite(channel, account, uid);
}

// The remover goes straight to the caller and no copy is kept here, so the caller is responsible
// for it. The other registrations work the same way.
ObserverRemover AGInviteManager::RegInviteReceivedCallback(InviteCallback callback) {
  return received_.Add(std::move(callback));
}

// This event has its own list and a callback type without the extra text; registering for received
// invitations does not cover it.
ObserverRemover AGInviteManager::RegInviteReceivedByPeerCallback(InvitePeerCallback callback) {
  return received_by_peer_.Add(std::move(callback));
}

ObserverRemover AGInviteManager::RegInviteAcceptedCallback(InviteCallback callback) {
  return accepted_.Add(std::move(callback));
}

ObserverRemover AGInviteManager::RegInviteRefusedCallback(InviteCallback callback) {
  return refused_.Add(std::move(callback));
}

ObserverRemover AGInviteManager::RegInviteEndByPeerCallback(InviteCallback callback) {
  return end_by_peer_.Add(std::move(callback));
}

// Uses its own callback type, because a failure also carries a code.
ObserverRemover AGInviteManager::RegInviteFailedCallback(InviteFailedCallback callback) {
  return failed_.Add(std::move(callback));
}

ObserverRemover AGInviteManager::RegInviteEndByMyselfCallback(InvitePeerCallback callback) {
  return end_by_myself_.Add(std::move(callback));
}

// Arguments pass through unchanged and unchecked, and only observers of this one event are called.
void AGInviteManager::NotifyInviteReceived(const std::string& channel, const std::string& account,
                                           uint32_t uid, const std::string& extra) {
  received_.Notify(channel, account, uid, extra);
}

void AGInviteManager::NotifyInviteReceivedByPeer(const std::string& channel,
                                                 const std::string& account, uint32_t uid) {
  received_by_peer_.Notify(channel, account, uid);
}

void AGInviteManager::NotifyInviteAccepted(const std::string& channel, const std::string& account,
                                           uint32_t uid, const std::string& extra) {
  accepted_.Notify(channel, account, uid, extra);
}

void AGInviteManager::NotifyInviteRefused(const std::string& channel, const std::string& account,
                                          uint32_t uid, const std::string& extra) {
  refused_.Notify(channel, account, uid, extra);
}

void AGInviteManager::NotifyInviteEndByPeer(const std::string& channel, const std::string& account,
                                            uint32_t uid, const std::string& extra) {
  end_by_peer_.Notify(channel, account, uid, extra);
}

// The code comes before the extra text, and observers must take the arguments in that order.
void AGInviteManager::NotifyInviteFailed(const std::string& channel, const std::string& account,
                                         uint32_t uid, int code, const std::string& extra) {
  failed_.Notify(channel, account, uid, code, extra);
}

// Kept apart from an end by the peer, so observers can tell who hung up. It carries the same three
// values as EndInvite and shares its callback type with the received-by-peer event.
void AGInviteManager::NotifyInviteEndByMyself(const std::string& channel,
                                              const std::string& account, uint32_t uid) {
  end_by_myself_.Notify(channel, account, uid);
}
