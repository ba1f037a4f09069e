#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/zego_sdk/zego_sdk_records.h"

// Plays the other parties of a room and reads what the program asked of the SDK.
class ZegoSdkTestDriver {
public:
  // Forgets every call, room, device and answer, lists no device of the machine
  // and stops the event thread.
  static void Reset();
  static std::vector<std::string> Calls();
  static zego_sdk::EngineState State();
  static std::vector<zego_sdk::MixRequest> MixRequests();
  // True once every event posted so far has run.
  static bool WaitIdle(std::chrono::milliseconds deadline);

  static void SetAnswers(const zego_sdk::Answers& answers);
  static void SetDevices(zego_sdk::DeviceKind kind, std::vector<zego_sdk::Device> devices);
  static void SetDefaultDeviceId(zego_sdk::DeviceKind kind, const std::string& id);
  static void SetCaptureSoundLevel(float level);

  // Streams of the room: 2001 added, 2002 deleted.
  static void UpdateStreams(int type, const std::vector<zego_sdk::StreamRecord>& streams);
  static void JoinLiveRequest(int seq, const std::string& user_id, const std::string& user_name);
  static void JoinLiveResponse(int result, const std::string& user_id, const std::string& user_name,
                               int seq);
  static void KickOut(int reason);
  static void PublishQuality(int quality);
};
