/*
 * Parses a student's joining text into a member record, in three stages: JSON form, member types,
 * number ranges. The work is done on a copy that is moved into the caller's record at the very
 * end, so each refusal leaves that record as it was.
 */
#include "classroom/class_member_parse.h"

#include <json/value.h>

#include "foundation/json_parse.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api_result.h"

namespace {

// Absent members read as empty; texts also take numbers and booleans.
bool JoiningText(const Json::Value& root, const char* name, std::string* text) {
  return JsonToText(root[name], *text);
}

// An absent or null member succeeds with 0; any other value that does not fit a signed 64-bit
// integer is refused rather than converted.
bool JoiningInt(const Json::Value& root, const char* name, int64_t* number) {
  const Json::Value& value = root[name];
  if (value.isNull()) {
    *number = 0;
    return true;
  }
  if (!value.isInt64()) {
    return false;
  }
  *number = value.asInt64();
  return true;
}

bool RefuseJoiningText(const char* why, const std::string& text) {
  LOG_LINE(LV_WAR, u"ParseClassMemberInfo: left out a joining text of {0} bytes: {1}")
      .AppendInt64(static_cast<int64_t>(text.size()))
      .AppendText(why);
  return false;
}

}  // namespace

bool ParseClassMemberInfo(const std::string& text, ClassMemberInfo* member) {
  Json::Value root;
  if (!ParseJson(text, &root) || !root.isObject()) {
    return RefuseJoiningText("not a JSON object", text);
  }
  // Starting from the caller's record keeps the fields that the text does not carry.
  ClassMemberInfo read = *member;
  std::string nick;
  int64_t gender = 0;
  int64_t agora_uid = 0;
  int64_t version = 0;
  int64_t identifier = 0;
  if (!JoiningText(root, "userId", &read.userId) || !JoiningText(root, "nickName", &nick) ||
      !JoiningText(root, "province", &read.province) ||
      !JoiningText(root, "portraitUrl", &read.portraitUrl) ||
      !JoiningText(root, "terminal", &read.terminal)) {
    return RefuseJoiningText("a text member of another type", text);
  }
  if (!JoiningInt(root, "gender", &gender) || !JoiningInt(root, "agora_uid", &agora_uid) ||
      !JoiningInt(root, "exchangeVersion", &version) ||
      !JoiningInt(root, "identifier", &identifier)) {
    return RefuseJoiningText("a number member of another type", text);
  }
  // Must come before the narrowing casts below: an agora_uid of 4294967295 passes, while
  // 4294967296 would otherwise wrap to 0.
  if (agora_uid < 0 || agora_uid > UINT32_MAX || version < INT32_MIN || version > INT32_MAX) {
    return RefuseJoiningText("a number out of range", text);
  }
  read.nickName = UTF8ToUTF16(nick);
  read.gender = gender != 0 ? "female" : "male";
  read.agoraUid = static_cast<uint32_t>(agora_uid);
  read.exchangeVersion = static_cast<int>(version);
  const Json::Value& is_teacher = root["isTeacher"];
  // A true isTeacher wins over identifier. Without it, only identifier 1 or 2 sets the identity;
  // an absent one reads as 0 and keeps the identity the record already had.
  if (is_teacher.isBool() && is_teacher.asBool()) {
    read.identity = 1;
  } else if (identifier == 1 || identifier == 2) {
    read.identity = static_cast<int>(identifier);
  }
  *member = std::move(read);
  return true;
}
