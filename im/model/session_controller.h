#pragma once

#include <QObject>
#include <cstdint>
#include <string>
#include <list>

#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_session_def.h"
#include "platform/nim/nim_team_def.h"

// The teacher's IM session list: turns the widgets' requests into calls on the IM
// service layer and brings its answers and events to the GUI thread, where they
// go to the message module, the user cache and the message-view registry.
class SessionController : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static SessionController* GetInstance();

  void QueryAllRecentSessions();
  void LoadMoreSessions();
  void OpenSession(const std::string& session_id, int type);
  void SelectSession(const std::string& session_id, int type);
  void DeleteRecentSession(const std::string& session_id, int type);
  void SetSessionOnTop(const std::string& session_id, int type, bool top);
  void SetUserMute(const std::string& accid, int type, bool mute);
  void ClearUnreadCount(int type, const std::string& session_id);
  void QueryTeamInfo(const std::string& team_id);
  void QueryTeamMembers(const std::string& team_id);
  // The IM SDK finished a data synchronisation of that type (any thread); after
  // unread (2) and roaming (7) messages the list is queried again.
  void OnDataSyncCompleted(int sync_type);

signals:
  void SignalAfterQueryChatList(int unread_count, nim::SessionDataList session_list);
  void SignalAfterGetTeamSessionInfo(std::string team_id, nim::TeamInfo team_info, bool valid);
  void SignalAfterCompleteDataSync();
  void SignalAfterSessionChange(nim::SessionData data, int unread_count);
  void SignalAfterGetTeamMembers(std::string team_id, int member_count,
                                 std::list<nim::TeamMemberProperty> members);
  void SignalAfterCheckExist(std::string team_id, bool exists);
  void SignalMuteSession(std::string session_id, bool mute);
  void SignalUpdateMuteList(std::string session_id, bool mute, int64_t update_time_tag);
  void SignalUpdateBlackList(std::string session_id, bool black, int64_t update_time_tag);

private slots:
  void SlotAfterQueryChatList(int unread_count, nim::SessionDataList session_list);
  void SlotAfterGetTeamSessionInfo(std::string team_id, nim::TeamInfo team_info, bool valid);
  void SlotAfterCompleteDataSync();
  void SlotAfterSessionChange(nim::SessionData data, int unread_count);
  void SlotAfterGetTeamMembers(std::string team_id, int member_count,
                               std::list<nim::TeamMemberProperty> members);
  void SlotAfterCheckExist(std::string team_id, bool exists);
  void SlotMuteSession(std::string session_id, bool mute);
  void SlotUpdateMuteList(std::string session_id, bool mute, int64_t update_time_tag);
  void SlotUpdateBlackList(std::string session_id, bool black, int64_t update_time_tag);

private:
  SessionController();
  void ConnectSignals();
  void RegisterImObservers();
};
