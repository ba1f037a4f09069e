/*
 * Routes call invitations both ways: the request functions go out with channel and account, and
 * the signalling callback object reports each event by calling the matching Notify function on the
 * single instance. Handlers come in through the Reg functions and sit in one observer list per
 * kind of event. The callback object queues its Notify calls for the UI-helper thread in the SDK's
 * order, with texts it has already copied.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"

// Call invitations over the signalling SDK: the four requests of this side and
// the seven invitation events, each to the handlers of its own kind. It keeps
// no per-call state; matching events to calls is the calls subsystem's.
class AGInviteManager : public nbase::SupportWeakCallback {
public:
  using InviteCallback = std::function<void(const std::string& channel, const std::string& account,
                                            uint32_t uid, const std::string& extra)>;
  using InvitePeerCallback =
      std::function<void(const std::string& channel, const std::string& account, uint32_t uid)>;
  using InviteFailedCallback =
      std::function<void(const std::string& channel, const std::string& account, uint32_t uid,
                         int code, const std::string& extra)>;

  static AGInviteManager& GetInstance();

  // Takes no uid, unlike the other three requests, so the invited side is named by its account
  // alone.
  void Invite(const std::string& channel, const std::string& account, const std::string& extra);
  void AcceptInvite(const std::string& channel, const std::string& account, uint32_t uid,
                    const std::string& extra);
  void RefuseInvite(const std::string& channel, const std::string& account, uint32_t uid,
                    const std::string& extra);
  void EndInvite(const std::string& channel, const std::string& account, uint32_t uid);

  ObserverRemover RegInviteReceivedCallback(InviteCallback callback);
  ObserverRemover RegInviteReceivedByPeerCallback(InvitePeerCallback callback);
  ObserverRemover RegInviteAcceptedCallback(InviteCallback callback);
  ObserverRemover RegInviteRefusedCallback(InviteCallback callback);
  ObserverRemover RegInviteEndByPeerCallback(InviteCallback callback);
  ObserverRemover RegInviteFailedCallback(InviteFailedCallback callback);
  ObserverRemover RegInviteEndByMyselfCallback(InvitePeerCallback callback);

  // Called from the task that onInviteReceived queues, so channel, account and extra are copies
  // cut at their first NUL byte; a NUL inside extra ends it early.
  void NotifyInviteReceived(const std::string& channel, const std::string& account, uint32_t uid,
                            const std::string& extra);
  void NotifyInviteReceivedByPeer(const std::string& channel, const std::string& account,
                                  uint32_t uid);
  void NotifyInviteAccepted(const std::string& channel, const std::string& account, uint32_t uid,
                            const std::string& extra);
  void NotifyInviteRefused(const std::string& channel, const std::string& account, uint32_t uid,
                           const std::string& extra);
  void NotifyInviteEndByPeer(const std::string& channel, const std::string& account, uint32_t uid,
                             const std::string& extra);
  // The code is the SDK's ecode, passed on unchanged; of the seven events only this one carries a
  // code.
  void NotifyInviteFailed(const std::string& channel, const std::string& account, uint32_t uid,
                          int code, const std::string& extra);
  void NotifyInviteEndByMyself(const std::string& channel, const std::string& account,
                               uint32_t uid);

private:
  // Received, accepted, refused and ended-by-peer handlers share one signature, so the compiler
  // can't tell them apart: a handler added to the wrong one of these lists would hear of the wrong
  // event without a build error.
  ObserverList<InviteCallback> received_;
  ObserverList<InvitePeerCallback> received_by_peer_;
  ObserverList<InviteCallback> accepted_;
  ObserverList<InviteCallback> refused_;
  ObserverList<InviteCallback> end_by_peer_;
  ObserverList<InviteFailedCallback> failed_;
  ObserverList<InvitePeerCallback> end_by_myself_;
};
