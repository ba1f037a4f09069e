#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

namespace nim {

// A team record held as a JSON object of the SDK's keys; a missing member reads
// as empty text or 0.
class TeamInfo {
public:
  TeamInfo() = default;
  // Keeps the object's known members; any other shape gives an empty record.
  explicit TeamInfo(const Json::Value& json);
  explicit TeamInfo(const std::string& team_id);

  std::string GetTeamID() const;
  std::string GetName() const;
  int GetType() const;
  std::string GetIcon() const;
  bool IsValid() const;
  bool IsMemberValid() const;
  bool IsMuteAll() const;
  std::string GetString(const char* key) const;
  int64_t GetInt64(const char* key) const;

  // Every known member the other record holds replaces ours; the rest stay.
  void Update(const TeamInfo& other);
  const Json::Value& ToJsonValue() const { return value_; }

private:
  Json::Value value_ = Json::Value(Json::objectValue);
};

// The result or notification of a team operation.
struct TeamEvent {
  int res_code = 0;
  // What happened: 2000 invited, 2002 left, 2003 updated, 2004 dismissed, 2005 muted.
  int notification_id = 0;
  std::string team_id;
  // The accounts added, or the one that left.
  std::vector<std::string> ids;
  TeamInfo team_info;

  static TeamEvent FromJson(int code, const Json::Value& json);
};

struct TeamMemberProperty {
  std::string team_id;
  std::string account;
  int type = 0;
  std::string nick;
  bool valid = false;
  int64_t create_timetag = 0;

  static TeamMemberProperty FromJson(const Json::Value& json);
};

// The records of a JSON list; items that are not objects are skipped.
std::vector<TeamInfo> TeamInfosFromJson(const Json::Value& list);
std::vector<TeamMemberProperty> TeamMembersFromJson(const Json::Value& list);

}  // namespace nim
