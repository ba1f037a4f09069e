/*
 * Carries channel and message requests towards the signalling SDK and spreads its events to
 * registered handlers. The requests return nothing, so an outcome comes back later as an event: a
 * join through the joined or join-failed handlers, a send through the success or error handlers.
 * An event kind is made of a callback type, a Reg method that takes a handler of that type, an
 * ObserverList that holds it and a Notify method with the same arguments. A new event kind needs
 * the same four pieces.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"

// The lesson's Agora data traffic over the signalling SDK: joins and leaves,
// channel and instant messages, and the channel, message and connection events,
// each to the handlers of its own kind. It keeps no state besides the handlers.
class AGSignallingChannelManager : public nbase::SupportWeakCallback {
public:
  using ChannelCallback = std::function<void(const std::string& channel)>;
  using UserCallback = std::function<void(const std::string& account, uint32_t uid)>;
  using ChannelCodeCallback = std::function<void(const std::string& channel, int code)>;
  using InstantMessageCallback =
      std::function<void(const std::string& account, uint32_t uid, const std::string& text)>;
  using ChannelMessageCallback =
      std::function<void(const std::string& channel, const std::string& account, uint32_t uid,
                         const std::string& text)>;
  using SendErrorCallback = std::function<void(const std::string& message_id, int code)>;
  using SendSuccessCallback = std::function<void(const std::string& message_id)>;
  using ReconnectingCallback = std::function<void(uint32_t retry_count)>;
  using ReconnectedCallback = std::function<void(int value)>;

  static AGSignallingChannelManager& GetInstance();

  void JoinChannel(const std::string& channel);
  void LeaveChannel(const std::string& channel);
  // The send result handlers get a message_id and neither the text nor the target. The caller
  // therefore has to choose ids that differ among its pending messages, or it can't tell which one
  // a result belongs to.
  void SendChannelMessage(const std::string& channel, const std::string& text,
                          const std::string& message_id);
  void SendInstantMessage(const std::string& account, uint32_t uid, const std::string& text,
                          const std::string& message_id);

  // The returned remover ends the registration when called. An owner that can die before this
  // singleton has to keep it and call it, as AgoraChatChannel does with its join registration on
  // the media side.
  ObserverRemover RegChannelJoinedCallback(ChannelCallback callback);
  ObserverRemover RegUserJoinedCallback(UserCallback callback);
  ObserverRemover RegUserLeavedCallback(UserCallback callback);
  ObserverRemover RegChannelLeavedCallback(ChannelCodeCallback callback);
  ObserverRemover RegInstantMessageCallback(InstantMessageCallback callback);
  ObserverRemover RegChannelMessageCallback(ChannelMessageCallback callback);
  ObserverRemover RegChannelJoinFailedCallback(ChannelCodeCallback callback);
  ObserverRemover RegMessageSendErrorCallback(SendErrorCallback callback);
  ObserverRemover RegMessageSendSuccessCallback(SendSuccessCallback callback);
  ObserverRemover RegReconnectingCallback(ReconnectingCallback callback);
  ObserverRemover RegReconnectedCallback(ReconnectedCallback callback);

  void NotifyChannelJoined(const std::string& channel);
  void NotifyUserJoined(const std::string& account, uint32_t uid);
  void NotifyUserLeaved(const std::string& account, uint32_t uid);
  void NotifyChannelLeaved(const std::string& channel, int code);
  void NotifyInstantMessage(const std::string& account, uint32_t uid, const std::string& text);
  void NotifyChannelMessage(const std::string& channel, const std::string& account, uint32_t uid,
                            const std::string& text);
  void NotifyChannelJoinFailed(const std::string& channel, int code);
  void NotifyMessageSendError(const std::string& message_id, int code);
  void NotifyMessageSendSuccess(const std::string& message_id);
  void NotifyReconnecting(uint32_t retry_count);
  void NotifyReconnected(int value);

private:
  ObserverList<ChannelCallback> channel_joined_;
  // The two user lists share one callback type, and so do channel_leaved_ and
  // channel_join_failed_. Using the wrong list of a pair still compiles, so check the pairing by
  // hand when changing a Reg or Notify method.
  ObserverList<UserCallback> user_joined_;
  ObserverList<UserCallback> user_leaved_;
  ObserverList<ChannelCodeCallback> channel_leaved_;
  ObserverList<InstantMessageCallback> instant_message_;
  ObserverList<ChannelMessageCallback> channel_message_;
  ObserverList<ChannelCodeCallback> channel_join_failed_;
  ObserverList<SendErrorCallback> send_error_;
  ObserverList<SendSuccessCallback> send_success_;
  ObserverList<ReconnectingCallback> reconnecting_;
  ObserverList<ReconnectedCallback> reconnected_;
};
