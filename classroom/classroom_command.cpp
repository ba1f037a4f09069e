/*
 * Writes the teacher's class-room commands as JSON texts and handles those that members send. The
 * writers fill in a data object and share WriteCommandText, which adds the room, the command
 * number and the outer type. Incoming texts go through Receive: Read checks their form, Accept
 * checks room and sender, and Dispatch turns the command into an outcome for the caller to carry
 * out. A refusal at either check ends in the default outcome, kIgnore.
 */
#include "classroom/classroom_command.h"

#include <json/value.h>

#include "foundation/json_parse.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api_result.h"

namespace {

constexpr int kClassroomCommandType = 10;

// Takes data by value and adds the members common to all commands. A state query for room 5
// becomes type 10 with data holding room_id "5" and command 2; the room id is written as text, the
// command as a number.
std::string WriteCommandText(int64_t room_id, int command, Json::Value data) {
  data["room_id"] = Int64ToString(room_id);
  data["command"] = command;
  Json::Value root(Json::objectValue);
  root["type"] = kClassroomCommandType;
  root["data"] = std::move(data);
  return ToCompactJson(root);
}

// Starts as an empty object rather than null, so the type is right even for commands without
// members of their own.
Json::Value CommandMembers() { return Json::Value(Json::objectValue); }

// Logs the size and the reason but not the text itself, and returns false so that callers can
// refuse in one statement.
bool RefuseCommandText(const char* why, const std::string& text) {
  LOG_LINE(LV_WAR, u"ClassroomCommand::Read: dropped a text of {0} bytes: {1}")
      .AppendInt64(static_cast<int64_t>(text.size()))
      .AppendText(why);
  return false;
}

// A member that is absent reads as false; one of another type spoils the text.
bool ReadCommandFlag(const Json::Value& data, const char* name, bool* flag) {
  const Json::Value& value = data[name];
  if (value.isNull()) {
    *flag = false;
    return true;
  }
  if (!value.isBool()) {
    return false;
  }
  *flag = value.asBool();
  return true;
}

// The chat-room id as text or number; -1 for anything else.
int64_t ReadCommandRoom(const Json::Value& value) {
  int64_t room_id = -1;
  if (value.isString()) {
    const std::string text = value.asString();
    // The explicit -1 matters, as a failed conversion may have changed room_id.
    return !text.empty() && StringToInt64(text, &room_id) ? room_id : -1;
  }
  return value.isInt64() ? value.asInt64() : -1;
}

}  // namespace

std::string ClassroomCommand::WriteStateQuery(int64_t room_id) {
  return WriteCommandText(room_id, kStateQuery, CommandMembers());
}

std::string ClassroomCommand::WriteSpeakState(int64_t room_id, bool is_speak) {
  Json::Value data = CommandMembers();
  data["is_speak"] = is_speak;
  return WriteCommandText(room_id, kSpeakState, data);
}

std::string ClassroomCommand::WriteAllowSpeak(const std::string& uid, int64_t room_id) {
  Json::Value data = CommandMembers();
  data["uid"] = uid;
  return WriteCommandText(room_id, kAllowSpeak, data);
}

std::string ClassroomCommand::WriteForbidSpeak(const std::string& uid, int64_t room_id) {
  Json::Value data = CommandMembers();
  data["uid"] = uid;
  return WriteCommandText(room_id, kForbidSpeak, data);
}

std::string ClassroomCommand::WriteLessonInfo(const std::string& account, int64_t lesson_id,
                                              int64_t room_id) {
  Json::Value data = CommandMembers();
  data["uid"] = account;
  data["lesson_id"] = Json::Int64(lesson_id);
  return WriteCommandText(room_id, kLessonInfo, data);
}

std::string ClassroomCommand::WriteClassStarted(int64_t room_id, int64_t lesson_id) {
  Json::Value data = CommandMembers();
  data["lesson_id"] = Json::Int64(lesson_id);
  return WriteCommandText(room_id, kClassStarted, data);
}

std::string ClassroomCommand::WriteClassEnded(int64_t room_id, int64_t lesson_id) {
  Json::Value data = CommandMembers();
  data["lesson_id"] = Json::Int64(lesson_id);
  return WriteCommandText(room_id, kClassEnded, data);
}

// The lesson id is written as text here, while the lesson and class start and end commands write
// it as a number. The present flag selects command 26 or 27; the members are the same for both.
std::string ClassroomCommand::WriteClassHeartbeat(int64_t room_id, const std::string& lesson_id,
                                                  int64_t msg_time, bool present) {
  Json::Value data = CommandMembers();
  data["lesson_id"] = lesson_id;
  data["msg_time"] = Json::Int64(msg_time);
  return WriteCommandText(room_id, present ? kTeacherPresent : kTeacherAway, data);
}

std::string ClassroomCommand::WriteCameraCommand(int64_t room_id, bool camera_on) {
  return WriteCommandText(room_id, camera_on ? kCameraOn : kCameraOff, CommandMembers());
}

int64_t ClassroomCommand::EstimateMessageTime(uint64_t entry_server_time, int64_t entry_ms,
                                              int64_t now_seconds) {
  // Only the entry time is in milliseconds, and its fraction is cut off. With server time 1000,
  // entry at 5900 ms and now 12 s, the result is 1000 + (12 - 5) = 1007.
  return static_cast<int64_t>(entry_server_time) + (now_seconds - entry_ms / 1000);
}

bool ClassroomCommand::Read(const std::string& text, ReceivedClassroomCommand* command) {
  Json::Value root;
  if (!ParseJson(text, &root) || !root.isObject()) {
    return RefuseCommandText("not a JSON object", text);
  }
  const Json::Value& type = root["type"];
  // The type test comes first because JsonCpp's asInt throws for values it cannot convert, such as
  // an object.
  if (!type.isInt() || type.asInt() != kClassroomCommandType) {
    return RefuseCommandText("not of type 10", text);
  }
  const Json::Value& data = root["data"];
  if (!data.isObject()) {
    return RefuseCommandText("no data object", text);
  }
  // Filled as a local and moved out at the end, so a refused text leaves the caller's command
  // unchanged.
  ReceivedClassroomCommand read;
  const Json::Value& number = data["command"];
  if (!number.isNull() && !number.isInt()) {
    return RefuseCommandText("a command that is not an integer", text);
  }
  // An absent command number is not refused; it reads as 0, which Dispatch does not act on.
  read.command = number.isNull() ? 0 : number.asInt();
  if (!ReadCommandFlag(data, "is_speak", &read.isSpeak) ||
      !ReadCommandFlag(data, "is_handup", &read.isHandup)) {
    return RefuseCommandText("a flag that is not a boolean", text);
  }
  const Json::Value& uid = data["uid"];
  if (!uid.isNull() && !uid.isString()) {
    return RefuseCommandText("a uid that is not a text", text);
  }
  read.uid = uid.isString() ? uid.asString() : std::string();
  // An unreadable room id does not fail the read; it becomes -1 and is left for Accept to compare.
  read.roomId = ReadCommandRoom(data["room_id"]);
  *command = std::move(read);
  return true;
}

bool ClassroomCommand::Accept(const ReceivedClassroomCommand& command, const std::string& sender,
                              int64_t room_id, const MemberCheck& is_member) {
  // Checked before membership, so a command for another room never reaches the member check.
  if (command.roomId != room_id) {
    LOG_LINE(LV_WAR, u"ClassroomCommand::Accept: command {0} for room {1}, not {2}")
        .AppendInt64(command.command)
        .AppendInt64(command.roomId)
        .AppendInt64(room_id);
    return false;
  }
  // Without a member check nobody counts as a member; testing it first also avoids calling an
  // empty std::function, which would throw. The check uses the sender, not the uid written in the
  // command.
  if (!is_member || !is_member(sender)) {
    LOG_LINE(LV_WAR, u"ClassroomCommand::Accept: command {0} from {1}, not a member")
        .AppendInt64(command.command)
        .AppendString(sender);
    return false;
  }
  return true;
}

ClassroomCommand::Outcome ClassroomCommand::Dispatch(const ReceivedClassroomCommand& command) {
  switch (command.command) {
    case kStateQuery:
      return {Outcome::kReplySpeakState, 0, 0};
    case kSpeakState:
      // This command sets both states. As absent flags read as false, a text with only is_speak
      // true gives speaking 1 and hand 2, which means the hand is down.
      return {Outcome::kSpeakHand, command.isSpeak ? 1 : 2, command.isHandup ? 1 : 2};
    case kHandUp:
      // The 0 leaves the speaking state alone: the hand commands change only the hand, and the
      // speaking commands below only the speaking state.
      return {Outcome::kSpeakHand, 0, 1};
    case kHandDown:
      return {Outcome::kSpeakHand, 0, 2};
    case kSpeakingOn:
      return {Outcome::kSpeakHand, 1, 0};
    case kSpeakingOff:
      return {Outcome::kSpeakHand, 2, 0};
    // Numbers that only the writers use, such as 11 or 20, also end here when received, as does
    // the 0 of an absent command.
    default:
      LOG_LINE(LV_WAR, u"ClassroomCommand::Dispatch: command {0} is not acted on")
          .AppendInt64(command.command);
      return Outcome();
  }
}

ClassroomCommand::Outcome ClassroomCommand::Receive(const std::string& text,
                                                    const std::string& sender, int64_t room_id,
                                                    const MemberCheck& is_member) {
  ReceivedClassroomCommand command;
  // The order is needed: Accept looks at the command that Read has filled in, and the short
  // circuit skips it when Read fails.
  if (!Read(text, &command) || !Accept(command, sender, room_id, is_member)) {
    return Outcome();
  }
  return Dispatch(command);
}
