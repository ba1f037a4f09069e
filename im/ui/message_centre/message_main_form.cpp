/*
 * Fills a two-page stack with a session list, a chat pane and an empty notice, and steers them by
 * observer callbacks. LoadData registers the observers and then sends the first requests; from
 * there the On... handlers keep the rows and a map of bubble lists by session id in step.
 * ShowSessionChat puts one list at a time into the layout and makes it current_list_, which the
 * title, the calls and the member window refer to and which may be null. Requests to the
 * controllers go out through services_. Showing, hiding and activating the window decide when the
 * selected chat counts as read and when chats are trimmed.
 */
#include "im/ui/message_centre/message_main_form.h"

#include <algorithm>
#include <optional>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "im/model/im_user_context.h"
#include "im/model/message_view_controller.h"
#include "im/ui/input/sending_form.h"
#include "im/ui/list/base_bubble_list_form.h"
#include "im/ui/message_centre/message_main_form_ui.h"
#include "im/ui/session/session_item_form.h"
#include "im/ui/session/session_list_form.h"
#include "im/ui/team/add_members_form_ex.h"
#include "im/ui/team/member_list_form.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr int kSessionListWidth = 280;
constexpr int kSendingFormHeight = 156;
constexpr int kMessageMainFormTitleHeight = 41;
constexpr int kTeacherListWidth = 500;
constexpr int kStudentListWidth = 505;
constexpr int kMemberListRightGap = 27;
constexpr int kMemberListTop = 40;
constexpr double kMainShadowAlpha = 0.5;

// Send results as the lists take them.
constexpr int kListResultSent = 0;
constexpr int kListResultFailed = 1;
constexpr int kListResultNotInTeam = 2;

// The role is asked only once there is an accid. With an empty one the text ends after its first
// line.
std::u16string EmptyPageText(const ImUserContext& user) {
  std::u16string text = u"您暂时没有任何新消息\n";
  if (user.GetAccid().empty()) {
    return text;
  }
  if (user.IsTeacher()) {
    return text + u"进入\"抢单\"页面，可以抢到全国各地的学员";
  }
  return text + u"进入\"找老师\"页面，发布辅导需求，3分钟就可以免费找到喜欢的老师啦";
}

void SetUpTitleButton(QPushButton* button, const char* name, int width, int height) {
  button->setFixedSize(width, height);
  button->setCursor(Qt::PointingHandCursor);
  SetObjectNameAndRefresh(button, name);
}

}  // namespace

// SetupUi comes first, because InitUi, SetFrameStyleNames and ConnectButtons use the widgets it
// makes. The services are moved in before that, as InitUi already calls create_bubble_list. The
// observers wait for LoadData.
MessageMainForm::MessageMainForm(QWidget* parent, MessageCentreServices services)
    : QWidget(parent), services_(std::move(services)), ui_(std::make_unique<MessageMainFormUI>()) {
  ui_->SetupUi(this);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  InitUi();
  SetFrameStyleNames();
  ConnectButtons();
  // One window serves every team: FillAddMembers clears it and gives it the team's id each time.
  add_members_ = new AddMembersFormEx(this);
  add_members_->hide();
}

// Defined here, where MessageMainFormUI is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
MessageMainForm::~MessageMainForm() = default;

void MessageMainForm::InitUi() {
  setObjectName("wid_3");
  CreateEmptyPage();
  // ShowEmptyState switches by comparing the current page, so the stack has to start on one of its
  // two pages.
  ui_->stackedWidget->setCurrentWidget(ui_->page);
  ui_->fr_session_list->setFixedWidth(kSessionListWidth);
  ui_->fr_sending_form->setFixedHeight(kSendingFormHeight);
  // The role is read once, as the form is built; the width of the chat column does not follow a
  // later change.
  const bool teacher = ImUserContext::GetInstance()->IsTeacher();
  ui_->fr_bubble_list->setFixedWidth(teacher ? kTeacherListWidth : kStudentListWidth);
  // The width was fixed just above, so width() already gives 500 for a teacher or 505 otherwise.
  // This first list takes index 0 of the box, where ShowSessionChat finds and hides it.
  current_list_ = services_.create_bubble_list("", kSessionTypeP2P, ui_->fr_bubble_list->width(),
                                               ui_->fr_bubble_list->height(), ui_->fr_bubble_list);
  ui_->bubble_list_box->addWidget(current_list_);
  sending_form_ = new SendingForm(this);
  ui_->sending_box_layout->addWidget(sending_form_);
  session_list_ = new SessionListForm(this);
  ui_->session_list_layout->addWidget(session_list_);
  SetUpTitleButton(ui_->btn_start_first_course, "btn_message_start_first_course", 90, 24);
  SetUpTitleButton(ui_->btn_team_member, "btn_message_team_member", 70, 20);
  SetUpTitleButton(ui_->btn_start_teaching, "btn_message_start_teaching", 100, 24);
  // All three stay hidden until a chat opens; ShowTeamTitle and ShowPeerTitle then choose which
  // ones to show.
  ui_->btn_start_first_course->hide();
  ui_->btn_start_teaching->hide();
  ui_->btn_team_member->hide();
  ui_->fr_chat_form_title->setFixedHeight(kMessageMainFormTitleHeight);
  ApplyShadowEffect(GetBlueShadowEffectSmall(kMainShadowAlpha), ui_->fr_chat_form);
  ApplyShadowEffect(GetBlueShadowEffectSmall(kMainShadowAlpha), ui_->fr_session_list);
  // The form filters its own events. This comes after session_list_ is made, because a show or
  // activate event leads to ReadSelectedSession, which may use it.
  installEventFilter(this);
  ui_->lb_peer_name->setMinimumWidth(150);
}

// The text is settled here from the user as known at construction. The notice starts hidden and is
// shown together with its page by ShowEmptyState.
void MessageMainForm::CreateEmptyPage() {
  empty_page_ = new CommonBlankPage(EmptyPageText(*ImUserContext::GetInstance()), u"", ui_->page_2);
  empty_page_->setFixedSize(780, 526);
  empty_page_->hide();
  ui_->empty_layout->addWidget(empty_page_);
}

void MessageMainForm::SetFrameStyleNames() {
  SetObjectNameAndRefresh(ui_->fr_chat_form, "fr_21");
  SetObjectNameAndRefresh(ui_->fr_chat_form_title, "fr_15");
  SetObjectNameAndRefresh(ui_->fr_sending_form, "fr_16");
  SetObjectNameAndRefresh(ui_->fr_session_list, "fr_1");
}

void MessageMainForm::ConnectButtons() {
  connect(ui_->btn_start_teaching, &QPushButton::clicked, this, &MessageMainForm::SlotStartCalling);
  connect(ui_->btn_team_member, &QPushButton::clicked, this, &MessageMainForm::SlotShowTeamMembers);
  connect(ui_->btn_start_first_course, &QPushButton::clicked, this,
          &MessageMainForm::SlotStartAuditionCourse);
}

void MessageMainForm::LoadData() {
  if (!first_load_) {
    return;
  }
  // Both sets of observers are in place before the requests go out, so an answer that comes at
  // once is not lost.
  RegisterSessionCallbacks();
  RegisterChatCallbacks();
  services_.set_session_list_requested();
  services_.query_recent_sessions();
  services_.query_mute_and_black_lists();
  first_load_ = false;
}

// ToWeakCallback ties each lambda to the life of the form: a callback that fires after the form is
// gone does not touch the captured pointer.
void MessageMainForm::RegisterSessionCallbacks() {
  SessionObserver observer;
  observer.OnSessionList =
      ToWeakCallback([this](std::set<BaseSessionInfo> sessions, int) { OnSessionList(sessions); });
  observer.OnTeamSessionInfos = ToWeakCallback(
      [this](std::map<std::string, BaseSessionInfo> sessions) { OnTeamSessionInfos(sessions); });
  observer.OnSessionRemoved =
      ToWeakCallback([this](std::string session_id) { OnSessionRemoved(session_id); });
  observer.OnSessionActivated = ToWeakCallback(
      [this](std::string session_id, int type, bool) { OnSessionActivated(session_id, type); });
  observer.OnSessionUpdated =
      ToWeakCallback([this](BaseSessionInfo session) { OnSessionUpdated(session); });
  observer.OnSessionSelected =
      ToWeakCallback([this](std::string session_id) { OnSessionSelected(session_id); });
  registrations_ += (MessageViewController::GetInstance()->RegisterSessionObserver(observer));
}

void MessageMainForm::RegisterChatCallbacks() {
  ChatObserver observer;
  observer.OnNewBubbles = ToWeakCallback([this](BubbleList bubbles) { OnNewBubbles(bubbles); });
  observer.OnSendSucceeded =
      ToWeakCallback([this](std::string session_id, std::string msg_id, int64_t time) {
        OnSendSucceeded(session_id, msg_id, time);
      });
  observer.OnSendFailed =
      ToWeakCallback([this](std::string session_id, std::string msg_id, int code) {
        OnSendFailed(session_id, msg_id, code);
      });
  observer.OnHistoryCleared =
      ToWeakCallback([this](std::string session_id) { OnHistoryCleared(session_id); });
  observer.OnHistoryLoadingStatus =
      ToWeakCallback([this](std::string session_id, HistoryLoadingStatus status) {
        OnHistoryLoadingStatus(session_id, status);
      });
  registrations_ += (MessageViewController::GetInstance()->RegisterChatObserver(observer));
  // A click goes straight to ShowSessionChat, which swaps the chat only. Marking the row and
  // clearing its badge is done in OnSessionSelected.
  registrations_ += (services_.register_session_click(
      ToWeakCallback([this](std::string session_id) { ShowSessionChat(session_id); })));
}

// Null when the session has no list. The list InitUi makes is not in the map, so it is not found
// here.
BaseBubbleListForm* MessageMainForm::FindBubbleList(const std::string& session_id) const {
  auto found = bubble_lists_.find(session_id);
  return found == bubble_lists_.end() ? nullptr : found->second;
}

// Null until SlotShowTeamMembers has made the window for this team.
MemberListForm* MessageMainForm::FindMemberList(const std::string& team_id) const {
  auto found = member_lists_.find(team_id);
  return found == member_lists_.end() ? nullptr : found->second;
}

bool MessageMainForm::IsEmptyStateShown() const {
  return ui_->stackedWidget->currentWidget() == ui_->page_2;
}

// Looks up the address only. Whether a list is a team's was settled in EnsureBubbleList when it
// was made.
bool MessageMainForm::IsTeamList(const BaseBubbleListForm* list) const {
  return team_lists_.count(list) != 0;
}

void MessageMainForm::EnsureBubbleList(const std::string& session_id, int session_type) {
  // A list that exists is kept as it is, with its messages, even if session_type differs this
  // time.
  if (bubble_lists_.count(session_id) != 0) {
    return;
  }
  BaseBubbleListForm* list =
      services_.create_bubble_list(session_id, session_type, ui_->fr_bubble_list->width(),
                                   ui_->fr_bubble_list->height(), ui_->fr_bubble_list);
  // Other session types have no list. Leaving them out of the map keeps null entries away from
  // TrimChats, which uses each entry unchecked.
  if (list == nullptr) {
    return;
  }
  // The list is already a child of fr_bubble_list but not in its layout, so it stays hidden until
  // ShowSessionChat places it.
  list->hide();
  bubble_lists_[session_id] = list;
  if (session_type == kSessionTypeTeam) {
    team_lists_.insert(list);
  }
}

// Swaps the list in the box, then brings the title, the sending form and the controller to the
// same session. Nothing happens when the session is already shown or has no list. The list swapped
// out is only hidden and keeps its messages.
void MessageMainForm::ShowSessionChat(const std::string& session_id) {
  if (current_list_ != nullptr && current_list_->GetSessionId() == session_id) {
    return;
  }
  BaseBubbleListForm* list = FindBubbleList(session_id);
  if (list == nullptr) {
    return;
  }
  // takeAt gives up the layout item but leaves the widget a visible child of the frame, hence the
  // hide; the item itself is now ours to delete. The box can be empty here, since deleting a shown
  // list also removes its item.
  if (QLayoutItem* item = ui_->bubble_list_box->takeAt(0)) {
    if (item->widget() != nullptr) {
      item->widget()->hide();
    }
    delete item;
  }
  current_list_ = list;
  ui_->bubble_list_box->addWidget(list);
  list->show();
  const bool team = IsTeamList(list);
  if (team) {
    ShowTeamTitle(session_id);
  } else {
    ShowPeerTitle(session_id);
  }
  sending_form_->SetSessionInfo(session_id, team ? kSessionTypeTeam : kSessionTypeP2P);
  services_.set_current_session(session_id);
}

void MessageMainForm::ShowTeamTitle(const std::string& session_id) {
  ui_->btn_team_member->show();
  ui_->btn_start_teaching->hide();
  ui_->btn_start_first_course->hide();
  const BaseSessionInfo session = services_.session_info(session_id);
  // A name of "--" counts as no name, just like an empty one, and asks for the team's record. The
  // title is set meanwhile from what session_info holds now.
  if (session.name.empty() || session.name == u"--") {
    services_.query_team_info(session_id);
  }
  ui_->lb_peer_name->setText(QString::fromStdU16String(session.TeamTitle()));
}

void MessageMainForm::ShowPeerTitle(const std::string& session_id) {
  ui_->btn_team_member->hide();
  ui_->btn_start_teaching->show();
  // Both roles get the teaching button in a one-to-one chat; the first-course button is for
  // teachers.
  ui_->btn_start_first_course->setVisible(ImUserContext::GetInstance()->IsTeacher());
  services_.user_info(session_id,
                      ToWeakCallback([this](const MemberInfo& peer) { OnPeerInfo(peer); }));
}

void MessageMainForm::OnPeerInfo(const MemberInfo& peer) {
  ui_->lb_peer_name->setText(QString::fromStdU16String(peer.GetName()));
}

// Only a switch between the two pages changes anything.
void MessageMainForm::ShowEmptyState(bool empty) {
  QWidget* shown = ui_->stackedWidget->currentWidget();
  if (empty && shown == ui_->page) {
    empty_page_->show();
    ui_->fr_chat_form->hide();
    ui_->fr_session_list->hide();
    ui_->stackedWidget->setCurrentWidget(ui_->page_2);
  } else if (!empty && shown == ui_->page_2) {
    empty_page_->hide();
    ui_->stackedWidget->setCurrentWidget(ui_->page);
    ui_->fr_chat_form->show();
    ui_->fr_session_list->show();
  }
}

// Offers the user's friends who are not yet members; with nothing that lists
// friends, the members themselves.
void MessageMainForm::ShowAddMembers(const std::string& team_id,
                                     const std::vector<std::string>& accounts) {
  // The friends may answer later, so the window stays hidden until FillAddMembers has put this
  // team's candidates into it.
  add_members_->hide();
  // The team id and accounts are copied, as the answer may come after this call has returned.
  // Duplicates are dropped and the order is kept: friends a, b, b, c with member a leave b, c.
  auto offer = ToWeakCallback([this, team_id, accounts](const std::vector<std::string>& friends) {
    std::vector<std::string> candidates;
    for (const std::string& accid : friends) {
      if (std::find(accounts.begin(), accounts.end(), accid) == accounts.end() &&
          std::find(candidates.begin(), candidates.end(), accid) == candidates.end()) {
        candidates.push_back(accid);
      }
    }
    FillAddMembers(team_id, candidates);
  });
  // An unset std::function throws when called, so it is tested first. A false result means offer
  // will not be called, so the window has to be filled here.
  if (!services_.list_friends || !services_.list_friends(offer)) {
    FillAddMembers(team_id, accounts);
  }
}

void MessageMainForm::FillAddMembers(const std::string& team_id,
                                     const std::vector<std::string>& candidates) {
  // Cleared first, or the contacts offered for the previous team would remain beside the new ones.
  add_members_->ClearLists();
  add_members_->SetTeamId(team_id);
  add_members_->AddContacts(candidates);
  add_members_->show();
}

void MessageMainForm::OnSessionList(const std::set<BaseSessionInfo>& sessions) {
  // Taken before AddSessions, which would hide whether this is the first page to arrive.
  const bool was_empty = session_list_->IsEmpty();
  session_list_->AddSessions(sessions);
  // The lists are made before a session is opened, because ShowSessionChat does nothing for a
  // session without one.
  for (const BaseSessionInfo& session : sessions) {
    EnsureBubbleList(session.GetSessionId(), session.session_type);
  }
  // Only sessions arriving in an empty list open a chat; a later page leaves the open one alone.
  // The first is the lowest in the set's order, and 5 of its messages are asked for.
  if (was_empty && !sessions.empty()) {
    const BaseSessionInfo& first = *sessions.begin();
    services_.open_session(first.GetSessionId(), first.session_type);
    services_.query_history(first.GetSessionId(), first.session_type, kFirstHistoryCount);
  }
  ShowEmptyState(session_list_->IsEmpty());
}

void MessageMainForm::OnTeamSessionInfos(const std::map<std::string, BaseSessionInfo>& sessions) {
  if (current_list_ == nullptr) {
    return;
  }
  // Only the chat on screen has a title to update; the other sessions in the map are passed over.
  auto found = sessions.find(current_list_->GetSessionId());
  if (found == sessions.end()) {
    return;
  }
  const BaseSessionInfo& session = found->second;
  ui_->lb_peer_name->setText(QString::fromStdU16String(
      session.session_type == kSessionTypeTeam ? session.TeamTitle() : session.name));
}

// The row goes first, so that SelectFirstSession cannot pick it. The next chat is shown before the
// old list is deleted, because ShowSessionChat still reads current_list_ and takes its widget out
// of the box.
void MessageMainForm::OnSessionRemoved(const std::string& session_id) {
  session_list_->RemoveSession(session_id);
  if (session_list_->IsEmpty()) {
    current_list_ = nullptr;
    ShowEmptyState(true);
  } else {
    ShowSessionChat(session_list_->SelectFirstSession());
    ReadSelectedSession();
  }
  auto found = bubble_lists_.find(session_id);
  if (found == bubble_lists_.end()) {
    return;
  }
  BaseBubbleListForm* list = found->second;
  // Still current when ShowSessionChat had nothing to swap in, for example when the first row's
  // session type has no list. Cleared so that the pointer does not outlive the list.
  if (list == current_list_) {
    current_list_ = nullptr;
  }
  // The set holds bare addresses. An entry left behind could make a later list at the same address
  // pass for a team's.
  team_lists_.erase(list);
  bubble_lists_.erase(found);
  delete list;
}

void MessageMainForm::OnSessionActivated(const std::string& session_id, int session_type) {
  // A pinned row keeps its place; any other moves up to just below the pinned ones.
  if (SessionItemForm* row = session_list_->FindRow(session_id)) {
    if (!row->IsOnTop()) {
      session_list_->MoveBelowPinned(session_id);
    }
  } else {
    EnsureBubbleList(session_id, session_type);
    services_.select_session(session_id, session_type);
  }
  if (session_list_->RowCount() == 1) {
    session_list_->SelectSession(session_id);
    ShowSessionChat(session_id);
    ReadSelectedSession();
  }
}

void MessageMainForm::OnSessionUpdated(const BaseSessionInfo& session) {
  // An update means there is at least one session, so the chat page comes back before the row is
  // added.
  ShowEmptyState(false);
  session_list_->AddSession(session);
  EnsureBubbleList(session.GetSessionId(), session.session_type);
}

void MessageMainForm::OnSessionSelected(const std::string& session_id) {
  SessionItemForm* row = session_list_->FindRow(session_id);
  // Without a row nothing changes, not even the chat on screen.
  if (row == nullptr) {
    return;
  }
  if (current_list_ == nullptr || current_list_->GetSessionId() != session_id) {
    ShowSessionChat(session_id);
  }
  if (!row->IsOnTop()) {
    session_list_->MoveBelowPinned(session_id);
  }
  // Selected before reading, since ReadSelectedSession clears the badge of whichever row is
  // selected.
  session_list_->SelectSession(session_id);
  ReadSelectedSession();
}

// Each list takes its records in one go: a flood is laid out once per batch. A
// session without a list yet (its row is on a later page) gets one, so that its
// newest messages are there when its row comes: its history starts below them.
void MessageMainForm::OnNewBubbles(const BubbleList& bubbles) {
  // A vector keeps the lists in order of first arrival and each list's records in their own order.
  // Records A1, B1, A2 become A with A1, A2 and B with B1: two AddBubbles calls instead of three.
  std::vector<std::pair<BaseBubbleListForm*, BubbleList>> batches;
  for (BaseBubbleInfo* bubble : bubbles) {
    EnsureBubbleList(bubble->GetSessionId(), bubble->session_type);
    BaseBubbleListForm* list = FindBubbleList(bubble->GetSessionId());
    if (list == nullptr) {
      continue;
    }
    auto batch = std::find_if(batches.begin(), batches.end(),
                              [list](const auto& entry) { return entry.first == list; });
    if (batch == batches.end()) {
      batch = batches.insert(batches.end(), {list, BubbleList()});
    }
    batch->second.push_back(bubble);
  }
  for (auto& [list, batch] : batches) {
    list->AddBubbles(std::move(batch));
    // The chat on screen is left whole, so that nothing vanishes under the reader. For another, 60
    // entries stay and 61 cause a cut to the newest 20; the gap between the two limits keeps a
    // busy chat from being cut at each message.
    if (list != current_list_ && list->GetEntryCount() > kUnshownChatLines) {
      KeepNewestPage(list);
    }
  }
}

// A chat loading history would get a page older than its gap: it stays whole.
bool MessageMainForm::KeepNewestPage(BaseBubbleListForm* list) {
  if (list->GetHistoryState() == kHistoryLoading) {
    return false;
  }
  // No value means nothing was dropped, and the history position stays. If the oldest kept message
  // has time 5000, history restarts from 5001.
  const std::optional<int64_t> oldest = list->KeepNewest(kKeptChatPage);
  if (!oldest) {
    return false;
  }
  // Past the oldest kept message: one sharing its millisecond comes back too (a
  // list skips a message it shows).
  services_.restart_history(list->GetSessionId(), *oldest + 1);
  // Older messages can be loaded again, even if the chat had already reached the start of its
  // history.
  list->SetHistoryState(kHistoryMore);
  return true;
}

void MessageMainForm::TrimChats() {
  bool dropped = false;
  for (const auto& [session_id, list] : bubble_lists_) {
    // The call stands left of ||, as otherwise the first chat that drops something would
    // short-circuit the rest and leave them untrimmed. The current chat is trimmed too.
    dropped = KeepNewestPage(list) || dropped;
  }
  // Done once after the whole loop, and not at all when no chat dropped anything.
  if (dropped) {
    services_.return_freed_memory();
  }
}

void MessageMainForm::OnSendSucceeded(const std::string& session_id, const std::string& msg_id,
                                      int64_t time) {
  // A result for a session without a list is ignored.
  if (BaseBubbleListForm* list = FindBubbleList(session_id)) {
    list->UpdateMessageStatus(msg_id, kListResultSent, time);
  }
}

void MessageMainForm::OnSendFailed(const std::string& session_id, const std::string& msg_id,
                                   int code) {
  if (BaseBubbleListForm* list = FindBubbleList(session_id)) {
    // Code 802 becomes result 2, any other code 1. The time is -1 because a failure reports none.
    list->UpdateMessageStatus(
        msg_id, code == kCodeNotInTeam ? kListResultNotInTeam : kListResultFailed, -1);
  }
}

void MessageMainForm::OnHistoryCleared(const std::string& session_id) {
  if (BaseBubbleListForm* list = FindBubbleList(session_id)) {
    // Only the messages go; the list stays in the map and can go on taking new ones.
    list->ClearBubbles();
  }
}

void MessageMainForm::OnHistoryLoadingStatus(const std::string& session_id,
                                             HistoryLoadingStatus status) {
  if (BaseBubbleListForm* list = FindBubbleList(session_id)) {
    // KeepNewestPage reads this state back and leaves a loading chat alone.
    list->SetHistoryState(status);
  }
}

void MessageMainForm::StartCall(bool audition) {
  if (current_list_ != nullptr) {
    services_.start_call(current_list_->GetSessionId(), audition);
  }
}

void MessageMainForm::SlotStartCalling() { StartCall(false); }

void MessageMainForm::SlotStartAuditionCourse() { StartCall(true); }

void MessageMainForm::SlotShowTeamMembers() {
  if (current_list_ == nullptr) {
    return;
  }
  // For a team chat the session id is also the team id, which is the key of member_lists_.
  const std::string team_id = current_list_->GetSessionId();
  MemberListForm* members = FindMemberList(team_id);
  // Each team's window is made at the first click and then kept, so later clicks only move and
  // show it.
  if (members == nullptr) {
    members = new MemberListForm(team_id, this);
    members->SetAddMemberCallback(
        ToWeakCallback([this](std::string id, std::vector<std::string> accounts) {
          ShowAddMembers(id, accounts);
        }));
    member_lists_[team_id] = members;
  }
  // Worked out in screen coordinates at each click, as the form may have moved. With the form at
  // (100, 50), 1028 wide, and a member window 300 wide, x is 100 + 1028 - 300 - 27 = 801 and y is
  // 50 + 40 = 90.
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  members->move(origin.x() + width() - members->width() - kMemberListRightGap,
                origin.y() + kMemberListTop);
  members->show();
}

// Opening a chat in the active window reads it, as activating the window does:
// its badge does not stay while the chat is on screen.
void MessageMainForm::ReadSelectedSession() {
  // In an inactive window the badge stays; eventFilter calls this again when the window is shown
  // or activated.
  if (window_active_) {
    session_list_->MarkSelectedRead();
  }
}

bool MessageMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this) {
    switch (event->type()) {
      case QEvent::Show:
        services_.set_centre_shown(true);
        [[fallthrough]];
      case QEvent::WindowActivate:
        // Set before ReadSelectedSession, which does nothing while the flag is false.
        window_active_ = true;
        services_.set_window_active(true);
        ReadSelectedSession();
        break;
      case QEvent::Hide:
        // Told first, so that the model already holds back new messages while the chats are
        // trimmed. The fall-through then also marks the window inactive.
        services_.set_centre_shown(false);
        TrimChats();
        [[fallthrough]];
      case QEvent::WindowDeactivate:
        window_active_ = false;
        services_.set_window_active(false);
        break;
      default:
        break;
    }
  }
  // The base returns false, so the form still handles each event in the usual way.
  return QWidget::eventFilter(watched, event);
}
