#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/agora_signal/i_agora_api.h"

class AGSignallingCallBack;

// Owns the one signalling SDK instance and the callback object installed in it,
// and passes requests to the instance. Without an instance every request does
// nothing and IsOnline answers false. Creation is guarded by a lock, so callers
// on several threads never make two instances.
class AGSignallingSdk {
public:
  AGSignallingSdk();
  ~AGSignallingSdk();
  AGSignallingSdk(const AGSignallingSdk&) = delete;
  AGSignallingSdk& operator=(const AGSignallingSdk&) = delete;

  // The process-wide holder; a non-empty id creates the SDK instance once.
  static AGSignallingSdk& GetInstance(const std::string& app_id);
  // The creation step of GetInstance on this holder.
  void CreateOnce(const std::string& app_id);
  agora_sdk_win::IAgoraAPI* Sdk();
  // Uninstalls the callback object and forgets the instance, which the caller
  // then owns; requests do nothing again until the next creation. The callback
  // object stays for that creation, as a callback may be running in it.
  agora_sdk_win::IAgoraAPI* Detach();

  void Run();
  void Login(std::string text1, std::string text2, std::string text3, uint32_t uid,
             std::string text4);
  void Logout();
  bool IsOnline();
  void JoinChannel(std::string channel);
  void LeaveChannel(std::string channel);
  void Invite(std::string channel, std::string account, std::string extra);
  void AcceptInvite(std::string channel, std::string account, uint32_t uid, std::string extra);
  void RefuseInvite(std::string channel, std::string account, uint32_t uid, std::string extra);
  void EndInvite(std::string channel, std::string account, uint32_t uid);
  void SendInstantMessage(std::string account, uint32_t uid, std::string text,
                          std::string message_id);
  void SendChannelMessage(std::string channel, std::string text, std::string message_id);

private:
  std::mutex mutex_;
  agora_sdk_win::IAgoraAPI* sdk_ = nullptr;
  std::unique_ptr<AGSignallingCallBack> callback_;
  agora_sdk_win::ICallBack* reported_callback_ = nullptr;
};
