#pragma once

#include <cstdint>
#include <string>

// One data-channel message kept until the lesson window replays it.
struct CachedMessage {
  enum Kind { kNim = 0, kAgora = 1 };

  std::string channel_id;
  int32_t channel_type = 0;
  std::string uid;
  std::string data;
  std::string account;
  uint32_t agora_uid = 0;
  int32_t kind = kNim;
};
