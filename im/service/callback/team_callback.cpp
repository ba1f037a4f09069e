/*
 * Brings team events and system messages to the team manager. A team event takes two steps, an
 * asynchronous query for the team's record and then the hand-over of both, while a system message
 * goes on directly.
 */
#include "im/service/callback/team_callback.h"

#include "foundation/log_line.h"
#include "im/service/manager/im_id.h"
#include "im/service/manager/team_manager.h"
#include "platform/nim/nim_team.h"

namespace nim_comp {

void TeamCallback::OnTeamEvent(const nim::TeamEvent& event) {
  // Checked before the query, so an event with an invalid id is dropped and never reaches the
  // manager.
  if (!IsValidImId(event.team_id)) {
    LOG_LINE(LV_ERR, u"OnTeamEvent: refused team id {0}").AppendString(event.team_id);
    return;
  }
  // The event is captured by value because the answer may come after OnTeamEvent has returned and
  // its reference has ended.
  nim::Team::QueryTeamInfoAsync(event.team_id,
                                [event](const std::string& tid, const nim::TeamInfo& info) {
                                  OnTeamEventTeamInfo(event, tid, info);
                                });
}

void TeamCallback::OnTeamEventTeamInfo(const nim::TeamEvent& event, const std::string& tid,
                                       const nim::TeamInfo& info) {
  TeamManager::GetInstance()->InvokeTeamEvent(event, tid, info);
}

void TeamCallback::OnReceiveSysMsg(const nim::SysMessage& message) {
  TeamManager::GetInstance()->InvokeReceiveSysMsg(message);
}

}  // namespace nim_comp
