// The IM wrapper's records read from SDK texts that carry peer input: nothing
// throws or crashes, a received message written back reads the same, and a team
// record keeps only flags of 0 or 1.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/nim/nim_client_def.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_msg_def.h"
#include "platform/nim/nim_session_def.h"
#include "platform/nim/nim_sysmsg_def.h"
#include "platform/nim/nim_team_def.h"
#include "platform/nim/nim_user_def.h"
#include "tests/fuzz/fuzz_check.h"

// One parsed object feeds every reader in turn, so a single input is tried as a message, a team, a
// session list and more. Results that no Check looks at are dropped: those calls fail only by
// crashing or throwing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Json::Value json = nim::ReadJsonObject(text);
  Check(json.isObject());

  const nim::IMMessage message = nim::IMMessage::FromNotification(json);
  nim::IMMessage read_back;
  // The two records are compared through their JSON forms, so a field that ToJsonValue leaves out
  // is not covered.
  Check(nim::ParseMessage(message.ToJsonString(), &read_back));
  Check(read_back.ToJsonValue() == message.ToJsonValue());

  const nim::TeamInfo team(nim::Member(json, "info"));
  for (const char* flag : {"valid", "member_valid", "mute_all"}) {
    // Read as a number, so a stored 2 or -1 shows up here instead of passing as true.
    const int64_t value = team.GetInt64(flag);
    Check(value == 0 || value == 1);
  }
  // An update from a record without a tid must leave the id t1 in place.
  nim::TeamInfo merged(std::string("t1"));
  merged.Update(team);
  Check(team.ToJsonValue().isMember("tid") || merged.GetTeamID() == "t1");

  const nim::SessionDataList sessions = nim::SessionDataList::FromJson(json);
  Check(sessions.count == static_cast<int>(sessions.sessions.size()));
  nim::MessagesFromJson(json);
  nim::LoginRes::FromJson(200, json);
  nim::MultiSpotLoginRes::FromJson(json);
  nim::TeamEvent::FromJson(200, json);
  nim::TeamMembersFromJson(nim::Member(json, "members"));
  nim::SysMessage::FromJson(200, json);
  nim::MessageStatusChangedResult::FromJson(200, json);
  nim::QueryMsglogResult::FromJson(json);
  nim::MuteListFromJson(nim::Member(json, "mute"));
  nim::BlackListFromJson(nim::Member(json, "black"));
  return 0;
}
