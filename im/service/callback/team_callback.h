#pragma once

#include <string>

#include "platform/nim/nim_sysmsg_def.h"
#include "platform/nim/nim_team_def.h"

namespace nim_comp {

// The SDK's team events and system messages, registered by IM start-up.
class TeamCallback {
public:
  // Fetches the team's record, then hands the event and the record to the team manager.
  static void OnTeamEvent(const nim::TeamEvent& event);
  static void OnTeamEventTeamInfo(const nim::TeamEvent& event, const std::string& tid,
                                  const nim::TeamInfo& info);
  static void OnReceiveSysMsg(const nim::SysMessage& message);
};

}  // namespace nim_comp
