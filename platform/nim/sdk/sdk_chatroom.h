#pragma once

#include "nim_sdk_api.h"

#include <json/value.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

class NimSdk;

// The chat rooms of the SDK over the hub's IM connection: entering with the
// ticket the hub hands out, messages, kicks and the six room events. Runs on
// the worker; registrations come from any thread.
class SdkChatroom {
public:
  enum Event { kReceiveMsg, kSendAck, kEnter, kExit, kNotification, kLinkCondition, kEventCount };

  explicit SdkChatroom(NimSdk* sdk) : sdk_(sdk) {}

  void Register(Event event, nim_json_cb cb, const void* user_data);

  void Enter(const Json::Value& params);
  void Exit(const Json::Value& params);
  void SendMsg(const Json::Value& params);
  void LoginState(const Json::Value& params, nim_json_cb cb, const void* user_data);
  bool AfterAnswer(const std::string& type, const Json::Value& params, int code,
                   const Json::Value& body);
  void OnNotification(const std::string& type, const Json::Value& fields);
  void OnLinkClosed();

private:
  void Notify(Event event, int code, const Json::Value& body);
  void NotifyEnter(int64_t room_id, int step, int code, const Json::Value& answer);
  void NotifyExit(int64_t room_id, int code, int reason);

  NimSdk* sdk_;
  std::mutex mutex_;
  nim_json_cb callbacks_[kEventCount] = {};
  const void* user_data_[kEventCount] = {};
  // Worker thread.
  std::set<int64_t> rooms_;
};
