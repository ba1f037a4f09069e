/*
 * Keeps a cache of teams by id, sends team requests to the SDK and spreads the answers to
 * observers. A getter that misses the cache may start a query; its reply is posted to the
 * UI-helper thread, merged into the cache and announced. The lock guards both the cache and the
 * set of pending ids. It is not held while observers run, because they may call back into getters
 * that take the same non-recursive mutex.
 */
#include "im/service/manager/team_manager.h"

#include "foundation/json_parse.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "im/service/manager/im_id.h"
#include "im/service/manager/login_manager.h"
#include "platform/nim/nim_res_code_def.h"

namespace nim_comp {

namespace {

constexpr int kSyncKindTeams = 3;

// Every request here that names a team passes this check first. A refused id is logged and nothing
// is sent.
bool CheckTeamId(const std::string& tid) {
  if (IsValidImId(tid)) {
    return true;
  }
  LOG_LINE(LV_ERR, u"TeamManager: refused team id {0}").AppendString(tid);
  return false;
}

}  // namespace

TeamManager* TeamManager::GetInstance() {
  static TeamManager manager;
  return &manager;
}

// Shared by invite, dismiss and leave, so their outcome goes to the observers of
// RegTeamOperationCb and not to the caller. The observers must tell from the event which operation
// it answers. The weak wrapper drops the reply if the manager is gone.
nim::Team::TeamEventCallback TeamManager::OperationReply() {
  return ToWeakCallback([this](const nim::TeamEvent& event) { OnTeamOperationResult(event); });
}

void TeamManager::InviteMembers(const std::string& tid, const std::vector<std::string>& ids,
                                const std::string& invitation, const std::string& extension) {
  if (CheckTeamId(tid)) {
    nim::Team::InviteAsync(tid, ids, invitation, OperationReply(), extension);
  }
}

void TeamManager::DismissTeam(const std::string& tid, const std::string& extension) {
  if (CheckTeamId(tid)) {
    nim::Team::DismissAsync(tid, OperationReply(), extension);
  }
}

void TeamManager::LeaveTeam(const std::string& tid, const std::string& extension) {
  if (CheckTeamId(tid)) {
    nim::Team::LeaveAsync(tid, OperationReply(), extension);
  }
}

// The callback is passed on as it is, without the weak wrapper used elsewhere, so the caller must
// make sure that what it captures is still alive when the reply comes.
void TeamManager::QueryTeamMembers(const std::string& tid,
                                   nim::Team::QueryTeamMembersCallback callback,
                                   const std::string& extension) {
  if (CheckTeamId(tid)) {
    nim::Team::QueryTeamMembersAsync(tid, callback, extension);
  }
}

// A refused id returns without calling the callback, so a caller must not wait for an answer in
// that case. Otherwise the callback runs on the thread that delivers the SDK's reply, since
// nothing here posts it elsewhere.
void TeamManager::QueryTeamInfoOnline(const std::string& tid,
                                      const TeamInfoOnlineCallback& callback) {
  if (!CheckTeamId(tid)) {
    return;
  }
  nim::Team::QueryTeamInfoOnlineAsync(
      tid, ToWeakCallback([callback](const nim::TeamEvent& event) {
        callback(event.team_info,
                 event.res_code == nim::kNIMResSuccess && event.team_info.IsValid());
      }));
}

void TeamManager::QueryTeamExists(const std::string& tid, const TeamExistsCallback& callback) {
  if (!CheckTeamId(tid)) {
    return;
  }
  nim::Team::QueryTeamInfoOnlineAsync(
      tid, ToWeakCallback([callback](const nim::TeamEvent& event) {
        // Looks only for a team id in a successful reply and does not ask IsValid, so a team that
        // QueryTeamInfoOnline reports as false can still count as existing. A failed request also
        // gives false, which callers cannot tell from a missing team.
        callback(event.res_code == nim::kNIMResSuccess && !event.team_info.GetTeamID().empty());
      }));
}

void TeamManager::QueryTeamInfo(const std::string& tid, const TeamInfoCallback& callback) {
  if (!CheckTeamId(tid)) {
    return;
  }
  nim::Team::QueryTeamInfoAsync(
      tid, ToWeakCallback(
               [callback](const std::string&, const nim::TeamInfo& info) { callback(info); }));
}

void TeamManager::QueryAllMyTeamsInfo() {
  nim::Team::QueryAllMyTeamsInfoAsync(
      ToWeakCallback([this](int count, const std::vector<nim::TeamInfo>& teams) {
        // The count and the list are captured by value because the references end with the SDK's
        // callback. The task runs later, so it gets a weak wrapper of its own.
        PostTask(kThreadUiHelper,
                 ToWeakCallback([this, count, teams] { OnQueryAllMyTeams(count, teams); }));
      }));
}

// Copies the entry while the lock is held, so the caller can go on using it after the cache
// changes. On a miss, info is left untouched.
bool TeamManager::FindCached(const std::string& tid, nim::TeamInfo* info) const {
  std::lock_guard<std::mutex> guard(lock_);
  const auto it = cache_.find(tid);
  if (it == cache_.end()) {
    return false;
  }
  *info = it->second;
  return true;
}

// Gives -1 for a team that is not cached and, unlike the name and icon getters, starts no query.
int TeamManager::GetTeamType(const std::string& tid) {
  nim::TeamInfo info;
  return FindCached(tid, &info) ? info.GetType() : -1;
}

// Returns at once, with the id standing in for a name that is unknown or empty. After a miss, the
// real name is announced to the add or info-changed observers, so a view should listen to them and
// refresh.
std::u16string TeamManager::GetTeamName(const std::string& tid) {
  nim::TeamInfo info;
  if (!FindCached(tid, &info)) {
    QueryTeamInfoOnce(tid);
    return UTF8ToUTF16(tid);
  }
  return UTF8ToUTF16(info.GetName().empty() ? tid : info.GetName());
}

// On false the icon argument keeps its old value. True means only that the team is cached; its
// icon text may still be empty.
bool TeamManager::GetTeamIcon(const std::string& tid, std::string& icon) {
  nim::TeamInfo info;
  if (!FindCached(tid, &info)) {
    QueryTeamInfoOnce(tid);
    return false;
  }
  icon = info.GetIcon();
  return true;
}

std::vector<nim::TeamInfo> TeamManager::GetCachedTeamInfos() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<nim::TeamInfo> teams;
  for (const auto& entry : cache_) {
    teams.push_back(entry.second);
  }
  return teams;
}

void TeamManager::ClearCache() {
  std::lock_guard<std::mutex> guard(lock_);
  cache_.clear();
  // Forgetting the pending ids as well lets the next getter query them again.
  pending_.clear();
}

bool TeamManager::IsPending(const std::string& tid) const {
  std::lock_guard<std::mutex> guard(lock_);
  return pending_.count(tid) > 0;
}

void TeamManager::QueryTeamInfoOnce(const std::string& tid) {
  if (!CheckTeamId(tid)) {
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The insert fails for an id that is already pending, so a list that asks for the same name
    // ten times while waiting sends one query. The block ends before the SDK is called, which
    // releases the lock.
    if (!pending_.insert(tid).second) {
      return;
    }
  }
  auto stored = ToWeakCallback([this](const std::string& id, const nim::TeamInfo& info) {
    PostTask(kThreadUiHelper, ToWeakCallback([this, id, info] { OnQueryTeamInfo(id, info); }));
  });
  // Two steps: the online reply is used only for its result code, and on success a second query
  // fetches the info that goes into the cache. The id leaves the pending set in OnQueryTeamInfo.
  nim::Team::QueryTeamInfoOnlineAsync(tid,
                                      ToWeakCallback([tid, stored](const nim::TeamEvent& event) {
                                        if (event.res_code == nim::kNIMResSuccess) {
                                          nim::Team::QueryTeamInfoAsync(tid, stored);
                                        }
                                      }));
}

bool TeamManager::MergeIntoCache(const std::string& tid, const nim::TeamInfo& info) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = cache_.find(tid);
  const bool was_cached = it != cache_.end();
  if (!was_cached) {
    it = cache_.emplace(tid, nim::TeamInfo(tid)).first;
  }
  // The new info is merged into the entry through Update, not assigned over it; a team seen for
  // the first time starts from an entry that holds just its id. The return value tells whether the
  // team was cached before the call.
  it->second.Update(info);
  return was_cached;
}

void TeamManager::Uncache(const std::string& tid) {
  std::lock_guard<std::mutex> guard(lock_);
  cache_.erase(tid);
}

ObserverRemover TeamManager::RegAddTeamCb(const AddTeamObserver& observer) {
  return add_team_observers_.Add(observer);
}

ObserverRemover TeamManager::RegRemoveTeamCb(const RemoveTeamObserver& observer) {
  return remove_team_observers_.Add(observer);
}

ObserverRemover TeamManager::RegRemoveTeamMemberCb(const RemoveTeamMemberObserver& observer) {
  return remove_team_member_observers_.Add(observer);
}

ObserverRemover TeamManager::RegChangeTeamMemberCb(const ChangeTeamMemberObserver& observer) {
  return change_team_member_observers_.Add(observer);
}

ObserverRemover TeamManager::RegTeamInfoChangedCb(const TeamInfoChangedObserver& observer) {
  return team_info_changed_observers_.Add(observer);
}

ObserverRemover TeamManager::RegTeamEventCb(const TeamEventObserver& observer) {
  return team_event_observers_.Add(observer);
}

ObserverRemover TeamManager::RegTeamOperationCb(const TeamOperationObserver& observer) {
  return team_operation_observers_.Add(observer);
}

ObserverRemover TeamManager::RegReceiveSysMsgCb(const ReceiveSysMsgObserver& observer) {
  return receive_sysmsg_observers_.Add(observer);
}

ObserverRemover TeamManager::RegAllMyTeamsCb(const AllMyTeamsObserver& observer) {
  return all_my_teams_observers_.Add(observer);
}

// The team is cached in either case, but observers hear of it only when both the team and the
// user's membership are valid.
void TeamManager::InvokeAddTeam(const std::string& tid, const nim::TeamInfo& info) {
  MergeIntoCache(tid, info);
  if (info.IsValid() && info.IsMemberValid()) {
    add_team_observers_.Notify(tid, info.GetName(), info.GetType());
  }
}

void TeamManager::InvokeRemoveTeam(const std::string& tid) {
  // Uncached before the observers run, so one that asks for the team's name now gets the id back
  // and starts a new query.
  Uncache(tid);
  remove_team_observers_.Notify(tid);
}

void TeamManager::InvokeRemoveTeamMember(const std::string& tid, const std::string& account) {
  // Only when the user's own account leaves does the team go out of the cache; for another member
  // it stays.
  if (LoginManager::GetInstance()->IsSelf(account)) {
    Uncache(tid);
  }
  remove_team_member_observers_.Notify(tid, account);
}

void TeamManager::InvokeChangeTeamMember(const std::string& tid, const std::string& account) {
  // Observers get one joined key, for example "1234#bob" for account bob in team 1234.
  change_team_member_observers_.Notify(tid + "#" + account);
}

void TeamManager::InvokeTeamInfoChanged(const nim::TeamInfo& info) {
  team_info_changed_observers_.Notify(info);
}

void TeamManager::InvokeTeamEvent(const nim::TeamEvent& event, const std::string& tid,
                                  const nim::TeamInfo& info) {
  team_event_observers_.Notify(event, tid, info);
}

void TeamManager::OnTeamOperationResult(const nim::TeamEvent& event) {
  team_operation_observers_.Notify(event);
}

void TeamManager::InvokeReceiveSysMsg(const nim::SysMessage& message) {
  receive_sysmsg_observers_.Notify(message);
}

void TeamManager::InvokeAllMyTeams(int count, const std::vector<nim::TeamInfo>& teams) {
  all_my_teams_observers_.Notify(count, teams);
}

void TeamManager::OnQueryTeamInfo(const std::string& tid, const nim::TeamInfo& info) {
  nim::TeamInfo cached;
  // A team not yet cached is announced as added, a known one as changed, and the latter only if
  // the info carries a name.
  if (!FindCached(tid, &cached)) {
    InvokeAddTeam(tid, info);
  } else if (!info.GetName().empty()) {
    InvokeTeamInfoChanged(info);
  }
  MergeIntoCache(tid, info);
  // Taken only now because MergeIntoCache locks the same mutex itself; holding it across that call
  // would deadlock.
  std::lock_guard<std::mutex> guard(lock_);
  pending_.erase(tid);
}

void TeamManager::OnQueryAllMyTeams(int count, const std::vector<nim::TeamInfo>& teams) {
  for (const nim::TeamInfo& info : teams) {
    // Merging comes before the notifications, so observers already find the new data in the cache.
    // Cached teams that are absent from the list stay as they are.
    MergeIntoCache(info.GetTeamID(), info);
    if (!info.GetName().empty()) {
      InvokeTeamInfoChanged(info);
    }
  }
  InvokeAllMyTeams(count, teams);
}

void TeamManager::OnDataSync(int sync_kind, int /*status*/, const std::string& report) {
  Json::Value records;
  // The kind is tested first, so other reports are not even parsed. Text that does not parse or is
  // not an array is ignored. Each team then takes the same path as a query reply, which also
  // clears its pending mark.
  if (sync_kind != kSyncKindTeams || !ParseJson(report, &records) || !records.isArray()) {
    return;
  }
  for (const nim::TeamInfo& info : nim::TeamInfosFromJson(records)) {
    OnQueryTeamInfo(info.GetTeamID(), info);
  }
}

}  // namespace nim_comp
