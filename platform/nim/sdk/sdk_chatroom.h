#pragma once

#include "nim_sdk_api.h"

#include <json/value.h>

#include <cstdint>
#include <map>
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
  // The IM link is back: the rooms it lost are entered again with fresh tickets.
  void OnLoggedIn();
  // The IM link will not come back: the rooms it lost are given up.
  void OnLinkGivenUp();

private:
  void Notify(Event event, int code, const Json::Value& body);
  void NotifyEnter(int64_t room_id, int step, int code, const Json::Value& answer);
  void NotifyExit(int64_t room_id, int code, int reason);
  void NotifyLink(int64_t room_id, int condition);
  void AfterReturn(const std::string& type, int64_t room_id, int code, const Json::Value& body);

  NimSdk* sdk_;
  std::mutex mutex_;
  nim_json_cb callbacks_[kEventCount] = {};
  const void* user_data_[kEventCount] = {};
  // Worker thread.
  std::set<int64_t> rooms_;
  // The enter parameters of each room entered, kept to enter it again after a lost link.
  std::map<int64_t, Json::Value> entries_;
  // The rooms a closed link took, waiting for the link to come back.
  std::set<int64_t> lost_;
};
