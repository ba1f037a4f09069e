#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_sysmsg_def.h"
#include "platform/nim/nim_team.h"
#include "platform/nim/nim_team_def.h"

namespace nim_comp {

// The one entry to the IM SDK's teams: operations, queries, observers of team and
// system-message events, and a cache of team records by team id.
class TeamManager : public nbase::SupportWeakCallback {
public:
  using AddTeamObserver =
      std::function<void(const std::string& tid, const std::string& name, int type)>;
  using RemoveTeamObserver = std::function<void(const std::string& tid)>;
  using RemoveTeamMemberObserver =
      std::function<void(const std::string& tid, const std::string& account)>;
  // The team id and the account joined as tid + "#" + account.
  using ChangeTeamMemberObserver = std::function<void(const std::string& tid_account)>;
  using TeamInfoChangedObserver = std::function<void(const nim::TeamInfo&)>;
  using TeamEventObserver =
      std::function<void(const nim::TeamEvent&, const std::string& tid, const nim::TeamInfo&)>;
  using TeamOperationObserver = std::function<void(const nim::TeamEvent&)>;
  using ReceiveSysMsgObserver = std::function<void(const nim::SysMessage&)>;
  using AllMyTeamsObserver = std::function<void(int count, const std::vector<nim::TeamInfo>&)>;
  using TeamInfoOnlineCallback = std::function<void(const nim::TeamInfo&, bool valid)>;
  using TeamExistsCallback = std::function<void(bool exists)>;
  using TeamInfoCallback = std::function<void(const nim::TeamInfo&)>;

  static TeamManager* GetInstance();

  // Operations towards the SDK; a team id that cannot go into a request is refused
  // with a log line and no reply.
  void InviteMembers(const std::string& tid, const std::vector<std::string>& ids,
                     const std::string& invitation, const std::string& extension);
  void DismissTeam(const std::string& tid, const std::string& extension);
  void LeaveTeam(const std::string& tid, const std::string& extension);
  void QueryTeamMembers(const std::string& tid, nim::Team::QueryTeamMembersCallback callback,
                        const std::string& extension);
  void QueryTeamInfoOnline(const std::string& tid, const TeamInfoOnlineCallback& callback);
  void QueryTeamExists(const std::string& tid, const TeamExistsCallback& callback);
  void QueryTeamInfo(const std::string& tid, const TeamInfoCallback& callback);
  void QueryAllMyTeamsInfo();

  // The cache.
  int GetTeamType(const std::string& tid);
  std::u16string GetTeamName(const std::string& tid);
  bool GetTeamIcon(const std::string& tid, std::string& icon);
  std::vector<nim::TeamInfo> GetCachedTeamInfos() const;
  // Asks the server for the record once; a failed request is not repeated.
  void QueryTeamInfoOnce(const std::string& tid);

  ObserverRemover RegAddTeamCb(const AddTeamObserver& observer);
  ObserverRemover RegRemoveTeamCb(const RemoveTeamObserver& observer);
  ObserverRemover RegRemoveTeamMemberCb(const RemoveTeamMemberObserver& observer);
  ObserverRemover RegChangeTeamMemberCb(const ChangeTeamMemberObserver& observer);
  ObserverRemover RegTeamInfoChangedCb(const TeamInfoChangedObserver& observer);
  ObserverRemover RegTeamEventCb(const TeamEventObserver& observer);
  ObserverRemover RegTeamOperationCb(const TeamOperationObserver& observer);
  ObserverRemover RegReceiveSysMsgCb(const ReceiveSysMsgObserver& observer);
  ObserverRemover RegAllMyTeamsCb(const AllMyTeamsObserver& observer);

  void InvokeAddTeam(const std::string& tid, const nim::TeamInfo& info);
  void InvokeRemoveTeam(const std::string& tid);
  void InvokeRemoveTeamMember(const std::string& tid, const std::string& account);
  void InvokeChangeTeamMember(const std::string& tid, const std::string& account);
  void InvokeTeamInfoChanged(const nim::TeamInfo& info);
  void InvokeTeamEvent(const nim::TeamEvent& event, const std::string& tid,
                       const nim::TeamInfo& info);
  void OnTeamOperationResult(const nim::TeamEvent& event);
  void InvokeReceiveSysMsg(const nim::SysMessage& message);
  void InvokeAllMyTeams(int count, const std::vector<nim::TeamInfo>& teams);

  // Results, on the UI-helper task thread.
  void OnQueryTeamInfo(const std::string& tid, const nim::TeamInfo& info);
  void OnQueryAllMyTeams(int count, const std::vector<nim::TeamInfo>& teams);
  // Only kind 3 (teams) is read: a JSON list of team records.
  void OnDataSync(int sync_kind, int status, const std::string& report);

  bool IsPending(const std::string& tid) const;
  // Forgets every cached and requested team, as at a fresh start.
  void ClearCache();

private:
  TeamManager() = default;
  nim::Team::TeamEventCallback OperationReply();
  // Merges the record into the cache; true when the team was cached before.
  bool MergeIntoCache(const std::string& tid, const nim::TeamInfo& info);
  void Uncache(const std::string& tid);
  bool FindCached(const std::string& tid, nim::TeamInfo* info) const;

  ObserverList<AddTeamObserver> add_team_observers_;
  ObserverList<RemoveTeamObserver> remove_team_observers_;
  ObserverList<RemoveTeamMemberObserver> remove_team_member_observers_;
  ObserverList<ChangeTeamMemberObserver> change_team_member_observers_;
  ObserverList<TeamInfoChangedObserver> team_info_changed_observers_;
  ObserverList<TeamEventObserver> team_event_observers_;
  ObserverList<TeamOperationObserver> team_operation_observers_;
  ObserverList<ReceiveSysMsgObserver> receive_sysmsg_observers_;
  ObserverList<AllMyTeamsObserver> all_my_teams_observers_;

  mutable std::mutex lock_;
  std::map<std::string, nim::TeamInfo> cache_;
  std::set<std::string> pending_;
};

}  // namespace nim_comp
