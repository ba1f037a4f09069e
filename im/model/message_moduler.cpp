#include "im/model/message_moduler.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "foundation/string_util.h"
#include "im/model/chat_bubble_external_parse.h"
#include "im/model/im_user_context.h"
#include "im/model/message_view_controller.h"
#include "im/model/session_controller.h"
#include "im/model/session_external_parse.h"
#include "ui_kit/message_facade.h"

namespace {

// The session changes the IM service reports: a removal, or an update of the
// session's last message, unread count or pin.
constexpr char kSessionCommandRemove[] = "delete";

bool IsSessionUpdate(const std::string& command) {
  return command == "message" || command == "reset_unread" || command == "top";
}
constexpr int kToastSeconds = 3;

MessageViewController* Views() { return MessageViewController::GetInstance(); }

}  // namespace

MessageModuler* MessageModuler::GetInstance() {
  static MessageModuler instance;
  return &instance;
}

MessageModuler::~MessageModuler() = default;

void MessageModuler::Reset() { *this = MessageModuler(); }

void MessageModuler::OnQueryChatList(int total_unread, const nim::SessionDataList& sessions) {
  for (const nim::SessionData& entry : sessions.sessions) {
    BaseSessionInfo record;
    SessionExternalParse().SessionFromSessionData(record, entry, all_sessions_);
    FillOwnership(record);
    all_sessions_[record.GetSessionId()] = record;
    listed_last_messages_[record.GetSessionId()] = entry;
  }
  const std::set<BaseSessionInfo> page =
      SessionExternalParse().TakeSessionPage(kSessionPageSize, all_sessions_, shown_sessions_);
  if (list_requested_) {
    for (const BaseSessionInfo& record : page) {
      shown_sessions_[record.GetSessionId()] = record;
    }
  }
  Views()->NotifySessionList(page, 0);
  total_unread_ = total_unread;
  Views()->NotifyUnreadCount(total_unread_);
}

void MessageModuler::LoadMoreSessions() {
  const std::set<BaseSessionInfo> page =
      SessionExternalParse().TakeSessionPage(kSessionPageSize, all_sessions_, shown_sessions_);
  for (const BaseSessionInfo& record : page) {
    shown_sessions_[record.GetSessionId()] = record;
  }
  Views()->NotifySessionList(page, 1);
}

void MessageModuler::OnSessionChange(const nim::SessionData& session, int total_unread) {
  if (IsSessionUpdate(session.command)) {
    BaseSessionInfo fresh;
    SessionExternalParse().SessionFromSessionData(fresh, session, all_sessions_);
    const std::string id = fresh.GetSessionId();
    if (IsOnScreen(id)) {
      total_unread = std::max(0, total_unread - fresh.unread_count);
      fresh.unread_count = 0;
    }
    const auto held = all_sessions_.find(id);
    if (held == all_sessions_.end()) {
      all_sessions_[id] = fresh;
    } else {
      // The held record keeps who the session is; the rest comes from the service.
      BaseSessionInfo& record = held->second;
      record.last_message_time = fresh.last_message_time;
      record.unread_count = fresh.unread_count;
      record.last_message_summary = fresh.last_message_summary;
      record.pinned = fresh.pinned;
      record.member_count = fresh.member_count;
    }
    Views()->NotifySessionUnreadCount(id, fresh.unread_count);
    Views()->NotifySessionTop(id, fresh.pinned);
    UpdateOldestTime(id, session.msg_time);
    listed_last_messages_[id] = session;
  } else if (session.command == kSessionCommandRemove) {
    all_sessions_.erase(session.id);
    shown_sessions_.erase(session.id);
    oldest_times_.erase(session.id);
    listed_last_messages_.erase(session.id);
    Views()->NotifySessionRemoved(session.id);
  }
  total_unread_ = total_unread;
  Views()->NotifyUnreadCount(total_unread_);
}

void MessageModuler::SelectP2PSession(const std::string& session_id) {
  SelectSession(session_id, kSessionTypeP2P);
}

void MessageModuler::SelectTeamSession(const std::string& session_id) {
  SelectSession(session_id, kSessionTypeTeam);
}

void MessageModuler::SelectSession(const std::string& session_id, int type) {
  if (session_id.empty()) {
    return;
  }
  // A session the service listed, on a page not shown yet, keeps what it listed: its
  // unread messages, last message and time.
  const auto held = all_sessions_.find(session_id);
  BaseSessionInfo record;
  if (held != all_sessions_.end()) {
    record = held->second;
  } else {
    record.session_id = session_id;
    record.session_type = type;
    FillOwnership(record);
  }
  Views()->NotifySessionUpdated(record);
  all_sessions_[session_id] = record;
  shown_sessions_[session_id] = record;
}

void MessageModuler::OpenSession(const std::string& session_id, bool team) {
  if (!list_requested_) {
    return;
  }
  if (shown_sessions_.count(session_id) == 0) {
    SelectSession(session_id, team ? kSessionTypeTeam : kSessionTypeP2P);
  }
  Views()->NotifySessionSelected(session_id);
}

void MessageModuler::OnReceiveMessage(const std::string& session_id,
                                      const nim::IMMessage& message) {
  BaseSessionInfo record;
  SessionExternalParse().SessionFromMessage(record, message);
  if (shown_sessions_.count(session_id) == 0) {
    if (!list_requested_) {
      // Known from here on, so that its unread messages count before the first load.
      all_sessions_.emplace(session_id, record);
      return;
    }
    SelectSession(record.session_id, record.session_type);
  }
  Views()->NotifySessionActivated(session_id, record.session_type, false);
}

void MessageModuler::UpdateUnreadCount(const std::string& session_id, int mode) {
  const auto held = all_sessions_.find(session_id);
  if (held == all_sessions_.end() || mode < 0) {
    return;
  }
  BaseSessionInfo& record = held->second;
  if (mode == 0) {
    record.unread_count = 0;
  } else if (IsOnScreen(session_id)) {
    return;
  } else {
    ++record.unread_count;
    ++total_unread_;
  }
  Views()->NotifySessionUnreadCount(session_id, record.unread_count);
  Views()->NotifyUnreadCount(total_unread_);
}

BaseSessionInfo MessageModuler::GetSessionInfo(const std::string& session_id) const {
  const auto held = all_sessions_.find(session_id);
  return held == all_sessions_.end() ? BaseSessionInfo() : held->second;
}

void MessageModuler::SetCurrentSessionId(const std::string& session_id) {
  current_session_id_ = session_id;
}

void MessageModuler::SetMessageWindowActive(bool active) { window_active_ = active; }

void MessageModuler::SetMessageCentreShown(bool shown) {
  centre_shown_ = shown;
  if (!IsHolding() && !held_.empty()) {
    NotifyBubbles(std::string(), BubbleList());
  }
}

bool MessageModuler::IsOnScreen(const std::string& session_id) const {
  return window_active_ && !session_id.empty() && session_id == current_session_id_;
}

// The first load comes with the centre's first showing.
void MessageModuler::SetSessionListRequested() {
  list_requested_ = true;
  centre_shown_ = true;
}

void MessageModuler::OnTeamInfo(const std::string& team_id, const nim::TeamInfo& team) {
  if (!team.IsValid()) {
    ShowToast(u"您已退出该群或该群已解散", kToastSeconds);
    SessionController::GetInstance()->DeleteRecentSession(team_id, kSessionTypeTeam);
    return;
  }
  BaseSessionInfo record = GetSessionInfo(team_id);
  record.session_id = team.GetTeamID();
  record.member_count = static_cast<int32_t>(team.GetInt64("member_count"));
  record.name = UTF8ToUTF16(team.GetName());
  record.session_type = kSessionTypeTeam;
  if (team.GetString("creator") == ImUserContext::GetInstance()->GetAccid()) {
    owned_teams_.insert(record.GetSessionId());
  } else {
    owned_teams_.erase(record.GetSessionId());
  }
  FillOwnership(record);
  all_sessions_[record.GetSessionId()] = record;
  Views()->NotifyTeamSessionInfos({{record.GetSessionId(), record}});
}

void MessageModuler::FillOwnership(BaseSessionInfo& record) const {
  record.SetCreatedByMe(record.session_type == kSessionTypeTeam &&
                        owned_teams_.count(record.GetSessionId()) > 0);
}

void MessageModuler::OnTeamMembers(const std::string& team_id,
                                   const std::list<nim::TeamMemberProperty>& members) {
  std::vector<std::string> accounts;
  for (const nim::TeamMemberProperty& member : members) {
    accounts.push_back(member.account);
  }
  Views()->NotifyTeamMembers(team_id, accounts);
}

void MessageModuler::OnChatHistory(const std::string& session_id, int type,
                                   const nim::QueryMsglogResult& result) {
  BubbleList bubbles;
  for (const nim::IMMessage& message : result.msglogs) {
    BaseBubbleInfo* bubble = ChatBubbleExternalParse().MessageToBubble(
        message, type == 0 ? kSessionTypeP2P : kSessionTypeTeam);
    if (bubble != nullptr) {
      bubbles.push_back(bubble);
      AddBubble(bubble);
    }
  }
  NotifyBubbles(session_id, bubbles);
}

void MessageModuler::AddBubble(BaseBubbleInfo* bubble) {
  StoreBubble(bubble);
  UpdateOldestTime(bubble->GetSessionId(), bubble->GetMessageTime());
}

void MessageModuler::StoreBubble(BaseBubbleInfo* bubble) {
  std::unique_ptr<BaseBubbleInfo>& slot = bubbles_[bubble->GetSessionId()][bubble->GetMessageId()];
  if (slot.get() == bubble) {
    return;
  }
  // A record waiting for the first load must not outlive its replacement.
  if (slot) {
    Unhold(slot.get());
  }
  slot.reset(bubble);
}

void MessageModuler::NotifyBubbles(const std::string& /*session_id*/, BubbleList bubbles) {
  if (IsHolding()) {
    for (BaseBubbleInfo* bubble : bubbles) {
      Hold(bubble);
    }
    return;
  }
  bubbles.splice(bubbles.end(), TakeHeld());
  Views()->NotifyNewBubbles(bubbles);
  ReleaseDelivered(bubbles);
}

void MessageModuler::Hold(BaseBubbleInfo* bubble) {
  std::deque<HeldRecord>& held = held_[bubble->GetSessionId()];
  for (const HeldRecord& entry : held) {
    if (entry.record == bubble) {
      return;
    }
  }
  // In time order: a late history page must not push out the newest messages.
  const int64_t time = bubble->GetMessageTime();
  auto place = held.end();
  while (place != held.begin() && std::prev(place)->record->GetMessageTime() > time) {
    --place;
  }
  held.insert(place, {next_held_serial_++, bubble});
  if (held.size() > kHeldPageSize) {
    DropOldestHeld(bubble->GetSessionId());
  }
}

void MessageModuler::DropOldestHeld(const std::string& session_id) {
  std::deque<HeldRecord>& held = held_[session_id];
  BaseBubbleInfo* oldest = held.front().record;
  held.pop_front();
  // History asks for what is older than the anchor: past the dropped message, even
  // when held ones share its millisecond (the views skip a message they show).
  int64_t& anchor = oldest_times_[session_id];
  anchor = std::max(anchor, oldest->GetMessageTime() + 1);
  if (list_requested_) {
    broken_chats_.insert(session_id);
  }
  FreeBubble(oldest);
}

void MessageModuler::Unhold(const BaseBubbleInfo* bubble) {
  const auto session = held_.find(bubble->GetSessionId());
  if (session == held_.end()) {
    return;
  }
  std::deque<HeldRecord>& held = session->second;
  held.erase(std::remove_if(held.begin(), held.end(),
                            [bubble](const HeldRecord& entry) { return entry.record == bubble; }),
             held.end());
  if (held.empty()) {
    held_.erase(session);
  }
}

BubbleList MessageModuler::TakeHeld() {
  // What the chat showed before ends where its dropped messages began: it starts
  // again with the held page, and its older messages come back as history.
  for (const std::string& session_id : broken_chats_) {
    Views()->NotifyClearHistory(session_id);
    Views()->NotifyHistoryLoadingStatus(session_id, kHistoryLoaded);
  }
  broken_chats_.clear();
  std::vector<HeldRecord> all;
  for (const auto& session : held_) {
    all.insert(all.end(), session.second.begin(), session.second.end());
  }
  held_.clear();
  std::sort(all.begin(), all.end(),
            [](const HeldRecord& a, const HeldRecord& b) { return a.serial < b.serial; });
  BubbleList bubbles;
  for (const HeldRecord& entry : all) {
    bubbles.push_back(entry.record);
  }
  return bubbles;
}

void MessageModuler::ReleaseDelivered(const BubbleList& bubbles) {
  std::unordered_set<const BaseBubbleInfo*> seen;
  for (const BaseBubbleInfo* bubble : bubbles) {
    // The teacher's own sends of this run wait for their results.
    if (seen.insert(bubble).second && !(bubble->GetDirection() == kBubbleOwn && bubble->IsLive())) {
      FreeBubble(bubble);
    }
  }
}

void MessageModuler::FreeBubble(const BaseBubbleInfo* bubble) {
  const auto session = bubbles_.find(bubble->GetSessionId());
  if (session == bubbles_.end()) {
    return;
  }
  const auto slot = session->second.find(bubble->GetMessageId());
  // Only a record the module took; one it was merely shown stays its giver's.
  if (slot == session->second.end() || slot->second.get() != bubble) {
    return;
  }
  session->second.erase(slot);
  if (session->second.empty()) {
    bubbles_.erase(session);
  }
}

bool MessageModuler::ShowListedLastMessage(const std::string& session_id, int type) {
  const auto listed = listed_last_messages_.find(session_id);
  if (listed == listed_last_messages_.end() || listed->second.msg_client_id.empty()) {
    return false;
  }
  const nim::SessionData& last = listed->second;
  const std::string own = ImUserContext::GetInstance()->GetAccid();
  nim::IMMessage message;
  message.talk_id = session_id;
  message.to_type = last.type;
  message.from_id = last.msg_from_account;
  // A peer's message was sent to the teacher; the rest to the session itself.
  message.to_accid = last.type == 0 && last.msg_from_account != own ? own : session_id;
  message.client_msg_id = last.msg_client_id;
  message.msg_id_server = last.msg_server_id;
  message.msg_type = last.msg_type;
  message.msg_body = last.msg_body;
  message.msg_attach = last.msg_attach;
  message.time = last.msg_time;
  nim::QueryMsglogResult result;
  result.msglogs.push_back(message);
  OnChatHistory(session_id, type, result);
  return true;
}

BaseBubbleInfo* MessageModuler::FindBubble(const std::string& msg_id,
                                           const std::string& session_id) const {
  const auto session = bubbles_.find(session_id);
  if (session == bubbles_.end()) {
    return nullptr;
  }
  const auto bubble = session->second.find(msg_id);
  return bubble == session->second.end() ? nullptr : bubble->second.get();
}

int64_t MessageModuler::GetOldestTime(const std::string& session_id) const {
  const auto held = oldest_times_.find(session_id);
  return held == oldest_times_.end() ? 0 : held->second;
}

void MessageModuler::RestartHistory(const std::string& session_id, int64_t anchor) {
  oldest_times_[session_id] = anchor;
}

void MessageModuler::OnSendMessageSuccess(const std::string& msg_id, const std::string& session_id,
                                          int64_t time) {
  BaseBubbleInfo* bubble = FindBubble(msg_id, session_id);
  if (bubble != nullptr) {
    bubble->SetMessageTime(time);
    // A record still held for the centre shows its result when it gets there.
    bubble->SetSendState(kBubbleSent);
  }
}

void MessageModuler::UpdateOldestTime(const std::string& session_id, int64_t time) {
  const auto held = oldest_times_.find(session_id);
  if (held == oldest_times_.end() || time < held->second) {
    oldest_times_[session_id] = time;
  }
}
