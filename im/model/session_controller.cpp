/*
 * Passes session requests to the service managers and brings their answers back into the model.
 * Service callbacks do no work on the model themselves: they emit a signal of this object, and the
 * connected slot updates MessageModuler, the user cache or the views. Qt queues such a signal when
 * it is emitted on a thread other than the object's own, so the slots run on the object's thread.
 * Several requests therefore finish in two halves, such as OpenSession and SlotAfterCheckExist.
 */
#include "im/model/session_controller.h"

#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/model/user_cache_access.h"
#include "im/service/manager/session_manager.h"
#include "im/service/manager/team_manager.h"
#include "platform/nim/nim_data_sync.h"
#include "platform/nim/nim_res_code_def.h"
#include "shell/startup/meta_type_list.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kSyncUnreadMessages = 2;
constexpr int kSyncRoamingMessages = 7;
constexpr int kSessionControllerToastSeconds = 3;

using nim_comp::SessionManager;
using nim_comp::TeamManager;

// Folds the caller's type into the two kinds the service calls take: 0 is P2P, and 1, 2 or another
// non-zero value is a team.
int SessionControllerSessionKind(int type) {
  return type == 0 ? kSessionTypeP2P : kSessionTypeTeam;
}

}  // namespace

SessionController* SessionController::GetInstance() {
  // Built on the first call, which also registers the service callbacks. The object belongs to the
  // thread that makes this call, and queued signals are delivered there, so the first call decides
  // where the slots run.
  static SessionController instance;
  return &instance;
}

SessionController::SessionController() {
  // The order matters: queued signals can carry only argument types Qt knows, and the slots must
  // be connected before a service callback can emit, or that first signal would be lost.
  RegisterMetaTypes();
  ConnectSignals();
  RegisterImObservers();
}

void SessionController::ConnectSignals() {
  // No connection type is given, so Qt decides at each emit: a direct call on the object's own
  // thread, a queued one from another.
  connect(this, &SessionController::SignalAfterQueryChatList, this,
          &SessionController::SlotAfterQueryChatList);
  connect(this, &SessionController::SignalAfterGetTeamSessionInfo, this,
          &SessionController::SlotAfterGetTeamSessionInfo);
  connect(this, &SessionController::SignalAfterCompleteDataSync, this,
          &SessionController::SlotAfterCompleteDataSync);
  connect(this, &SessionController::SignalAfterSessionChange, this,
          &SessionController::SlotAfterSessionChange);
  connect(this, &SessionController::SignalAfterGetTeamMembers, this,
          &SessionController::SlotAfterGetTeamMembers);
  connect(this, &SessionController::SignalAfterCheckExist, this,
          &SessionController::SlotAfterCheckExist);
  connect(this, &SessionController::SignalMuteSession, this, &SessionController::SlotMuteSession);
  connect(this, &SessionController::SignalUpdateMuteList, this,
          &SessionController::SlotUpdateMuteList);
  connect(this, &SessionController::SignalUpdateBlackList, this,
          &SessionController::SlotUpdateBlackList);
}

void SessionController::RegisterImObservers() {
  SessionManager* sessions = SessionManager::GetInstance();
  sessions->RegQueryRecentSessionsCb(
      ToWeakCallback([this](int unread_count, const nim::SessionDataList& list) {
        emit SignalAfterQueryChatList(unread_count, list);
      }));
  nim::DataSync::RegCompleteCb(ToWeakCallback(
      [this](int sync_type, int, const std::string&) { OnDataSyncCompleted(sync_type); }));
  sessions->RegSessionChangedCb(
      ToWeakCallback([this](int code, const nim::SessionData& session, int unread_count) {
        // A change reported with an error code is dropped here, so the model keeps its previous
        // data for that session.
        if (code == nim::kNIMResSuccess) {
          emit SignalAfterSessionChange(session, unread_count);
        }
      }));
  // The first callback serves the mute list, the second the block list; both only forward the
  // change to their slots.
  sessions->RegSpecialRelationshipChangedCb(
      ToWeakCallback([this](const nim::MuteListInfo& info) {
        emit SignalUpdateMuteList(info.accid, info.set_mute, info.update_timetag);
      }),
      ToWeakCallback([this](const nim::BlackListInfo& info) {
        emit SignalUpdateBlackList(info.accid, info.set_black, info.update_timetag);
      }));
}

void SessionController::OnDataSyncCompleted(int sync_type) {
  // Either kind of sync can bring in messages the session list does not show yet, so each one that
  // completes leads to a new query. Other sync types are ignored.
  if (sync_type == kSyncUnreadMessages || sync_type == kSyncRoamingMessages) {
    emit SignalAfterCompleteDataSync();
  }
}

void SessionController::QueryAllRecentSessions() {
  SessionManager::GetInstance()->QueryAllRecentSessions();
}

void SessionController::LoadMoreSessions() { MessageModuler::GetInstance()->LoadMoreSessions(); }

void SessionController::OpenSession(const std::string& session_id, int type) {
  if (session_id.empty()) {
    ShowToast(u"该会话ID为空~", kSessionControllerToastSeconds);
    return;
  }
  // A session the model does not know comes back with an empty id, which is the test used below.
  const BaseSessionInfo known = MessageModuler::GetInstance()->GetSessionInfo(session_id);
  // Only an unknown team is checked first, as it may no longer exist. Known sessions and unknown
  // P2P sessions open at once.
  if (known.GetSessionId().empty() && type == kSessionTypeTeam) {
    TeamManager::GetInstance()->QueryTeamExists(session_id,
                                                ToWeakCallback([this, session_id](bool exists) {
                                                  // The answer comes through a callback, so the lambda
                                                  // keeps its own copy of the id; SlotAfterCheckExist
                                                  // then opens the team or shows a toast.
                                                  emit SignalAfterCheckExist(session_id, exists);
                                                }));
    return;
  }
  MessageModuler::GetInstance()->OpenSession(session_id, type == kSessionTypeTeam);
}

void SessionController::SelectSession(const std::string& session_id, int type) {
  if (type == 0) {
    MessageModuler::GetInstance()->SelectP2PSession(session_id);
  } else {
    MessageModuler::GetInstance()->SelectTeamSession(session_id);
  }
}

void SessionController::DeleteRecentSession(const std::string& session_id, int type) {
  SessionManager::GetInstance()->DeleteRecentSession(SessionControllerSessionKind(type), session_id,
                                                     "");
}

void SessionController::SetSessionOnTop(const std::string& session_id, int type, bool top) {
  SessionManager::GetInstance()->SetSessionTop(SessionControllerSessionKind(type), session_id, top,
                                               "");
}

// Reports the outcome through SignalMuteSession, whether the request is refused, fails or
// succeeds. Asking for mute = true gives true on success and false on an error code, since the old
// state is then still in force.
void SessionController::SetUserMute(const std::string& accid, int /*type*/, bool mute) {
  const bool sent = SessionManager::SetUserMute(
      accid, mute, ToWeakCallback([this, mute](int code, const std::string& answered, bool) {
        emit SignalMuteSession(answered, code == nim::kNIMResSuccess ? mute : !mute);
      }));
  // A refused request never answers; the state in force is still the old one.
  if (!sent) {
    emit SignalMuteSession(accid, !mute);
  }
}

void SessionController::ClearUnreadCount(int type, const std::string& session_id) {
  // ResetUnread marks the session's messages read as well.
  if (!session_id.empty()) {
    SessionManager::GetInstance()->ResetUnread(SessionControllerSessionKind(type), session_id, "");
  }
  // The local count is set without waiting for the service's answer.
  MessageModuler::GetInstance()->UpdateUnreadCount(session_id, 0);
}

void SessionController::QueryTeamInfo(const std::string& team_id) {
  TeamManager::GetInstance()->QueryTeamInfoOnline(
      team_id, ToWeakCallback([this, team_id](const nim::TeamInfo& info, bool valid) {
        // Sends the captured team_id along, so the slot knows which team was asked for even when
        // valid is false and info cannot be relied on.
        emit SignalAfterGetTeamSessionInfo(team_id, info, valid);
      }));
}

void SessionController::QueryTeamMembers(const std::string& team_id) {
  TeamManager::GetInstance()->QueryTeamMembers(
      team_id,
      ToWeakCallback([this](const std::string& tid, int count,
                            const std::vector<nim::TeamMemberProperty>& members) {
        // The members are copied from a vector into a list because the signal and its slot take
        // std::list.
        emit SignalAfterGetTeamMembers(
            tid, count, std::list<nim::TeamMemberProperty>(members.begin(), members.end()));
      }),
      "");
}

void SessionController::SlotAfterQueryChatList(int unread_count,
                                               nim::SessionDataList session_list) {
  MessageModuler::GetInstance()->OnQueryChatList(unread_count, session_list);
}

void SessionController::SlotAfterGetTeamSessionInfo(std::string team_id, nim::TeamInfo team_info,
                                                    bool valid) {
  // A valid answer updates the model and ends here; an invalid one is taken to mean that the
  // team's session should go.
  if (valid) {
    MessageModuler::GetInstance()->OnTeamInfo(team_id, team_info);
    return;
  }
  DeleteRecentSession(team_id, kSessionTypeTeam);
  // The views are told at once and do not wait for the deletion to be confirmed.
  MessageViewController::GetInstance()->NotifySessionRemoved(team_id);
}

// The new list arrives through the recent-sessions callback and ends in SlotAfterQueryChatList.
void SessionController::SlotAfterCompleteDataSync() { QueryAllRecentSessions(); }

void SessionController::SlotAfterSessionChange(nim::SessionData data, int unread_count) {
  // The model takes in the change before the on-screen check, so the reset below follows an update
  // that is already recorded.
  MessageModuler::GetInstance()->OnSessionChange(data, unread_count);
  // Messages that arrive in the chat on screen are read as they arrive, at the
  // service too, so that its count does not come back with the next change.
  if (data.unread_count > 0 && MessageModuler::GetInstance()->IsOnScreen(data.id)) {
    // Reached only with a count above 0. If the reset is reported back as a change with count 0,
    // the condition fails and no further reset is sent.
    SessionManager::GetInstance()->ResetUnread(SessionControllerSessionKind(data.type), data.id,
                                               "");
  }
}

void SessionController::SlotAfterGetTeamMembers(std::string team_id, int /*member_count*/,
                                                std::list<nim::TeamMemberProperty> members) {
  MessageModuler::GetInstance()->OnTeamMembers(team_id, members);
}

// Second half of OpenSession for a team the model did not know; the id is the one captured when
// the question was asked.
void SessionController::SlotAfterCheckExist(std::string team_id, bool exists) {
  if (exists) {
    MessageModuler::GetInstance()->OpenSession(team_id, true);
  } else {
    ShowToast(u"该群不存在或已解散", kSessionControllerToastSeconds);
  }
}

// Ends a mute request made here. Without a user cache only that update is skipped; the views still
// hear the state, so a switch moved too early can return.
void SessionController::SlotMuteSession(std::string session_id, bool mute) {
  if (UserCacheAccess* cache = UserCacheAccess::Get()) {
    cache->UpdateMuteList(session_id, mute);
  }
  MessageViewController::GetInstance()->NotifySessionMute(session_id, mute);
}

// Handles changes the service announces by itself. It updates the cache alone and, unlike
// SlotMuteSession, does not notify the views.
void SessionController::SlotUpdateMuteList(std::string session_id, bool mute,
                                           int64_t /*update_time_tag*/) {
  if (UserCacheAccess* cache = UserCacheAccess::Get()) {
    cache->UpdateMuteList(session_id, mute);
  }
}

// Works like the mute list: the cache is updated if there is one, and no view is notified from
// here.
void SessionController::SlotUpdateBlackList(std::string session_id, bool black,
                                            int64_t /*update_time_tag*/) {
  if (UserCacheAccess* cache = UserCacheAccess::Get()) {
    cache->UpdateBlackList(session_id, black);
  }
}
