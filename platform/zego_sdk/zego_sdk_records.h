#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/zego_sdk/zego_av_defines.h"
#include "platform/zego_sdk/zego_live_room_defines.h"

namespace zego_sdk {

enum DeviceKind { kMicrophone = 0, kSpeaker = 1, kCamera = 2 };
constexpr int kDeviceKinds = 3;

struct Device {
  std::string id;
  std::string name;
};

struct StreamRecord {
  std::string user_id;
  std::string user_name;
  std::string stream_id;
  std::string extra_info;
};

// One mixing request as the SDK received it.
struct MixRequest {
  int seq = 0;
  std::string output;
  bool output_is_url = false;
  int fps = 0;
  int bitrate = 0;
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<std::string> inputs;
  std::vector<ZEGO::AV::ZegoMixStreamLayout> layouts;
};

// How the SDK answers this side's requests.
struct Answers {
  int init = ZEGO::LIVEROOM::kResultOk;
  int login = ZEGO::LIVEROOM::kResultOk;
  bool publish_accepted = true;
  int publish_state = ZEGO::LIVEROOM::kResultOk;
  int mix = ZEGO::LIVEROOM::kResultOk;
};

struct EngineState {
  bool initialised = false;
  unsigned int app_id = 0;
  std::string user_id;
  std::string user_name;
  std::string room_id;
  int role = 0;
  std::string publishing;
  std::vector<std::string> playing;
  std::array<std::string, 3> selected;
};

// Copies the text into a fixed, null-terminated field, cut to fit.
void CopyText(const std::string& text, char* field, size_t size);

}  // namespace zego_sdk
