#pragma once

#include <cstdint>
#include <string>

#include "call/call_hooks.h"
#include "call/invite_manager.h"
#include "foundation/records/agora_nim_account.h"
#include "foundation/records/peer_call_basic_info.h"

// The call controller: whether a call may start, the service's start request,
// the vendor login and channel key, the call window, the busy reply to a second
// caller, the missed calls, the call record and the hand-over to the lesson.
// Lives on the GUI thread; replies come back through its own queued signals.
class VexaInviteManager : public InviteManager {
  Q_OBJECT

public:
  static constexpr int kExchangeVersion = 13;
  static constexpr int64_t kBusyMissDelayMs = 1000;

  VexaInviteManager(CallServices* services, const CallHooks* hooks, QObject* parent = nullptr);

  static VexaInviteManager* GetInstance();

  void StartCalling(const One2OneCallInfo& request);
  bool AcceptCall();
  void RejectCall();
  void EnterOnlineClass(const std::string& extra);
  bool CanEnterLesson();
  void SendCallRecordMessage(int reason);
  void RecordMissedCall();

  const CallHooks& Hooks() const { return *hooks_; }
  // Every delay of the call code runs through here.
  void PostDelayed(int64_t delay_ms, std::function<void()> closure);

signals:
  void SignalStartImError(bool valid, std::u16string message);
  void SignalStartImSuccess(One2OneCallInfo info);
  void SignalDelayShowMiss(PeerCallBasicInfo peer);
  void SignalMsgError(int code, std::u16string message);
  void SignalGetAgoraChatChannelKey(AgoraNimAccount account);
  void SignalInviteAfterLogin();

private slots:
  void SlotStartImError(bool valid, std::u16string message);
  void SlotStartImSuccess(One2OneCallInfo info);
  void SlotDelayShowMiss(PeerCallBasicInfo peer);
  void SlotReceiveCalling(int type, One2OneCallInfo info, std::string extra);
  void SlotInviteAfterLogin();
  void SlotGetAgoraChatChannelKey(AgoraNimAccount account);
  void SlotMsgError(int code, std::u16string message);

private:
  bool CanStartCalling();
  void ShowBusyBox(int reason);
  void ShowCallAndReport(const One2OneCallInfo& info);
  void SetUpCallLog(const One2OneCallInfo& info);
  void ApiStartIm(const One2OneCallInfo& request);
  bool EnsureVendorLogin();
  void GetAgoraChatChannelKey();
  void ReplyBusy(int type, const One2OneCallInfo& info);
  PeerCallBasicInfo PeerOf(const One2OneCallInfo& info) const;

  const CallHooks* hooks_;
  int64_t call_start_ms_ = 0;
};
