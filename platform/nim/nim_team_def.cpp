/*
 * Turns the SDK's JSON into team records, team events and member properties. A record stays a JSON
 * object inside, filtered through three key tables when it is parsed, and its getters read that
 * object on demand. Because absent members stay absent, Update can lay a partial record over a
 * fuller one without wiping the rest. The event parser builds on the record parser, and the list
 * parsers apply the single-item ones to each object in an array.
 */
#include "platform/nim/nim_team_def.h"

#include "platform/nim/nim_client_def.h"
#include "platform/nim/nim_json.h"

namespace nim {

namespace {

// A key in none of the three tables is dropped on parsing, so a new member of the record has to be
// added to the table of its kind.
const char* const kTextKeys[] = {"tid",          "name",   "creator",       "prop", "intro",
                                 "announcement", "custom", "server_custom", "icon"};
const char* const kIntegerKeys[] = {"type",
                                    "level",
                                    "member_count",
                                    "list_timetag",
                                    "create_timetag",
                                    "update_timetag",
                                    "join_mode",
                                    "be_invite_mode",
                                    "invite_mode",
                                    "update_info_mode",
                                    "update_custom_mode"};
// Stored as 1 when they are 1, else 0.
const char* const kFlagKeys[] = {"valid", "member_valid", "mute_all"};

}  // namespace

TeamInfo::TeamInfo(const Json::Value& json) {
  if (json.isObject()) {
    for (const char* key : kTextKeys) {
      if (Member(json, key).isString()) {
        value_[key] = Member(json, key);
      }
    }
    for (const char* key : kIntegerKeys) {
      // A value of another kind, such as the text "5", is left out rather than converted.
      if (Member(json, key).isInt64()) {
        value_[key] = Member(json, key).asInt64();
      }
    }
    for (const char* key : kFlagKeys) {
      // An absent flag is not stored, so Update keeps the old one, while a flag sent as 0 is
      // stored and can switch the old one off.
      if (!Member(json, key).isNull()) {
        // The nim:: prefix is needed because the class's own GetInt64 hides the namespace
        // function. A value of 1 stays 1, and 2 becomes 0.
        value_[key] = nim::GetInt64(json, key) == 1 ? 1 : 0;
      }
    }
  }
}

TeamInfo::TeamInfo(const std::string& team_id) { value_["tid"] = team_id; }

std::string TeamInfo::GetTeamID() const { return GetString("tid"); }
std::string TeamInfo::GetName() const { return GetString("name"); }
int TeamInfo::GetType() const { return static_cast<int>(GetInt64("type")); }
std::string TeamInfo::GetIcon() const { return GetString("icon"); }
bool TeamInfo::IsValid() const { return GetInt64("valid") == 1; }
bool TeamInfo::IsMemberValid() const { return GetInt64("member_valid") == 1; }
bool TeamInfo::IsMuteAll() const { return GetInt64("mute_all") == 1; }

std::string TeamInfo::GetString(const char* key) const { return nim::GetString(value_, key); }

int64_t TeamInfo::GetInt64(const char* key) const { return nim::GetInt64(value_, key); }

// With ours {name "A", type 1} and the other {name "B"}, the result is {name "B", type 1}.
void TeamInfo::Update(const TeamInfo& other) {
  for (const auto& key : other.value_.getMemberNames()) {
    value_[key] = other.value_[key];
  }
}

TeamEvent TeamEvent::FromJson(int code, const Json::Value& json) {
  TeamEvent event;
  // The code inside the JSON goes before the argument, which serves as the fallback.
  event.res_code = GetInt(json, "code", code);
  event.notification_id = GetInt(json, "notify_id");
  event.team_id = GetString(json, "tid");
  event.ids = StringsFromJson(Member(json, "accids"));
  event.team_info = TeamInfo(Member(json, "info"));
  // Some events may name the team just inside the record, so its id is used when the top level has
  // none; with neither, the id stays empty.
  if (event.team_id.empty()) {
    event.team_id = event.team_info.GetTeamID();
  }
  return event;
}

TeamMemberProperty TeamMemberProperty::FromJson(const Json::Value& json) {
  TeamMemberProperty member;
  member.team_id = GetString(json, "tid");
  member.account = GetString(json, "accid");
  member.type = GetInt(json, "type");
  member.nick = GetString(json, "nick");
  member.valid = GetBool(json, "valid");
  member.create_timetag = GetInt64(json, "create_timetag");
  return member;
}

// Anything but an array, null included, gives an empty list.
std::vector<TeamInfo> TeamInfosFromJson(const Json::Value& list) {
  std::vector<TeamInfo> teams;
  if (list.isArray()) {
    for (const Json::Value& item : list) {
      if (item.isObject()) {
        teams.emplace_back(item);
      }
    }
  }
  return teams;
}

std::vector<TeamMemberProperty> TeamMembersFromJson(const Json::Value& list) {
  std::vector<TeamMemberProperty> members;
  if (list.isArray()) {
    for (const Json::Value& item : list) {
      if (item.isObject()) {
        members.push_back(TeamMemberProperty::FromJson(item));
      }
    }
  }
  return members;
}

}  // namespace nim
