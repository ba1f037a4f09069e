/*
 * Connects the message centre to the running program by filling a table of callables. Many of them
 * forward to the session controller, the chat controller or the message moduler, and a few go
 * through helpers here that cope with an absent user cache or choose the list class. The
 * singletons are fetched when an entry is called and not when the table is built, so Program
 * itself touches none of them.
 */
#include "im/ui/message_centre/message_centre_services.h"

#include "foundation/freed_memory.h"
#include "im/model/chat_controller.h"
#include "im/model/message_moduler.h"
#include "im/model/session_controller.h"
#include "im/model/user_cache_access.h"
#include "im/ui/list/p2p_bubble_list_form.h"
#include "im/ui/list/team_bubble_list_form.h"
#include "shell/startup/student_hooks.h"

namespace {

// Makes the list that fits the session type. The session id is the peer's account for a one-to-one
// chat and the team id for a team chat. Another type gives null, which the caller has to check.
BaseBubbleListForm* CreateBubbleList(const std::string& session_id, int session_type, int width,
                                     int height, QWidget* parent) {
  BaseBubbleListForm* list = nullptr;
  if (session_type == kSessionTypeP2P) {
    list = new P2PBubbleListForm(session_id, width, height);
  } else if (session_type == kSessionTypeTeam) {
    list = new TeamBubbleListForm(session_id, width, height);
  }
  if (list != nullptr) {
    // The list constructors take no parent, so it is set here. With a parent, Qt deletes the list
    // along with it; with null the caller owns the list.
    list->setParent(parent);
  }
  return list;
}

// Without an installed user cache nobody answers, as the cache itself would not.
void GetUserInfo(const std::string& accid, std::function<void(const MemberInfo&)> answer) {
  if (UserCacheAccess* cache = UserCacheAccess::Get()) {
    cache->GetUserInfo(accid, answer);
  }
}

void QueryMuteAndBlackLists() {
  // Without a cache the request is dropped and not kept for later, so it has to be made again once
  // a cache is installed.
  if (UserCacheAccess* cache = UserCacheAccess::Get()) {
    cache->QueryMuteAndBlackLists();
  }
}

}  // namespace

// Returns the table by value. Its lambdas capture nothing, so a copy may be kept for any time and
// depends on no object from this call.
MessageCentreServices MessageCentreServices::Program() {
  MessageCentreServices services;
  services.query_recent_sessions = [] {
    SessionController::GetInstance()->QueryAllRecentSessions();
  };
  services.query_mute_and_black_lists = &QueryMuteAndBlackLists;
  services.open_session = [](const std::string& session_id, int type) {
    SessionController::GetInstance()->OpenSession(session_id, type);
  };
  services.select_session = [](const std::string& session_id, int type) {
    SessionController::GetInstance()->SelectSession(session_id, type);
  };
  services.query_history = [](const std::string& session_id, int type, int count) {
    ChatController::GetInstance()->QueryChatHistory(session_id, type, count);
  };
  services.query_team_info = [](const std::string& team_id) {
    SessionController::GetInstance()->QueryTeamInfo(team_id);
  };
  services.start_call = [](const std::string& accid, bool audition) {
    ChatController::GetInstance()->StartCallWithPeer(accid, audition);
  };
  services.session_info = [](const std::string& session_id) {
    return MessageModuler::GetInstance()->GetSessionInfo(session_id);
  };
  services.set_current_session = [](const std::string& session_id) {
    MessageModuler::GetInstance()->SetCurrentSessionId(session_id);
  };
  services.set_window_active = [](bool active) {
    MessageModuler::GetInstance()->SetMessageWindowActive(active);
  };
  services.set_centre_shown = [](bool shown) {
    MessageModuler::GetInstance()->SetMessageCentreShown(shown);
  };
  services.set_session_list_requested = [] {
    MessageModuler::GetInstance()->SetSessionListRequested();
  };
  services.restart_history = [](const std::string& session_id, int64_t anchor) {
    MessageModuler::GetInstance()->RestartHistory(session_id, anchor);
  };
  // A plain function fits here and in the entries that use helpers, since the signature already
  // matches and there is nothing to adapt.
  services.return_freed_memory = &ReturnFreedMemoryLater;
  services.user_info = &GetUserInfo;
  services.register_session_click = [](std::function<void(std::string)> observer) {
    // The registration's result goes back to the caller, because nothing here keeps it.
    return ChatController::GetInstance()->RegisterSessionClickObserver(observer);
  };
  services.create_bubble_list = &CreateBubbleList;
  services.list_friends = [](StudentHooks::FriendAccountsDone answer) {
    // The hook is checked before it is run. If it is not set the result is false and the answer is
    // not called; otherwise the result is what the hook returns.
    return GetStudentHooks().list_friend_accounts.IsSet() &&
           GetStudentHooks().list_friend_accounts.Run(std::move(answer));
  };
  return services;
}
