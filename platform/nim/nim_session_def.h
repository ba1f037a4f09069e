#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

namespace nim {

// One recent session.
struct SessionData {
  std::string id;
  int type = 0;
  int unread_count = 0;
  // What changed it: "message", "reset_unread", "delete", ...
  std::string command;
  std::string msg_client_id;
  int64_t msg_server_id = 0;
  std::string msg_from_account;
  int64_t msg_time = 0;
  int msg_type = 0;
  std::string msg_body;
  std::string msg_attach;
  bool placed_on_top = false;

  static SessionData FromJson(const Json::Value& json);
};

struct SessionDataList {
  int count = 0;
  int unread_count = 0;
  std::vector<SessionData> sessions;

  // {"count", "total_unread", "sessions"}; the count is the number of sessions read.
  static SessionDataList FromJson(const Json::Value& json);
};

}  // namespace nim
