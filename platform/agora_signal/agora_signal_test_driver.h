#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/agora_signal/i_agora_api.h"

// Plays the hub inside the process for tests: while attached, the SDK's frames
// come here instead of going to a hub, and the driver delivers frames as if the
// hub sent them. It also calls an instance's installed callback object directly.
class AgoraSignalTestDriver {
public:
  static void Attach();
  static void Detach();

  static std::vector<std::string> TakeSentFrames();
  // Waits for the next sent frame of that type (earlier frames of other types are
  // passed over and dropped); false after the time-out.
  static bool WaitForSentFrame(const std::string& type, std::string* frame, int timeout_ms);
  // A hub frame to the connection opened last.
  static void Deliver(const std::string& frame_json);
  // As if the connection opened last was lost.
  static void DropConnection();
  // Answers each login with that code (and the uid on success); 0 turns it off.
  static void SetAutoAnswerLogin(int code, uint32_t uid = 0);

  // Runs the call with the instance's callback object on the SDK's thread.
  static void CallBack(agora_sdk_win::IAgoraAPI* sdk,
                       std::function<void(agora_sdk_win::ICallBack& handler)> call);
  // True once every callback queued before the call has run.
  static bool FlushCallbacks();

  static std::vector<std::string> InstanceAppIds();
  // Ends an instance a test made; the SDK itself never frees one.
  static void Destroy(agora_sdk_win::IAgoraAPI* sdk);
};
