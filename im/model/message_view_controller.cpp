#include "im/model/message_view_controller.h"

#include "im/model/bundle_registration.h"

MessageViewController* MessageViewController::GetInstance() {
  static MessageViewController instance;
  return &instance;
}

ObserverRemover MessageViewController::RegisterUnreadCountObserver(
    const std::function<void(int)>& observer) {
  BundleRegistration registration;
  registration.Add(unread_count_, observer);
  return registration.Finish();
}

ObserverRemover MessageViewController::RegisterChatObserver(const ChatObserver& observer) {
  BundleRegistration registration;
  registration.Add(new_bubbles_, observer.OnNewBubbles);
  registration.Add(send_succeeded_, observer.OnSendSucceeded);
  registration.Add(send_failed_, observer.OnSendFailed);
  registration.Add(history_cleared_, observer.OnHistoryCleared);
  registration.Add(history_loading_status_, observer.OnHistoryLoadingStatus);
  return registration.Finish();
}

ObserverRemover MessageViewController::RegisterSessionObserver(const SessionObserver& observer) {
  BundleRegistration registration;
  registration.Add(session_list_, observer.OnSessionList);
  registration.Add(team_session_infos_, observer.OnTeamSessionInfos);
  registration.Add(session_removed_, observer.OnSessionRemoved);
  registration.Add(session_activated_, observer.OnSessionActivated);
  registration.Add(session_updated_, observer.OnSessionUpdated);
  registration.Add(session_selected_, observer.OnSessionSelected);
  registration.Add(session_unread_count_, observer.OnSessionUnreadCount);
  registration.Add(session_last_message_, observer.OnSessionLastMessage);
  registration.Add(session_top_, observer.OnSessionTop);
  registration.Add(session_mute_, observer.OnSessionMute);
  return registration.Finish();
}

ObserverRemover MessageViewController::RegisterMemberObserver(const MemberObserver& observer) {
  BundleRegistration registration;
  registration.Add(team_members_, observer.OnTeamMembers);
  return registration.Finish();
}

void MessageViewController::NotifyUnreadCount(int total) { unread_count_.Notify(total); }

void MessageViewController::NotifyNewBubbles(const BubbleList& bubbles) {
  new_bubbles_.Notify(bubbles);
}

void MessageViewController::NotifySendSucceeded(const std::string& talk_id,
                                                const std::string& msg_id, int64_t time) {
  send_succeeded_.Notify(talk_id, msg_id, time);
}

void MessageViewController::NotifySendFailed(const std::string& talk_id, const std::string& msg_id,
                                             int code) {
  send_failed_.Notify(talk_id, msg_id, code);
}

void MessageViewController::NotifyClearHistory(const std::string& session_id) {
  history_cleared_.Notify(session_id);
}

void MessageViewController::NotifyHistoryLoadingStatus(const std::string& session_id,
                                                       HistoryLoadingStatus status) {
  history_loading_status_.Notify(session_id, status);
}

void MessageViewController::NotifySessionList(const std::set<BaseSessionInfo>& sessions,
                                              int page_flag) {
  session_list_.Notify(sessions, page_flag);
}

void MessageViewController::NotifyTeamSessionInfos(
    const std::map<std::string, BaseSessionInfo>& sessions) {
  team_session_infos_.Notify(sessions);
}

void MessageViewController::NotifySessionRemoved(const std::string& session_id) {
  session_removed_.Notify(session_id);
}

void MessageViewController::NotifySessionActivated(const std::string& session_id, int type,
                                                   bool unused) {
  session_activated_.Notify(session_id, type, unused);
}

void MessageViewController::NotifySessionUpdated(const BaseSessionInfo& session) {
  session_updated_.Notify(session);
}

void MessageViewController::NotifySessionSelected(const std::string& session_id) {
  session_selected_.Notify(session_id);
}

void MessageViewController::NotifySessionUnreadCount(const std::string& session_id, int unread) {
  session_unread_count_.Notify(session_id, unread);
}

void MessageViewController::NotifySessionLastMessage(const std::string& session_id,
                                                     const std::u16string& summary, int64_t time) {
  session_last_message_.Notify(session_id, summary, time);
}

void MessageViewController::NotifySessionTop(const std::string& session_id, bool top) {
  session_top_.Notify(session_id, top);
}

void MessageViewController::NotifySessionMute(const std::string& session_id, bool mute) {
  session_mute_.Notify(session_id, mute);
}

void MessageViewController::NotifyTeamMembers(const std::string& team_id,
                                              const std::vector<std::string>& accounts) {
  team_members_.Notify(team_id, accounts);
}
