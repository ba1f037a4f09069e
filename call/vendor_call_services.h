/*
 * Declares the CallServices implementation that talks to the real signalling and channel code. It
 * has no fields: signalling and channels live in process-wide instances, so two objects of this
 * class would act on the same channels, and DestroyChannels on one would end what the other
 * opened.
 */
#pragma once

#include "call/call_services.h"

// The call code's services over the signalling managers, the lesson's channel
// factory and the task threads. Vendor results come back on the GUI thread.
class VendorCallServices : public CallServices {
public:
  void StartRts(const std::string& peer, const std::string& custom_info,
                RtsStartCallback callback) override;
  void AckRts(const std::string& session_id, bool accept, CodeCallback callback) override;
  void HangupRts(const std::string& session_id) override;
  void ControlRts(const std::string& session_id, const std::string& text) override;
  void Invite(const std::string& channel, const std::string& account,
              const std::string& extra) override;
  void AcceptInvite(const std::string& channel, const std::string& account,
                    const std::string& extra) override;
  void RefuseInvite(const std::string& channel, const std::string& account,
                    const std::string& extra) override;
  void EndInvite(const std::string& channel, const std::string& account) override;
  void SendInstantMessage(const std::string& account, uint32_t uid,
                          const std::string& text) override;
  // A true result means only that the data join was requested; the outcomes come later, first
  // through on_data and, once data is joined, through on_media.
  bool JoinChannels(const One2OneCallInfo& info, CodeCallback on_data,
                    CodeCallback on_media) override;
  void OpenNetEaseChannels(const One2OneCallInfo& info) override;
  void DestroyChannels() override;
  void PostDelayed(int64_t delay_ms, Closure closure) override;
  int64_t NowMs() override;
};
