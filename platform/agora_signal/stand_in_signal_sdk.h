/*
 * Implements IAgoraAPI on top of a SignalSession. An object holds an app id and one session made
 * along with it; apart from start, the interface's methods pass on to that session, so calls on
 * one instance share its state while two instances have separate sessions.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/agora_signal/i_agora_api.h"
#include "platform/agora_signal/signal_session.h"

namespace agora_sdk_win {

// The SDK instance: texts in as (pointer, length), handed to its session.
class StandInSignalSdk final : public IAgoraAPI {
public:
  // Also enters the object in SignalInstances, where it stays until the destructor runs.
  explicit StandInSignalSdk(std::string app_id);
  ~StandInSignalSdk() override;

  const std::string& AppId() const { return app_id_; }

  void callbackSet(ICallBack* handler) override;
  ICallBack* callbackGet() override;
  void start() override;
  // appId, uid and deviceID are there to match the interface and are not used.
  void login(const char* appId, size_t appId_size, const char* account, size_t account_size,
             const char* token, size_t token_size, uint32_t uid, const char* deviceID,
             size_t deviceID_size) override;
  void logout() override;
  bool isOnline() override;
  void channelJoin(const char* channelID, size_t channelID_size) override;
  void channelLeave(const char* channelID, size_t channelID_size) override;
  void channelInviteUser2(const char* channelID, size_t channelID_size, const char* account,
                          size_t account_size, const char* extra, size_t extra_size) override;
  void channelInviteAccept(const char* channelID, size_t channelID_size, const char* account,
                           size_t account_size, uint32_t uid, const char* extra,
                           size_t extra_size) override;
  void channelInviteRefuse(const char* channelID, size_t channelID_size, const char* account,
                           size_t account_size, uint32_t uid, const char* extra,
                           size_t extra_size) override;
  void channelInviteEnd(const char* channelID, size_t channelID_size, const char* account,
                        size_t account_size, uint32_t uid) override;
  void messageInstantSend(const char* account, size_t account_size, uint32_t uid, const char* msg,
                          size_t msg_size, const char* msgID, size_t msgID_size) override;
  void messageChannelSend(const char* channelID, size_t channelID_size, const char* msg,
                          size_t msg_size, const char* msgID, size_t msgID_size) override;

private:
  // Set in the constructor and only read afterwards; login does not change it.
  std::string app_id_;
  // Made before the constructor's body runs and never replaced, so the methods use it without a
  // null check. Being shared, it can outlive this object while someone else holds a reference.
  std::shared_ptr<SignalSession> session_ = std::make_shared<SignalSession>();
};

}  // namespace agora_sdk_win
