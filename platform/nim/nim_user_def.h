/*
 * Defines the plain records for mute and black list entries and for relationship changes, with the
 * functions that read them from JSON.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

namespace nim {

struct MuteListInfo {
  std::string accid;
  bool set_mute = false;
  int64_t create_timetag = 0;
  int64_t update_timetag = 0;

  static MuteListInfo FromJson(const Json::Value& json);
};

struct BlackListInfo {
  std::string accid;
  bool set_black = false;
  int64_t create_timetag = 0;
  int64_t update_timetag = 0;

  static BlackListInfo FromJson(const Json::Value& json);
};

// Kinds of a special-relationship change.
enum SpecialRelationshipChangeType {
  kSpecialRelationshipBlack = 1,
  kSpecialRelationshipMute = 2,
  kSpecialRelationshipSyncMuteAndBlack = 3,
};

// The type is a plain int, so a kind outside SpecialRelationshipChangeType is still kept. Until it
// is parsed, content is a JSON null.
struct SpecialRelationshipChangeEvent {
  int type = 0;
  Json::Value content;

  static SpecialRelationshipChangeEvent FromJson(const Json::Value& json);
};

std::vector<MuteListInfo> MuteListFromJson(const Json::Value& list);
std::vector<BlackListInfo> BlackListFromJson(const Json::Value& list);

}  // namespace nim
