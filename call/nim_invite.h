#pragma once

#include <string>

#include "call/base_invite.h"

// A call rung as a NetEase real-time session. The caller's start request goes
// out again every 3 seconds until a start result arrives.
class NimInvite : public BaseInvite {
public:
  static constexpr int64_t kStartRetryMs = 3000;

  explicit NimInvite(CallServices* services) : BaseInvite(services) {}

  void SetCallInfo(const One2OneCallInfo& info) override;
  void StartCall() override;
  void InviteAccount(const std::string&) override {}
  void Accept(const std::string& extra) override;
  void Reject(const std::string& extra) override;
  void HangUp() override;
  void Cancel(const std::string& account) override;
  void EndAccountInvite(const std::string&) override {}
  void PrepareChannels(const One2OneCallInfo& info,
                       const InviteResultCallbacks& callbacks) override;

  const std::string& GetSessionId() const { return session_id_; }

private:
  void SendStart();
  void OnStarted(const std::string& asked_id, int code, const std::string& session_id,
                 const std::string& extension);

  std::string session_id_;
  nbase::WeakCallbackFlag retry_flag_;
};
