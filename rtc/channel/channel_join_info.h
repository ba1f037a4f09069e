#pragma once

#include <cstdint>
#include <string>

// What a lesson's chat or data channel joins with; copied into the channel.
struct ChannelJoinInfo {
  struct Zego {
    std::string first_stream_id;
    std::string second_stream_id;
    std::string mixed_stream_id;
    std::string room_id;
  };
  struct Agora {
    uint32_t uid = 0;
    std::string account;
    std::string channel_key;
    std::string recording_key;
  };
  struct Netease {
    std::string accid;
    std::string session_id;
    std::string rts_channel_id;
  };
  struct Websocket {
    std::string base_url;
    std::string uid_text;
    std::string user_id;
  };

  bool watch_only = false;
  // The data channel's vendor session exists already.
  bool joined = false;
  std::string channel_id;
  Zego zego;
  Agora agora;
  Netease netease;
  Websocket websocket;
};
