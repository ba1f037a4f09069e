#pragma once

#include <string>

// What a lesson's ZEGO room publishes, plays and mixes, and this side's role.
struct ZegoRoomConfig {
  std::string first_stream_id;
  std::string second_stream_id;
  std::string mixed_stream_id;
  std::string unused_text;
  bool anchor = false;
  bool watch_only = false;
};
