#pragma once

#include <map>
#include <string>

#include "call/base_invite.h"

// A call rung over Agora signalling, one invitation per device of the peer.
// The caller's invitations go out once the lesson's channels are joined; a
// failed one is sent again after a back-off, while the call can still ring.
class AgoraInvite : public BaseInvite {
public:
  static constexpr int64_t kFirstRetryMs = 1000;
  static constexpr int64_t kLongestRetryMs = 8000;
  // How long an invitation may ring: the call window ends it then.
  static constexpr int64_t kRingingMs = 40000;

  explicit AgoraInvite(CallServices* services) : BaseInvite(services) {}
  ~AgoraInvite() override;

  void SetCallInfo(const One2OneCallInfo& info) override;
  void StartCall() override;
  void InviteAccount(const std::string& account) override;
  void Accept(const std::string& extra) override;
  void Reject(const std::string& extra) override;
  void HangUp() override;
  void Cancel(const std::string& account) override;
  void EndAccountInvite(const std::string& account) override;
  void PrepareChannels(const One2OneCallInfo& info,
                       const InviteResultCallbacks& callbacks) override;

  // A failed invitation to the account: sent again after a back-off that
  // doubles with each failure, unless that would pass the ringing time.
  void InviteAgainLater(const std::string& account);

private:
  void OnDataJoined(int code);
  void OnMediaJoined(int code);

  int64_t started_ms_ = -1;
  std::map<std::string, int> failures_;
};
