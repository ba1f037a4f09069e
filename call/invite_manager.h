#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "call/base_invite.h"
#include "foundation/records/one2one_call_info.h"
#include "platform/nbase/weak_callback.h"

class CallServices;

// The signalling vendor of an incoming call.
enum NetworkServiceType { kNetworkNetEase = 0, kNetworkAgora = 1 };

// Between the two signalling vendors and the call code: owns the current
// call's invitation and record and turns vendor events into signals. Vendor
// events are handled on the GUI thread, where every operation runs, so the
// record and the invitation have one thread. A peer is the account the vendor
// reports; events from another session or peer than the current call's are
// dropped.
class InviteManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit InviteManager(CallServices* services, QObject* parent = nullptr);
  ~InviteManager() override;

  // A call starts being set up; hanging up or cancelling ends it, and a late
  // step of a call that ended goes no further.
  void OpenCall() { call_open_ = true; }
  bool IsCallOpen() const { return call_open_; }
  void StartInvite(const One2OneCallInfo& info);
  void SetIncomingCall(const One2OneCallInfo& info);
  void AttachInviteCallbacks();
  void AcceptInvite();
  void RejectInvite();
  void HangUpInvite();
  void CancelInvite(const std::string& account);
  void EndInvite();
  void EndOtherInvites(const std::string& account);
  void DestroyChannels();
  void SendControlMessage(NetworkServiceType vendor, const std::string& peer, uint32_t uid,
                          const std::string& text);

  int GetInviteMethod() const { return info_.inviteMethod; }
  int GetExchangeVersion() const { return exchange_version_; }
  void SetExchangeVersion(int version) { exchange_version_ = version; }
  std::string GetExchangeVersionJson() const;
  const One2OneCallInfo& GetCallInfo() const { return info_; }
  bool HasInvite() const { return invite_ != nullptr; }

  // The vendor events, as the vendors deliver them (any thread).
  void OnNimReceived(const std::string& session_id, const std::string& uid,
                     const std::string& custom_info, const std::string& channel_id);
  void OnAckNotify(const std::string& session_id, bool accept);
  void OnSyncAckNotify(const std::string& session_id, bool accept);
  void OnControlNotify(const std::string& session_id, const std::string& info);
  void OnConnectNotify(const std::string& session_id, int channel_type, int code);
  void OnHangupNotify(const std::string& session_id);
  void OnSignallingReceived(const std::string& channel, const std::string& account, uint32_t uid,
                            const std::string& extra);
  void OnSignallingAccepted(const std::string& channel, const std::string& account, uint32_t uid,
                            const std::string& extra);
  void OnSignallingRefused(const std::string& channel, const std::string& account, uint32_t uid,
                           const std::string& extra);
  void OnSignallingReceivedByPeer(const std::string& channel, const std::string& account,
                                  uint32_t uid);
  void OnSignallingInviteFail(const std::string& channel, const std::string& account, uint32_t uid,
                              int code);
  void OnSignallingInviteEnd(const std::string& channel, const std::string& account, uint32_t uid,
                             const std::string& extra);
  void OnMediaChannelError(int code, const std::string& message);
  void OnInstantMessage(const std::string& account, uint32_t uid, const std::string& text);

signals:
  // The type is a NetworkServiceType.
  void SignalReceiveCalling(int type, One2OneCallInfo info, std::string extra);
  void SignalCall(std::string id, int code);
  void SignalAcceptByPeer(std::string extra);
  void SignalAcceptMyself();
  void SignalRejectByPeer(std::string extra);
  void SignalPeerEndCall();
  void SignalCallBusy();
  void SignalOtherClient(bool accepted);
  void SignalInviteEnd();

protected:
  CallServices* services() const { return services_; }
  One2OneCallInfo& CallInfo() { return info_; }

private:
  void RegisterVendorHandlers();
  void OnGui(std::function<void()> work);
  std::unique_ptr<BaseInvite> CreateInvite(int method);
  bool IsCurrentSession(const std::string& session_id) const;
  bool IsCurrentChannel(const std::string& channel) const;
  bool IsCurrentAgoraPeer(const std::string& account) const;
  void OnDataChannelResult(const std::string& id, int code);
  void OnCallResult(const std::string& id, const std::string& extra, int code);

  CallServices* services_;
  One2OneCallInfo info_;
  std::unique_ptr<BaseInvite> invite_;
  int exchange_version_ = 0;
  bool call_open_ = false;
  std::vector<std::function<void()>> registrations_;
};
