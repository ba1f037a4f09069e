#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "im/model/base_bubble_info.h"
#include "im/model/base_session_info.h"
#include "im/model/message_view_observers.h"
#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_msg_def.h"
#include "platform/nim/nim_session_def.h"
#include "platform/nim/nim_team_def.h"

// The IM model of the message centre: session records, unread counts, the bubble
// records it owns and the oldest time per session, the anchor of the next history
// page. Until the message centre's first load, and while it is not shown, it holds
// the newest page of records of each session for it; older ones are dropped and
// read again from the message log. A delivered record is freed once the views have
// copied it, except the teacher's own sends of this run, which wait for their
// results. GUI thread only; it tells the views through the message-view registry.
class MessageModuler : public nbase::SupportWeakCallback {
public:
  static constexpr int kSessionPageSize = 10;
  // A page of a chat's history.
  static constexpr size_t kHeldPageSize = 20;

  static MessageModuler* GetInstance();
  // The program uses the one instance; tests make their own.
  MessageModuler() = default;
  ~MessageModuler() override;
  MessageModuler& operator=(MessageModuler&&) = default;

  // Back to the state of a fresh start: no sessions, bubbles or counts.
  void Reset();

  // Sessions.
  void OnQueryChatList(int total_unread, const nim::SessionDataList& sessions);
  void LoadMoreSessions();
  // An update of the chat on screen keeps it read: its unread count stays 0.
  void OnSessionChange(const nim::SessionData& session, int total_unread);
  void SelectP2PSession(const std::string& session_id);
  void SelectTeamSession(const std::string& session_id);
  void OpenSession(const std::string& session_id, bool team);
  void OnReceiveMessage(const std::string& session_id, const nim::IMMessage& message);
  // mode 0 clears the session's count, a positive mode adds one.
  void UpdateUnreadCount(const std::string& session_id, int mode);
  BaseSessionInfo GetSessionInfo(const std::string& session_id) const;
  void SetCurrentSessionId(const std::string& session_id);
  void SetMessageWindowActive(bool active);
  // Shown again, the centre gets what was held for it at once.
  void SetMessageCentreShown(bool shown);
  // The session's chat is the one shown in the active message window.
  bool IsOnScreen(const std::string& session_id) const;
  void SetSessionListRequested();

  // Teams.
  void OnTeamInfo(const std::string& team_id, const nim::TeamInfo& team);
  void OnTeamMembers(const std::string& team_id, const std::list<nim::TeamMemberProperty>& members);

  // Bubbles. The module takes ownership of every record it is given.
  void OnChatHistory(const std::string& session_id, int type, const nim::QueryMsglogResult& result);
  void AddBubble(BaseBubbleInfo* bubble);
  void StoreBubble(BaseBubbleInfo* bubble);
  void NotifyBubbles(const std::string& session_id, BubbleList bubbles);
  BaseBubbleInfo* FindBubble(const std::string& msg_id, const std::string& session_id) const;
  int64_t GetOldestTime(const std::string& session_id) const;
  // The session's chat dropped what it showed older than the anchor: its next
  // history page starts there.
  void RestartHistory(const std::string& session_id, int64_t anchor);
  void OnSendMessageSuccess(const std::string& msg_id, const std::string& session_id, int64_t time);
  // Shows the last message the service listed for a session whose message log holds
  // none, so that its chat shows what its row does; false when there is none.
  bool ShowListedLastMessage(const std::string& session_id, int type);

private:
  struct HeldRecord {
    uint64_t serial;
    BaseBubbleInfo* record;
  };

  void SelectSession(const std::string& session_id, int type);
  // Records made anew from the session list keep what the team's information said
  // of its owner: the list itself does not tell.
  void FillOwnership(BaseSessionInfo& record) const;
  void UpdateOldestTime(const std::string& session_id, int64_t time);
  bool IsHolding() const { return !list_requested_ || !centre_shown_; }
  void Hold(BaseBubbleInfo* bubble);
  // Drops the session's oldest held record; its history starts above it.
  void DropOldestHeld(const std::string& session_id);
  void Unhold(const BaseBubbleInfo* bubble);
  // Every held record, in the order they came; the chats that lost some of theirs
  // start again.
  BubbleList TakeHeld();
  // Frees the delivered records the views have copied by now.
  void ReleaseDelivered(const BubbleList& bubbles);
  void FreeBubble(const BaseBubbleInfo* bubble);

  std::map<std::string, BaseSessionInfo> shown_sessions_;
  std::map<std::string, BaseSessionInfo> all_sessions_;
  std::string current_session_id_;
  int total_unread_ = 0;
  bool window_active_ = false;
  // Per session, the records by message client id.
  std::map<std::string, std::map<std::string, std::unique_ptr<BaseBubbleInfo>>> bubbles_;
  // Per session, oldest first, the records waiting for the centre.
  std::map<std::string, std::deque<HeldRecord>> held_;
  uint64_t next_held_serial_ = 0;
  // Sessions whose shown chat lost held records: the views start them again.
  std::set<std::string> broken_chats_;
  bool centre_shown_ = false;
  // Per session, the last message the service listed.
  std::map<std::string, nim::SessionData> listed_last_messages_;
  std::map<std::string, int64_t> oldest_times_;
  // Teams whose information named the signed-in account as their owner.
  std::set<std::string> owned_teams_;
  bool list_requested_ = false;
};
