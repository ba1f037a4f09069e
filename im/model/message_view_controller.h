/*
 * Carries changes in the IM model to the views through typed callback lists. A view registers one
 * function or a bundle from message_view_observers.h and is handed an ObserverRemover. Model code
 * such as SessionController then calls the Notify method of the event, whose arguments match the
 * callback type of that event's list. The data members are observer lists and nothing else, so the
 * values passed to a Notify method are not stored in a field of this class.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/observer_list.h"
#include "im/model/message_view_observers.h"

// The one place through which the IM model tells the IM views what changed.
// Each bundle member lives in the list of its own notification, so a bundle
// without that member is never visited; registration and removal are safe from
// inside a notification.
class MessageViewController {
public:
  // The constructor is private, so views and model code meet on the object returned here; a view
  // registered on it hears what SessionController reports through it.
  static MessageViewController* GetInstance();

  ObserverRemover RegisterUnreadCountObserver(const std::function<void(int)>& observer);
  ObserverRemover RegisterChatObserver(const ChatObserver& observer);
  ObserverRemover RegisterSessionObserver(const SessionObserver& observer);
  ObserverRemover RegisterMemberObserver(const MemberObserver& observer);

  void NotifyUnreadCount(int total);
  // The callback takes its BubbleList by value while this method takes a reference, so an observer
  // that is called works on its own copy.
  void NotifyNewBubbles(const BubbleList& bubbles);
  void NotifySendSucceeded(const std::string& talk_id, const std::string& msg_id, int64_t time);
  void NotifySendFailed(const std::string& talk_id, const std::string& msg_id, int code);
  void NotifyClearHistory(const std::string& session_id);
  void NotifyHistoryLoadingStatus(const std::string& session_id, HistoryLoadingStatus status);
  void NotifySessionList(const std::set<BaseSessionInfo>& sessions, int page_flag);
  void NotifyTeamSessionInfos(const std::map<std::string, BaseSessionInfo>& sessions);
  // SessionController calls this when a team lookup comes back invalid, right after it asks the
  // service to delete the recent session.
  void NotifySessionRemoved(const std::string& session_id);
  void NotifySessionActivated(const std::string& session_id, int type, bool unused);
  void NotifySessionUpdated(const BaseSessionInfo& session);
  void NotifySessionSelected(const std::string& session_id);
  void NotifySessionUnreadCount(const std::string& session_id, int unread);
  void NotifySessionLastMessage(const std::string& session_id, const std::u16string& summary,
                                int64_t time);
  void NotifySessionTop(const std::string& session_id, bool top);
  // The flag is the state in force, not the one asked for. When a request to mute fails,
  // SessionController passes false here, so a view can put its switch back.
  void NotifySessionMute(const std::string& session_id, bool mute);
  void NotifyTeamMembers(const std::string& team_id, const std::vector<std::string>& accounts);

private:
  MessageViewController() = default;

  ObserverList<std::function<void(int)>> unread_count_;

  // The list types are taken from the bundle members with decltype, so a changed signature in an
  // observer struct changes the list as well, and the matching Notify method must follow it.
  ObserverList<decltype(ChatObserver::OnNewBubbles)> new_bubbles_;
  ObserverList<decltype(ChatObserver::OnSendSucceeded)> send_succeeded_;
  ObserverList<decltype(ChatObserver::OnSendFailed)> send_failed_;
  ObserverList<decltype(ChatObserver::OnHistoryCleared)> history_cleared_;
  ObserverList<decltype(ChatObserver::OnHistoryLoadingStatus)> history_loading_status_;

  ObserverList<decltype(SessionObserver::OnSessionList)> session_list_;
  ObserverList<decltype(SessionObserver::OnTeamSessionInfos)> team_session_infos_;
  ObserverList<decltype(SessionObserver::OnSessionRemoved)> session_removed_;
  ObserverList<decltype(SessionObserver::OnSessionActivated)> session_activated_;
  ObserverList<decltype(SessionObserver::OnSessionUpdated)> session_updated_;
  ObserverList<decltype(SessionObserver::OnSessionSelected)> session_selected_;
  ObserverList<decltype(SessionObserver::OnSessionUnreadCount)> session_unread_count_;
  ObserverList<decltype(SessionObserver::OnSessionLastMessage)> session_last_message_;
  ObserverList<decltype(SessionObserver::OnSessionTop)> session_top_;
  ObserverList<decltype(SessionObserver::OnSessionMute)> session_mute_;

  ObserverList<decltype(MemberObserver::OnTeamMembers)> team_members_;
};
