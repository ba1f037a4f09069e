/*
 * Creates the signalling SDK instance on the first non-empty application id, installs the callback
 * object in it and forwards requests as pointer and length pairs. GetInstance leads to CreateOnce,
 * and each request then fetches the instance through Sdk and is dropped when there is none. Detach
 * ends this cycle, and a later GetInstance with an id starts a new one. The mutex guards the
 * fields, not the requests that run on the instance.
 */
#include "rtc/agora/ag_signalling_sdk.h"

#include "rtc/agora/ag_signalling_call_back.h"

AGSignallingSdk::AGSignallingSdk() = default;

AGSignallingSdk::~AGSignallingSdk() = default;

AGSignallingSdk& AGSignallingSdk::GetInstance(const std::string& app_id) {
  static AGSignallingSdk holder;
  holder.CreateOnce(app_id);
  return holder;
}

void AGSignallingSdk::CreateOnce(const std::string& app_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first id wins: GetInstance("a") followed by GetInstance("b") keeps the instance made for
  // "a". Another id takes effect only after Detach has cleared sdk_.
  if (app_id.empty() || sdk_ != nullptr) {
    return;
  }
  sdk_ = getAgoraSDKInstanceWin(app_id.data(), static_cast<int>(app_id.size()));
  // After a Detach the callback object is still here and is installed again in the new instance.
  if (!callback_) {
    callback_ = std::make_unique<AGSignallingCallBack>();
  }
  sdk_->callbackSet(callback_.get());
  reported_callback_ = sdk_->callbackGet();
}

// The lock covers just the copy of the pointer. Requests run after it is released, so an SDK
// callback that calls back into this holder during a request doesn't block on the non-recursive
// mutex.
agora_sdk_win::IAgoraAPI* AGSignallingSdk::Sdk() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sdk_;
}

// Uninstalling and clearing happen under one lock, so CreateOnce can't slip in between them. A
// second call finds no instance and returns null.
agora_sdk_win::IAgoraAPI* AGSignallingSdk::Detach() {
  std::lock_guard<std::mutex> lock(mutex_);
  agora_sdk_win::IAgoraAPI* sdk = sdk_;
  if (sdk != nullptr) {
    sdk->callbackSet(nullptr);
  }
  sdk_ = nullptr;
  reported_callback_ = nullptr;
  return sdk;
}

void AGSignallingSdk::Run() {
  if (auto* sdk = Sdk()) {
    sdk->start();
  }
}

// The texts go to the SDK in parameter order, with uid between the third and the fourth. Being
// copies, they stay alive until the SDK call returns.
void AGSignallingSdk::Login(std::string text1, std::string text2, std::string text3, uint32_t uid,
                            std::string text4) {
  if (auto* sdk = Sdk()) {
    sdk->login(text1.data(), text1.size(), text2.data(), text2.size(), text3.data(), text3.size(),
               uid, text4.data(), text4.size());
  }
}

void AGSignallingSdk::Logout() {
  if (auto* sdk = Sdk()) {
    sdk->logout();
  }
}

bool AGSignallingSdk::IsOnline() {
  auto* sdk = Sdk();
  return sdk != nullptr && sdk->isOnline();
}

void AGSignallingSdk::JoinChannel(std::string channel) {
  if (auto* sdk = Sdk()) {
    sdk->channelJoin(channel.data(), channel.size());
  }
}

void AGSignallingSdk::LeaveChannel(std::string channel) {
  if (auto* sdk = Sdk()) {
    sdk->channelLeave(channel.data(), channel.size());
  }
}

void AGSignallingSdk::Invite(std::string channel, std::string account, std::string extra) {
  if (auto* sdk = Sdk()) {
    sdk->channelInviteUser2(channel.data(), channel.size(), account.data(), account.size(),
                            extra.data(), extra.size());
  }
}

void AGSignallingSdk::AcceptInvite(std::string channel, std::string account, uint32_t uid,
                                   std::string extra) {
  if (auto* sdk = Sdk()) {
    sdk->channelInviteAccept(channel.data(), channel.size(), account.data(), account.size(), uid,
                             extra.data(), extra.size());
  }
}

void AGSignallingSdk::RefuseInvite(std::string channel, std::string account, uint32_t uid,
                                   std::string extra) {
  if (auto* sdk = Sdk()) {
    sdk->channelInviteRefuse(channel.data(), channel.size(), account.data(), account.size(), uid,
                             extra.data(), extra.size());
  }
}

void AGSignallingSdk::EndInvite(std::string channel, std::string account, uint32_t uid) {
  if (auto* sdk = Sdk()) {
    sdk->channelInviteEnd(channel.data(), channel.size(), account.data(), account.size(), uid);
  }
}

// message_id is handed on unchanged, so a result that names it can be matched to this message.
void AGSignallingSdk::SendInstantMessage(std::string account, uint32_t uid, std::string text,
                                         std::string message_id) {
  if (auto* sdk = Sdk()) {
    sdk->messageInstantSend(account.data(), account.size(), uid, text.data(), text.size(),
                            message_id.data(), message_id.size());
  }
}

void AGSignallingSdk::SendChannelMessage(std::string channel, std::string text,
                                         std::string message_id) {
  if (auto* sdk = Sdk()) {
    sdk->messageChannelSend(channel.data(), channel.size(), text.data(), text.size(),
                            message_id.data(), message_id.size());
  }
}
