/*
 * Adapts the flat calls of the SDK interface to a session object: each text comes in as a pointer
 * and a length, is copied into a std::string and goes on to session_ with the other arguments. No
 * signalling state is kept here, so what a call does is settled by the session. The constructor
 * enters the instance in SignalInstances and the destructor takes it out. Callers get an instance
 * from the factory function at the end.
 */
#include "platform/agora_signal/stand_in_signal_sdk.h"

#include "platform/agora_signal/signal_instances.h"

namespace agora_sdk_win {
namespace {

// Copies exactly size bytes, so a text needs no terminating zero. A null pointer gives an empty
// string whatever the size, because std::string must not be built from null with a length above
// zero.
std::string Bytes(const char* data, size_t size) {
  return data == nullptr ? std::string() : std::string(data, size);
}

}  // namespace

StandInSignalSdk::StandInSignalSdk(std::string app_id) : app_id_(std::move(app_id)) {
  SignalInstances::Add(this);
}

// Leaves the registry first: session_ and app_id_ are destroyed only after this body has run.
StandInSignalSdk::~StandInSignalSdk() { SignalInstances::Remove(this); }

void StandInSignalSdk::callbackSet(ICallBack* handler) { session_->SetHandler(handler); }

ICallBack* StandInSignalSdk::callbackGet() { return session_->Handler(); }

// Nothing to do, as the session already exists once the constructor has run.
void StandInSignalSdk::start() {}

// Only the account and the token reach the session. An app id given here does not replace the one
// from the factory, and the uid and device id are dropped.
void StandInSignalSdk::login(const char* /*appId*/, size_t /*appId_size*/, const char* account,
                             size_t account_size, const char* token, size_t token_size,
                             uint32_t /*uid*/, const char* /*deviceID*/, size_t /*deviceID_size*/) {
  session_->Login(Bytes(account, account_size), Bytes(token, token_size));
}

void StandInSignalSdk::logout() { session_->Logout(); }

bool StandInSignalSdk::isOnline() { return session_->IsOnline(); }

void StandInSignalSdk::channelJoin(const char* channelID, size_t channelID_size) {
  session_->JoinChannel(Bytes(channelID, channelID_size));
}

void StandInSignalSdk::channelLeave(const char* channelID, size_t channelID_size) {
  session_->LeaveChannel(Bytes(channelID, channelID_size));
}

void StandInSignalSdk::channelInviteUser2(const char* channelID, size_t channelID_size,
                                          const char* account, size_t account_size,
                                          const char* extra, size_t extra_size) {
  session_->Invite(Bytes(channelID, channelID_size), Bytes(account, account_size),
                   Bytes(extra, extra_size));
}

// Accepting and refusing share Answer and differ only in the name passed first.
void StandInSignalSdk::channelInviteAccept(const char* channelID, size_t channelID_size,
                                           const char* account, size_t account_size, uint32_t uid,
                                           const char* extra, size_t extra_size) {
  session_->Answer("sig_invite_accept", Bytes(channelID, channelID_size),
                   Bytes(account, account_size), uid, Bytes(extra, extra_size));
}

void StandInSignalSdk::channelInviteRefuse(const char* channelID, size_t channelID_size,
                                           const char* account, size_t account_size, uint32_t uid,
                                           const char* extra, size_t extra_size) {
  session_->Answer("sig_invite_refuse", Bytes(channelID, channelID_size),
                   Bytes(account, account_size), uid, Bytes(extra, extra_size));
}

void StandInSignalSdk::channelInviteEnd(const char* channelID, size_t channelID_size,
                                        const char* account, size_t account_size, uint32_t uid) {
  session_->EndInvite(Bytes(channelID, channelID_size), Bytes(account, account_size), uid);
}

void StandInSignalSdk::messageInstantSend(const char* account, size_t account_size, uint32_t uid,
                                          const char* msg, size_t msg_size, const char* msgID,
                                          size_t msgID_size) {
  session_->SendInstant(Bytes(account, account_size), uid, Bytes(msg, msg_size),
                        Bytes(msgID, msgID_size));
}

void StandInSignalSdk::messageChannelSend(const char* channelID, size_t channelID_size,
                                          const char* msg, size_t msg_size, const char* msgID,
                                          size_t msgID_size) {
  session_->SendChannel(Bytes(channelID, channelID_size), Bytes(msg, msg_size),
                        Bytes(msgID, msgID_size));
}

}  // namespace agora_sdk_win

// A length of zero or less is taken as 0 before the cast, since a negative int turned into size_t
// would ask for a huge string: -1 gives an empty app id, as does a null appId. The object comes
// from new and nothing here frees it, so that is left to the caller.
agora_sdk_win::IAgoraAPI* getAgoraSDKInstanceWin(const char* appId, int appId_size) {
  const size_t size = appId_size > 0 ? static_cast<size_t>(appId_size) : 0;
  return new agora_sdk_win::StandInSignalSdk(appId == nullptr ? std::string()
                                                              : std::string(appId, size));
}
