#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

namespace nim {

// Session types.
enum SessionType {
  kSessionTypeP2P = 0,
  kSessionTypeTeam = 1,
};

// Message types ("msg_type").
enum MessageType {
  kMessageTypeText = 0,
  kMessageTypeImage = 1,
  kMessageTypeAudio = 2,
  kMessageTypeVideo = 3,
  kMessageTypeLocation = 4,
  kMessageTypeFile = 6,
  kMessageTypeTips = 10,
  kMessageTypeCustom = 100,
};

// How a received message came ("feature").
enum MessageFeature {
  kMessageFeatureDefault = 0,
  kMessageFeatureLeaveMessage = 1,
  kMessageFeatureSyncMessage = 3,
};

// Settings a sender may add to a message; a field left at -1 is not written.
struct MessageSetting {
  int push_enable = -1;
  int need_offline = -1;
  int server_history_saved = -1;
  int roaming = -1;

  void WriteTo(Json::Value* message) const;
};

// One IM message with the SDK's keys.
struct IMMessage {
  // Beside the message in a receive notification.
  int rescode = 0;
  int feature = kMessageFeatureDefault;

  std::string to_accid;
  int to_type = kSessionTypeP2P;
  std::string from_id;
  int from_client_type = 0;
  std::string from_nick;
  std::string client_msg_id;
  int64_t msg_id_server = 0;
  int msg_type = kMessageTypeText;
  std::string msg_body;
  std::string msg_attach;
  std::string local_res_path;
  std::string talk_id;
  std::string res_id;
  int64_t time = 0;
  // The message's local state in the message log (4 sending, 5 failed, ...).
  int log_status = 0;

  // The keys that are set; "time" only when above 0.
  Json::Value ToJsonValue() const;
  std::string ToJsonString() const;
  // Fills from a message object; any other shape gives an empty message.
  static IMMessage FromJson(const Json::Value& json);
  // A receive notification: {"rescode", "feature", "content": {...}}.
  static IMMessage FromNotification(const Json::Value& json);
};

// False (and an empty message) when the text is not a JSON object.
bool ParseMessage(const std::string& json, IMMessage* message);

// The acknowledgement of a sent message.
struct SendMessageArc {
  int rescode = 0;
  std::string talk_id;
  std::string msg_id;  // the client message id
  int64_t msg_id_server = 0;
  int64_t msg_timetag = 0;

  static SendMessageArc FromJson(int code, const Json::Value& json);
};

struct MessageStatusChanged {
  std::string talk_id;
  int64_t msg_timetag = 0;
  int status = 0;
};

struct MessageStatusChangedResult {
  int rescode = 0;
  std::vector<MessageStatusChanged> results;

  static MessageStatusChangedResult FromJson(int code, const Json::Value& json);
};

// A page of the message log.
struct QueryMsglogResult {
  int count = 0;
  int source = 0;
  std::vector<IMMessage> msglogs;

  static QueryMsglogResult FromJson(const Json::Value& json);
};

// The messages of a list ({"msgs": [...]} or a plain list); items of another shape are skipped.
std::vector<IMMessage> MessagesFromJson(const Json::Value& list);

}  // namespace nim
