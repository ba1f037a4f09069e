/*
 * Sits between the program and the signalling SDK for channels and messages. Requests go straight
 * to the SDK object and return nothing; their outcomes come back through the Notify functions,
 * which the SDK's callback object calls. Each Notify function passes its values unchanged to one
 * observer list, filled by the Reg function of the same event. The manager itself remembers no
 * channels, users or messages, so matching an outcome to a request is left to the observers.
 */
#include "rtc/agora/ag_signalling_channel_manager.h"

#include "rtc/agora/ag_signalling_sdk.h"

namespace {

// Requests never create the SDK instance: they act once the login side made it.
AGSignallingSdk& AgSignallingChannelManagerSdk() { return AGSignallingSdk::GetInstance(std::string()); }

}  // namespace

// Built on first use; the language guarantees a single construction even when several threads
// arrive together.
AGSignallingChannelManager& AGSignallingChannelManager::GetInstance() {
  static AGSignallingChannelManager manager;
  return manager;
}

// The outcome is reported as NotifyChannelJoined or, with a code, as NotifyChannelJoinFailed.
void AGSignallingChannelManager::JoinChannel(const std::string& channel) {
  AgSignallingChannelManagerSdk().JoinChannel(channel);
}

void AGSignallingChannelManager::LeaveChannel(const std::string& channel) {
  AgSignallingChannelManagerSdk().LeaveChannel(channel);
}

// The caller chooses the id and should keep it distinct, because the send reports name a message
// by id alone. All three parameters are strings, so a swapped pair would compile.
void AGSignallingChannelManager::SendChannelMessage(const std::string& channel,
                                                    const std::string& text,
                                                    const std::string& message_id) {
  AgSignallingChannelManagerSdk().SendChannelMessage(channel, text, message_id);
}

void AGSignallingChannelManager::SendInstantMessage(const std::string& account, uint32_t uid,
                                                    const std::string& text,
                                                    const std::string& message_id) {
  AgSignallingChannelManagerSdk().SendInstantMessage(account, uid, text, message_id);
}

// The handler is taken by value and moved into the list, which spares a copy of the function
// object. The remover goes straight to the caller and isn't kept here.
ObserverRemover AGSignallingChannelManager::RegChannelJoinedCallback(ChannelCallback callback) {
  return channel_joined_.Add(std::move(callback));
}

ObserverRemover AGSignallingChannelManager::RegUserJoinedCallback(UserCallback callback) {
  return user_joined_.Add(std::move(callback));
}

ObserverRemover AGSignallingChannelManager::RegUserLeavedCallback(UserCallback callback) {
  return user_leaved_.Add(std::move(callback));
}

ObserverRemover AGSignallingChannelManager::RegChannelLeavedCallback(ChannelCodeCallback callback) {
  return channel_leaved_.Add(std::move(callback));
}

// These handlers may run on the SDK's thread or on the UI-helper thread, depending on whether a
// notice was waiting, so they must not count on either. The same holds for channel messages and
// both send results.
ObserverRemover AGSignallingChannelManager::RegInstantMessageCallback(
    InstantMessageCallback callback) {
  return instant_message_.Add(std::move(callback));
}

ObserverRemover AGSignallingChannelManager::RegChannelMessageCallback(
    ChannelMessageCallback callback) {
  return channel_message_.Add(std::move(callback));
}

ObserverRemover AGSignallingChannelManager::RegChannelJoinFailedCallback(
    ChannelCodeCallback callback) {
  return channel_join_failed_.Add(std::move(callback));
}

ObserverRemover AGSignallingChannelManager::RegMessageSendErrorCallback(
    SendErrorCallback callback) {
  return send_error_.Add(std::move(callback));
}

ObserverRemover AGSignallingChannelManager::RegMessageSendSuccessCallback(
    SendSuccessCallback callback) {
  return send_success_.Add(std::move(callback));
}

ObserverRemover AGSignallingChannelManager::RegReconnectingCallback(ReconnectingCallback callback) {
  return reconnecting_.Add(std::move(callback));
}

ObserverRemover AGSignallingChannelManager::RegReconnectedCallback(ReconnectedCallback callback) {
  return reconnected_.Add(std::move(callback));
}

void AGSignallingChannelManager::NotifyChannelJoined(const std::string& channel) {
  channel_joined_.Notify(channel);
}

// Carries no channel, so an observer that follows several can't tell from this notice alone which
// one the user joined.
void AGSignallingChannelManager::NotifyUserJoined(const std::string& account, uint32_t uid) {
  user_joined_.Notify(account, uid);
}

void AGSignallingChannelManager::NotifyUserLeaved(const std::string& account, uint32_t uid) {
  user_leaved_.Notify(account, uid);
}

void AGSignallingChannelManager::NotifyChannelLeaved(const std::string& channel, int code) {
  channel_leaved_.Notify(channel, code);
}

void AGSignallingChannelManager::NotifyInstantMessage(const std::string& account, uint32_t uid,
                                                      const std::string& text) {
  instant_message_.Notify(account, uid, text);
}

void AGSignallingChannelManager::NotifyChannelMessage(const std::string& channel,
                                                      const std::string& account, uint32_t uid,
                                                      const std::string& text) {
  channel_message_.Notify(channel, account, uid, text);
}

void AGSignallingChannelManager::NotifyChannelJoinFailed(const std::string& channel, int code) {
  channel_join_failed_.Notify(channel, code);
}

// Reports one message by its id; a success comes through a separate list, so a sender that wants
// both outcomes registers twice.
void AGSignallingChannelManager::NotifyMessageSendError(const std::string& message_id, int code) {
  send_error_.Notify(message_id, code);
}

void AGSignallingChannelManager::NotifyMessageSendSuccess(const std::string& message_id) {
  send_success_.Notify(message_id);
}

// The count is the SDK's own nretry, passed on as received; nothing is added up here.
void AGSignallingChannelManager::NotifyReconnecting(uint32_t retry_count) {
  reconnecting_.Notify(retry_count);
}

// The value is the fd given to onReconnected.
void AGSignallingChannelManager::NotifyReconnected(int value) { reconnected_.Notify(value); }
