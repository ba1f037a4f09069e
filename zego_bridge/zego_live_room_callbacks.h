#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zego_bridge/zego_stream_info.h"

using ZegoStreamList = std::vector<std::shared_ptr<ZegoStreamInfo>>;

// The program's handlers of the SDK's events, called on the SDK's threads. The
// members and their order are shared by the program and the bridge library; any
// member may be empty.
struct ZegoLiveRoomCallbacks {
  std::function<void(int result)> on_init_sdk;
  std::function<void(int code, std::string room_id, ZegoStreamList streams)> on_login_room;
  std::function<void(int code, std::string room_id)> on_logout_room;
  std::function<void(int reason, std::string room_id)> on_kick_out;
  std::function<void(int code, std::string room_id)> on_disconnect;
  std::function<void(std::string room_id, ZegoStreamList streams, int update_type)>
      on_stream_updated;
  std::function<void(int state_code, std::string stream_id)> on_publish_state;
  std::function<void(int code, std::string output_stream_id)> on_mix_stream;
  std::function<void(int state_code, std::string stream_id)> on_play_state;
  std::function<void(int sequence, std::string user_id, std::string user_name, std::string room_id)>
      on_join_live_request;
  std::function<void(int code, std::string user_id, std::string user_name, int sequence)>
      on_join_live_response;
  std::function<void(std::string device_id, std::string device_name, int state)> on_device_state;
  std::function<void(int quality)> on_publish_quality;
};
