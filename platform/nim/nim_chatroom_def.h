/*
 * Plain records for a chat room's messages, its details, its members and its notifications. Each
 * is filled in place by its own ParseFromJsonValue, and until then holds zeros, empty strings,
 * empty lists and false. The numeric kinds and states stay plain ints here, so a value the reader
 * does not know is still kept as it came.
 */
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include <json/value.h>

namespace nim_chatroom {

// A message of a chat room, as received or as acknowledged.
struct ChatRoomMessage {
  int64_t room_id_ = 0;
  std::string from_id_;
  int64_t timetag_ = 0;
  int from_client_type_ = 0;
  std::string from_nick_;
  std::string from_avatar_;
  std::string from_ext_;
  int msg_type_ = 0;
  std::string msg_attach_;
  std::string client_msg_id_;
  std::string local_res_path_;
  std::string local_res_id_;

  void ParseFromJsonValue(const Json::Value& values);
};

struct ChatRoomInfo {
  int64_t id_ = 0;
  std::string name_;
  std::string announcement_;
  std::string broadcast_url_;
  std::string creator_id_;
  int valid_flag_ = 0;
  std::string ext_;
  int online_count_ = 0;

  void ParseFromJsonValue(const Json::Value& values);
};

struct ChatRoomMemberInfo {
  int64_t room_id_ = 0;
  std::string account_id_;
  int type_ = 0;
  std::string nick_;
  std::string avatar_;
  std::string ext_;
  int state_ = 0;
  int64_t enter_timetag_ = 0;

  void ParseFromJsonValue(const Json::Value& values);
};

struct ChatRoomNotification {
  int id_ = 0;
  std::string ext_;
  std::string operator_id_;
  std::string operator_nick_;
  // Nothing in the type ties this list to target_ids_; compare both sizes before pairing names
  // with ids by position.
  std::list<std::string> target_nick_;
  std::list<std::string> target_ids_;
  int64_t mute_duration_ = 0;
  bool muted_ = false;
  bool temp_muted_ = false;
  int64_t temp_mute_duration_ = 0;

  void ParseFromJsonValue(const Json::Value& values);
};

}  // namespace nim_chatroom
