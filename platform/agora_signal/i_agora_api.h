#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/agora_signal/i_call_back.h"

namespace agora_sdk_win {

// The signalling SDK's instance. Texts go in as a pointer and a length in bytes;
// every outcome comes later through the installed ICallBack.
class IAgoraAPI {
public:
  virtual void callbackSet(ICallBack* handler) = 0;
  virtual ICallBack* callbackGet() = 0;
  // Runs the SDK; returns once it is running.
  virtual void start() = 0;
  virtual void login(const char* appId, size_t appId_size, const char* account, size_t account_size,
                     const char* token, size_t token_size, uint32_t uid, const char* deviceID,
                     size_t deviceID_size) = 0;
  virtual void logout() = 0;
  virtual bool isOnline() = 0;
  virtual void channelJoin(const char* channelID, size_t channelID_size) = 0;
  virtual void channelLeave(const char* channelID, size_t channelID_size) = 0;
  virtual void channelInviteUser2(const char* channelID, size_t channelID_size, const char* account,
                                  size_t account_size, const char* extra, size_t extra_size) = 0;
  virtual void channelInviteAccept(const char* channelID, size_t channelID_size,
                                   const char* account, size_t account_size, uint32_t uid,
                                   const char* extra, size_t extra_size) = 0;
  virtual void channelInviteRefuse(const char* channelID, size_t channelID_size,
                                   const char* account, size_t account_size, uint32_t uid,
                                   const char* extra, size_t extra_size) = 0;
  virtual void channelInviteEnd(const char* channelID, size_t channelID_size, const char* account,
                                size_t account_size, uint32_t uid) = 0;
  virtual void messageInstantSend(const char* account, size_t account_size, uint32_t uid,
                                  const char* msg, size_t msg_size, const char* msgID,
                                  size_t msgID_size) = 0;
  virtual void messageChannelSend(const char* channelID, size_t channelID_size, const char* msg,
                                  size_t msg_size, const char* msgID, size_t msgID_size) = 0;

protected:
  virtual ~IAgoraAPI() = default;
};

}  // namespace agora_sdk_win

extern "C" {
// A new instance of the SDK for the application id.
agora_sdk_win::IAgoraAPI* getAgoraSDKInstanceWin(const char* appId, int appId_size);
// Where the instances reach other parties (a hub address and the CA file that
// verifies it); set once at start-up, before the first login.
void agoraSdkSetHubAddress(const char* url, const char* caFile);
}
