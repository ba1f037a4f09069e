#pragma once

#include "platform/agora_signal/i_call_back.h"

// The signalling SDK's callback object: copies each callback's values and hands
// them, in the SDK's order, to the login, invitation or channel manager, which
// dispatches them. Notices run on the UI-helper thread; received messages and the
// results of sent ones run on the SDK's thread unless a notice before them still
// waits, and the SDK's log text always does. Texts are cut at their first NUL
// byte (never read past their length).
class AGSignallingCallBack final : public agora_sdk_win::ICallBack {
public:
  void onReconnecting(uint32_t nretry) override;
  void onReconnected(int fd) override;
  void onLoginSuccess(uint32_t uid, int fd) override;
  void onLogout(int ecode) override;
  void onLoginFailed(int ecode) override;
  void onChannelJoined(const char* channel, size_t channel_size) override;
  void onChannelJoinFailed(const char* channel, size_t channel_size, int ecode) override;
  void onChannelLeaved(const char* channel, size_t channel_size, int ecode) override;
  void onChannelUserJoined(const char* account, size_t account_size, uint32_t uid) override;
  void onChannelUserLeaved(const char* account, size_t account_size, uint32_t uid) override;
  void onInviteReceived(const char* channel, size_t channel_size, const char* account,
                        size_t account_size, uint32_t uid, const char* extra,
                        size_t extra_size) override;
  void onInviteReceivedByPeer(const char* channel, size_t channel_size, const char* account,
                              size_t account_size, uint32_t uid) override;
  void onInviteAcceptedByPeer(const char* channel, size_t channel_size, const char* account,
                              size_t account_size, uint32_t uid, const char* extra,
                              size_t extra_size) override;
  void onInviteRefusedByPeer(const char* channel, size_t channel_size, const char* account,
                             size_t account_size, uint32_t uid, const char* extra,
                             size_t extra_size) override;
  void onInviteFailed(const char* channel, size_t channel_size, const char* account,
                      size_t account_size, uint32_t uid, int ecode, const char* extra,
                      size_t extra_size) override;
  void onInviteEndByPeer(const char* channel, size_t channel_size, const char* account,
                         size_t account_size, uint32_t uid, const char* extra,
                         size_t extra_size) override;
  void onInviteEndByMyself(const char* channel, size_t channel_size, const char* account,
                           size_t account_size, uint32_t uid) override;
  void onMessageSendError(const char* message_id, size_t message_id_size, int ecode) override;
  void onMessageSendSuccess(const char* message_id, size_t message_id_size) override;
  void onMessageInstantReceive(const char* account, size_t account_size, uint32_t uid,
                               const char* msg, size_t msg_size) override;
  void onMessageChannelReceive(const char* channel, size_t channel_size, const char* account,
                               size_t account_size, uint32_t uid, const char* msg,
                               size_t msg_size) override;
  void onLog(const char* txt, size_t txt_size) override;
};
