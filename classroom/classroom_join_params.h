#pragma once

#include <cstdint>
#include <string>

// What a group class's channels are joined with: the teacher broadcasts on the
// class's Agora channel and joins the WebSocket channel under her user id.
struct ClassroomJoinParams {
  bool broadcaster = true;
  std::string channelName;
  uint32_t agoraUid = 0;
  std::string channelKey;
  std::string userId;
  std::string socketUrl;
};
