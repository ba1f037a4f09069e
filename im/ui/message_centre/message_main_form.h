#pragma once

#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/records/member_info.h"
#include "foundation/scoped_removers.h"
#include "im/model/base_bubble_info.h"
#include "im/model/base_session_info.h"
#include "im/model/message_view_observers.h"
#include "im/ui/message_centre/message_centre_services.h"
#include "platform/nbase/weak_callback.h"

class AddMembersFormEx;
class BaseBubbleListForm;
class CommonBlankPage;
class MemberListForm;
class MessageMainFormUI;
class SendingForm;
class SessionListForm;

// The message centre, the main window's messages page: the recent sessions on
// the left, the chat of the selected session on the right. It keeps one bubble
// list per session for its whole life and swaps the visible one, so every
// conversation keeps its loaded history and scroll position. It holds no IM
// logic: the message-view registry and the chat controller drive it.
class MessageMainForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kFirstHistoryCount = 5;
  // A chat not on screen keeps at most this many lines; past it, it keeps its
  // newest page and reads the older messages again as history.
  static constexpr int kUnshownChatLines = 60;
  static constexpr int kKeptChatPage = 20;
  // The send-failure code of a sender who is no longer in the team.
  static constexpr int kCodeNotInTeam = 802;

  explicit MessageMainForm(QWidget* parent = nullptr,
                           MessageCentreServices services = MessageCentreServices::Program());
  ~MessageMainForm() override;

  // Registers the observers once; later calls do nothing.
  void LoadData();

  // For tests and the gallery.
  SessionListForm* GetSessionList() const { return session_list_; }
  SendingForm* GetSendingForm() const { return sending_form_; }
  BaseBubbleListForm* GetCurrentBubbleList() const { return current_list_; }
  BaseBubbleListForm* FindBubbleList(const std::string& session_id) const;
  CommonBlankPage* GetEmptyPage() const { return empty_page_; }
  AddMembersFormEx* GetAddMembersForm() const { return add_members_; }
  MemberListForm* FindMemberList(const std::string& team_id) const;
  const MessageMainFormUI& Ui() const { return *ui_; }
  bool IsEmptyStateShown() const;

public slots:
  void SlotStartCalling();
  void SlotStartAuditionCourse();
  void SlotShowTeamMembers();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void InitUi();
  void CreateEmptyPage();
  void SetFrameStyleNames();
  void ConnectButtons();
  void RegisterSessionCallbacks();
  void RegisterChatCallbacks();

  void EnsureBubbleList(const std::string& session_id, int session_type);
  void ShowSessionChat(const std::string& session_id);
  // The selected chat, on screen in the active window, has no unread messages.
  void ReadSelectedSession();
  void ShowTeamTitle(const std::string& session_id);
  void ShowPeerTitle(const std::string& session_id);
  void ShowEmptyState(bool empty);
  void ShowAddMembers(const std::string& team_id, const std::vector<std::string>& accounts);
  void FillAddMembers(const std::string& team_id, const std::vector<std::string>& candidates);
  void StartCall(bool audition);
  bool IsTeamList(const BaseBubbleListForm* list) const;

  // Session observer.
  void OnSessionList(const std::set<BaseSessionInfo>& sessions);
  void OnTeamSessionInfos(const std::map<std::string, BaseSessionInfo>& sessions);
  void OnSessionRemoved(const std::string& session_id);
  void OnSessionActivated(const std::string& session_id, int session_type);
  void OnSessionUpdated(const BaseSessionInfo& session);
  void OnSessionSelected(const std::string& session_id);
  // Chat observer.
  void OnNewBubbles(const BubbleList& bubbles);
  // True when the chat dropped older messages.
  bool KeepNewestPage(BaseBubbleListForm* list);
  // Leaving the centre, every chat keeps only its newest page.
  void TrimChats();
  void OnSendSucceeded(const std::string& session_id, const std::string& msg_id, int64_t time);
  void OnSendFailed(const std::string& session_id, const std::string& msg_id, int code);
  void OnHistoryCleared(const std::string& session_id);
  void OnHistoryLoadingStatus(const std::string& session_id, HistoryLoadingStatus status);

  void OnPeerInfo(const MemberInfo& peer);

  MessageCentreServices services_;
  std::unique_ptr<MessageMainFormUI> ui_;
  CommonBlankPage* empty_page_ = nullptr;
  // Owned: a list goes when its session is removed.
  std::map<std::string, BaseBubbleListForm*> bubble_lists_;
  std::map<std::string, MemberListForm*> member_lists_;
  // The list before any session is shown belongs to no session and stays out of the map.
  BaseBubbleListForm* current_list_ = nullptr;
  std::set<const BaseBubbleListForm*> team_lists_;
  SendingForm* sending_form_ = nullptr;
  SessionListForm* session_list_ = nullptr;
  AddMembersFormEx* add_members_ = nullptr;
  bool first_load_ = true;
  bool window_active_ = false;
  // Removed with the form, so the registry keeps no dead observers.
  ScopedRemovers registrations_;
};
