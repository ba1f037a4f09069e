/*
 * Converts between a call record and the JSON text sent with an invitation, and picks from the
 * record what joining a channel needs. Outgoing text describes the teacher in its "t" fields, and
 * incoming text is read for the student in its "s" fields; the call's own keys are shared by both.
 * Missing or unreadable fields mostly become 0, false or empty. Only a sender that contradicts the
 * text makes a read fail.
 */
#include "call/call_custom_info.h"

#include <cstdio>

#include "foundation/json_parse.h"
#include "foundation/string_util.h"
#include "foundation/styled_json.h"
#include "service/api_result.h"

namespace {

// The exchange version this side's invitations carry; the student's client
// reads its fields by it, whatever the manager's own version is.
constexpr int kOutgoingExchangeVersion = 9;

// The object must really be a JSON object, which ParseObject ensures; a missing name then reads as
// a JSON null.
std::string Text(const Json::Value& object, const char* name) {
  std::string text;
  JsonToText(object[name], text);
  return text;
}

int Int(const Json::Value& object, const char* name) {
  int number = 0;
  JsonToInt32(object[name], number);
  return number;
}

// Takes true or a nonzero number; the text "true" counts as false.
bool Bool(const Json::Value& object, const char* name) {
  const Json::Value& value = object[name];
  return value.isBool() ? value.asBool() : (value.isNumeric() && value.asDouble() != 0);
}

// Reads through text so that an id sent as a string, as BuildOutgoingCustomInfo does, and one sent
// as a number both work.
int64_t Int64(const Json::Value& object, const char* name) {
  int64_t number = 0;
  return StringToInt64(Text(object, name), &number) ? number : 0;
}

// Valid JSON that is not an object, such as [1], is refused, since the readers index by name.
bool ParseObject(const std::string& text, Json::Value* root) {
  return !text.empty() && ParseJson(text, root) && root->isObject();
}

}  // namespace

void ApplyVendorCode(const std::string& code, One2OneCallInfo* info) {
  // Too short a code leaves all three fields as they were.
  if (code.size() < 3) {
    return;
  }
  // Each character is taken as a digit: "213" gives invite method 2, data service 1 and audio
  // service 3. Anything after the third is ignored.
  info->inviteMethod = code[0] - '0';
  info->dataService = code[1] - '0';
  info->audioService = code[2] - '0';
}

std::string BuildOutgoingCustomInfo(const One2OneCallInfo& info, const TeacherCard& teacher) {
  char price[64];
  // The price travels as text with one decimal, so 80 is sent as "80.0".
  std::snprintf(price, sizeof(price), "%.1f", info.onlinePrice);
  Json::Value root(Json::objectValue);
  root["tId"] = teacher.userId;
  root["tName"] = teacher.name;
  root["tLogoUrl"] = teacher.logoUrl;
  root["tNimId"] = teacher.imAccount;
  root["tOnlinePrice"] = price;
  // As text an id keeps its digits even for a reader that holds JSON numbers as doubles, which are
  // exact only up to 2^53.
  root["servImId"] = std::to_string(info.servImId);
  root["calleeId"] = std::to_string(info.calleeId);
  root["inviteMethod"] = info.inviteMethod;
  root["dataService"] = info.dataService;
  root["audioService"] = info.audioService;
  root["wsUrl"] = "";
  // The two keys are named from the peer's side: it plays this side's stream and pushes its own.
  // ReadIncomingCustomInfo maps them the same way, so change both together.
  root["playUrl"] = info.myStreamId;
  root["pushUrl"] = info.peerStreamId;
  root["roomId"] = info.zegoRoomId;
  root["isTrialCourse"] = info.isTrialCourse;
  root["trialCourseRemainTime"] = info.trialCourseRemainTime;
  root["launch_index"] = info.launchIndex;
  root["exchange_version"] = kOutgoingExchangeVersion;
  return StyledJsonText(root);
}

bool ReadIncomingCustomInfo(const std::string& text, const std::string& sender,
                            One2OneCallInfo* info) {
  // Set before parsing, so the record is marked as incoming whatever the text holds.
  info->isCaller = false;
  Json::Value root;
  if (!ParseObject(text, &root)) {
    // Unreadable text is not a refusal, so a true result does not mean that the other fields were
    // filled.
    return true;
  }
  const std::string claimed = Text(root, "sNimId");
  // A text claiming "s1" that came from "s2" is refused before its fields are copied; one that
  // names no account passes. The peer's account is then set from the sender, not from the text.
  if (!claimed.empty() && claimed != sender) {
    return false;
  }
  info->calleeId = Int64(root, "sId");
  info->peerLogoUrl = Text(root, "sLogoUrl");
  info->peerName = Text(root, "sName");
  info->peerAccid = sender;
  double price = 0;
  // Unlike the fields around it, a price that cannot be read keeps its earlier value.
  if (StringToDouble(Text(root, "tOnlinePrice"), &price)) {
    info->onlinePrice = price;
  }
  info->servImId = Int64(root, "servImId");
  info->inviteMethod = Int(root, "inviteMethod");
  info->audioService = Int(root, "audioService");
  info->dataService = Int(root, "dataService");
  info->peerStreamId = Text(root, "pushUrl");
  info->myStreamId = Text(root, "playUrl");
  info->zegoRoomId = Text(root, "roomId");
  info->isTrialCourse = Bool(root, "isTrialCourse");
  info->trialCourseRemainTime = Int(root, "trialCourseRemainTime");
  info->launchIndex = Int(root, "launch_index");
  info->exchangeVersion = Int(root, "exchange_version");
  return true;
}

std::string BuildExchangeVersionJson(int version) {
  Json::Value root(Json::objectValue);
  root["exchange_version"] = version;
  return StyledJsonText(root);
}

// 0 means that the text held no readable version.
int ReadExchangeVersion(const std::string& text) {
  Json::Value root;
  return ParseObject(text, &root) ? Int(root, "exchange_version") : 0;
}

std::string BuildBusyText(const std::string& version) {
  Json::Value root(Json::objectValue);
  root["code"] = 1;
  root["ver"] = version;
  return StyledJsonText(root);
}

// The code must be a JSON number: 1 matches, the text "1" does not. The version is not looked at.
bool IsBusyText(const std::string& text) {
  Json::Value root;
  return ParseObject(text, &root) && root["code"].isNumeric() && root["code"].asDouble() == 1;
}

// Fills the parts of all three vendors and leaves joined at its default.
ChannelJoinInfo AgoraJoinInfo(const One2OneCallInfo& info) {
  ChannelJoinInfo join;
  join.channel_id = info.channelName;
  join.zego = {info.myStreamId, info.peerStreamId, info.mixStreamId, info.zegoRoomId};
  join.agora.uid = static_cast<uint32_t>(info.myAgoraUid);
  join.agora.account = info.peerAgoraAccount;
  join.agora.channel_key = info.channelKey;
  join.agora.recording_key = info.recordingKey;
  join.netease.accid = info.peerAccid;
  join.netease.session_id = info.rtsSessionId;
  return join;
}

// Marks the channel as already joined and adds the rts channel id; the zego and agora parts keep
// their defaults.
ChannelJoinInfo NetEaseLessonJoinInfo(const One2OneCallInfo& info) {
  ChannelJoinInfo join;
  join.joined = true;
  join.channel_id = info.channelName;
  join.netease.accid = info.peerAccid;
  join.netease.session_id = info.rtsSessionId;
  join.netease.rts_channel_id = info.rtsChannelId;
  return join;
}
