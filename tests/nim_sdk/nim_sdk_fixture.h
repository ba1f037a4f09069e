#pragma once

#include "sdk_recorder.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <future>
#include <string>

// Holds the SDK's thread in a callback (Hold, with the gate as its user data)
// until the test opens it.
struct SdkThreadGate {
  static void Hold(int code, const char* json, const void* user_data);

  std::promise<void> entered;
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
};

// The SDK started against the test driver on a test clock, every registration
// recorded under its event's name ("kickout", "receive", "rts_data", ...).
class NimSdkTest : public ::testing::Test {
public:
  static constexpr const char* kAccount = "t_wang";

  static Json::Value LoginParams(const char* app_key, const char* account, const char* token);
  static Json::Value Parse(const std::string& text);
  static std::string Text(const Json::Value& value);
  // A hub frame of that type with the given fields.
  static Json::Value Frame(const std::string& type, Json::Value fields);
  // A received message frame as the hub makes it.
  static Json::Value MessageFrame(const std::string& from, const std::string& client_msg_id,
                                  int64_t time, int feature);

protected:
  void SetUp() override;
  // Starts the SDK with that configuration, every registration recorded.
  void Start(const std::string& config_json);
  void TearDown() override;

  // Ends the SDK and starts it again with that configuration, as a new run would.
  void Restart(const std::string& config_json);
  // Logs in with the driver answering; waits for the last step.
  void LogIn(const char* account = kAccount);
  // Returns once everything the SDK thread had to do before it is done.
  void Fence();
  void Deliver(const Json::Value& frame);
  // The first sent frame of that type (null when none came).
  Json::Value TakeSent(const std::string& type);
  void Login(const Json::Value& params, const std::string& slot);
  void Operate(void (*operation)(const char*, const char*, nim_json_cb, const void*),
               const Json::Value& params, const std::string& slot);
  // nim_talk_send_msg without upload progress, in the shape Operate takes.
  static void SendMsg(const char* params, const char* extension, nim_json_cb cb,
                      const void* user_data);
  SdkRecorder::Record WaitFor(const std::string& name);

  SdkRecorder recorder_;
};
