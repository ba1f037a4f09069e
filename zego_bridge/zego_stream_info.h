#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One stream of a room as the bridge hands it to the program, always held by a
// shared pointer made inside the bridge library.
class ZegoStreamInfo {
public:
  ZegoStreamInfo(std::string stream_id_in, std::string user_id_in, std::string user_name_in,
                 std::string extra_info_in, bool from_publish_in, bool reserved_flag_in)
      : stream_id(std::move(stream_id_in)),
        user_id(std::move(user_id_in)),
        user_name(std::move(user_name_in)),
        extra_info(std::move(extra_info_in)),
        from_publish(from_publish_in),
        reserved_flag(reserved_flag_in) {}

  std::string GetStreamId() const { return stream_id; }

  std::vector<std::string> publish_list_1;
  std::vector<std::string> publish_list_2;
  std::vector<std::string> publish_list_3;
  std::string stream_id;
  std::string user_id;
  std::string user_name;
  std::string extra_info;
  int32_t reserved_number = -1;
  bool from_publish = false;
  bool reserved_flag = false;
};
