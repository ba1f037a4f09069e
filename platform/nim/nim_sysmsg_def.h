#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

namespace nim {

// One system message (custom notifications and the service's own).
struct SysMessage {
  int rescode = 0;
  int feature = 0;
  int msg_type = 0;
  std::string from_account;
  std::string to_account;
  int64_t time = 0;
  int64_t msg_id = 0;
  std::string client_msg_id;
  std::string attach;
  std::string msg;

  // {"rescode", "feature", "content": {...}}.
  static SysMessage FromJson(int code, const Json::Value& json);
  Json::Value ToJsonValue() const;
};

}  // namespace nim
