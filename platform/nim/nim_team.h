/*
 * Declares the static entry points through which a caller changes teams, queries them and listens
 * for team events. Changes and the online query answer with a TeamEvent, while the other queries
 * have callback shapes of their own. The class declares no state: each request brings its own
 * callback, and RegTeamEventCb takes the one for notifications.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/nim/nim_team_def.h"

namespace nim {

// Teams: operations, queries and the team-event notification.
class Team {
public:
  using TeamEventCallback = std::function<void(const TeamEvent&)>;
  using QueryTeamMembersCallback = std::function<void(
      const std::string& tid, int count, const std::vector<TeamMemberProperty>& members)>;
  using QueryTeamInfoCallback = std::function<void(const std::string& tid, const TeamInfo&)>;
  using QueryAllMyTeamsInfoCallback =
      std::function<void(int count, const std::vector<TeamInfo>& teams)>;

  // Operations on a team return false, and no reply follows, for an empty team id.
  static bool InviteAsync(const std::string& tid, const std::vector<std::string>& ids,
                          const std::string& invitation_postscript,
                          const TeamEventCallback& callback,
                          const std::string& json_extension = "");
  static bool DismissAsync(const std::string& tid, const TeamEventCallback& callback,
                           const std::string& json_extension = "");
  static bool LeaveAsync(const std::string& tid, const TeamEventCallback& callback,
                         const std::string& json_extension = "");
  static bool MuteAsync(const std::string& tid, bool set_mute, const TeamEventCallback& callback,
                        const std::string& json_extension = "");
  // A record can be partial: one built from a team id alone holds nothing but that id.
  static bool UpdateTeamInfoAsync(const std::string& tid, const TeamInfo& team_info,
                                  const TeamEventCallback& callback,
                                  const std::string& json_extension = "");
  // The reply has no result code, just the team id, a count and the members.
  static bool QueryTeamMembersAsync(const std::string& tid,
                                    const QueryTeamMembersCallback& callback,
                                    const std::string& json_extension = "");
  // The server's record, as a team event (code, team id, record).
  static bool QueryTeamInfoOnlineAsync(const std::string& tid, const TeamEventCallback& callback,
                                       const std::string& json_extension = "");
  // The record as the SDK keeps it.
  static bool QueryTeamInfoAsync(const std::string& tid, const QueryTeamInfoCallback& callback,
                                 const std::string& json_extension = "");
  // Returns nothing, because there is no team id that could be refused for being empty.
  static void QueryAllMyTeamsInfoAsync(const QueryAllMyTeamsInfoCallback& callback,
                                       const std::string& json_extension = "");

  // The callback has the same shape as an operation's, so one handler can serve both;
  // notification_id tells what happened.
  static void RegTeamEventCb(const TeamEventCallback& callback,
                             const std::string& json_extension = "");
};

}  // namespace nim
