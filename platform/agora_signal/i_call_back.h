#pragma once

#include <cstddef>
#include <cstdint>

namespace agora_sdk_win {

// The signalling SDK's callbacks, called on the SDK's own thread. Texts come as
// a pointer and a length in bytes and may hold NUL bytes; every callback does
// nothing unless overridden.
class ICallBack {
public:
  virtual ~ICallBack() = default;

  virtual void onReconnecting(uint32_t /*nretry*/) {}
  virtual void onReconnected(int /*fd*/) {}
  virtual void onLoginSuccess(uint32_t /*uid*/, int /*fd*/) {}
  virtual void onLogout(int /*ecode*/) {}
  virtual void onLoginFailed(int /*ecode*/) {}
  virtual void onChannelJoined(const char* /*channelID*/, size_t /*channelID_size*/) {}
  virtual void onChannelJoinFailed(const char* /*channelID*/, size_t /*channelID_size*/,
                                   int /*ecode*/) {}
  virtual void onChannelLeaved(const char* /*channelID*/, size_t /*channelID_size*/,
                               int /*ecode*/) {}
  virtual void onChannelUserJoined(const char* /*account*/, size_t /*account_size*/,
                                   uint32_t /*uid*/) {}
  virtual void onChannelUserLeaved(const char* /*account*/, size_t /*account_size*/,
                                   uint32_t /*uid*/) {}
  virtual void onInviteReceived(const char* /*channelID*/, size_t /*channelID_size*/,
                                const char* /*account*/, size_t /*account_size*/, uint32_t /*uid*/,
                                const char* /*extra*/, size_t /*extra_size*/) {}
  virtual void onInviteReceivedByPeer(const char* /*channelID*/, size_t /*channelID_size*/,
                                      const char* /*account*/, size_t /*account_size*/,
                                      uint32_t /*uid*/) {}
  virtual void onInviteAcceptedByPeer(const char* /*channelID*/, size_t /*channelID_size*/,
                                      const char* /*account*/, size_t /*account_size*/,
                                      uint32_t /*uid*/, const char* /*extra*/,
                                      size_t /*extra_size*/) {}
  virtual void onInviteRefusedByPeer(const char* /*channelID*/, size_t /*channelID_size*/,
                                     const char* /*account*/, size_t /*account_size*/,
                                     uint32_t /*uid*/, const char* /*extra*/,
                                     size_t /*extra_size*/) {}
  virtual void onInviteFailed(const char* /*channelID*/, size_t /*channelID_size*/,
                              const char* /*account*/, size_t /*account_size*/, uint32_t /*uid*/,
                              int /*ecode*/, const char* /*extra*/, size_t /*extra_size*/) {}
  virtual void onInviteEndByPeer(const char* /*channelID*/, size_t /*channelID_size*/,
                                 const char* /*account*/, size_t /*account_size*/, uint32_t /*uid*/,
                                 const char* /*extra*/, size_t /*extra_size*/) {}
  virtual void onInviteEndByMyself(const char* /*channelID*/, size_t /*channelID_size*/,
                                   const char* /*account*/, size_t /*account_size*/,
                                   uint32_t /*uid*/) {}
  virtual void onMessageSendError(const char* /*messageID*/, size_t /*messageID_size*/,
                                  int /*ecode*/) {}
  virtual void onMessageSendSuccess(const char* /*messageID*/, size_t /*messageID_size*/) {}
  virtual void onMessageInstantReceive(const char* /*account*/, size_t /*account_size*/,
                                       uint32_t /*uid*/, const char* /*msg*/, size_t /*msg_size*/) {
  }
  virtual void onMessageChannelReceive(const char* /*channelID*/, size_t /*channelID_size*/,
                                       const char* /*account*/, size_t /*account_size*/,
                                       uint32_t /*uid*/, const char* /*msg*/, size_t /*msg_size*/) {
  }
  virtual void onLog(const char* /*txt*/, size_t /*txt_size*/) {}
  virtual void onError(const char* /*name*/, size_t /*name_size*/, int /*ecode*/,
                       const char* /*desc*/, size_t /*desc_size*/) {}
};

}  // namespace agora_sdk_win
