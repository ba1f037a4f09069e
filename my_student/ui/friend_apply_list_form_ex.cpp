/*
 * Lists friend applications page by page in a drop-down that closes when it loses the focus. Load
 * or scrolling to the bottom sends a request through FriendManager, and its reply signal appends
 * rows, with a second header before the first application older than a week. busy_ lets one
 * request run at a time, and page_ names the next page to ask for. Accept and reject go from a row
 * to the manager; success closes the panel and failure leaves it open with a message.
 */
#include "my_student/ui/friend_apply_list_form_ex.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "my_student/friend_manager.h"
#include "my_student/ui/friend_apply_item_form_ex.h"
#include "service/server_time_manager.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/message_facade.h"

namespace {

QLabel* FriendListHeader(const QString& text, const char* style) {
  auto* header = new QLabel(text);
  header->setObjectName("lb_text_310");
  header->setFixedSize(320, 30);
  header->setStyleSheet(style);
  return header;
}

// A refusal without a word of its own still tells the teacher something failed.
std::u16string ShownFailure(const std::u16string& msg) {
  return msg.empty() ? GetLiteralTextW("request_failed_try_later") : msg;
}

}  // namespace

FriendApplyListFormEx::FriendApplyListFormEx(QWidget* parent, ServerClock clock)
    : QWidget(parent) {
  // Queued connections can carry these argument types only once they are registered.
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<NewFriendsInfoVec>("NewFriendsInfoVec");
  BuildForm();
  FriendManager* manager = FriendManager::GetInstance();
  connect(manager, &FriendManager::SignalGetFriendsListEnd, this,
          &FriendApplyListFormEx::SlotGetFriendsListEnd);
  connect(manager, &FriendManager::SignalAcceptApplyEnd, this,
          &FriendApplyListFormEx::SlotAcceptApplyEnd);
  connect(manager, &FriendManager::SignalRejectApplyEnd, this,
          &FriendApplyListFormEx::SlotRejectApplyEnd);
  connect(scroll_area_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &FriendApplyListFormEx::SlotOnScrollChanged);
  connect(this, &FriendApplyListFormEx::SignalUpdateServerTime, this,
          &FriendApplyListFormEx::SlotUpdateServerTime);
  // A caller may pass its own clock; an empty one is replaced by the server time service.
  if (!clock) {
    clock = [](const TimeCallback& done) {
      ServerTimeManager::GetInstance().SyncServerTime(false, done);
    };
  }
  // The answer travels as a signal to SlotUpdateServerTime. Rows added before it arrives are not
  // sorted again, as AddRows compares ages only while adding.
  clock(
      WeakOnGui<TimeCallback>(*this, [this](int64_t time) { emit SignalUpdateServerTime(time); }));
}

void FriendApplyListFormEx::BuildForm() {
  setObjectName("FriendApplyListForm");
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* main_frame = new QFrame(this);
  main_frame->setObjectName("fr_friends_main");
  main_frame->setStyleSheet(kFrameStyle);
  outer->addWidget(main_frame);
  auto* main_layout = new QVBoxLayout(main_frame);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 8, 0, 12);
  auto* frame = new QFrame(main_frame);
  frame->setObjectName("frame");
  main_layout->addWidget(frame);
  auto* body = new QVBoxLayout(frame);
  body->setSpacing(0);
  body->setContentsMargins(0, 14, 0, 4);
  lb_tips_ = new QLabel(QObject::tr("FRIEND_APPLY_LIST_LB_TIPS"), frame);
  lb_tips_->setObjectName("lb_text_4");
  lb_tips_->setAlignment(Qt::AlignCenter);
  lb_tips_->hide();
  scroll_area_ = new QScrollArea(frame);
  scroll_area_->setFrameShape(QFrame::NoFrame);
  scroll_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_area_->setWidgetResizable(true);
  scroll_area_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  wid_friends_ = new QWidget();
  wid_friends_->setObjectName("wid_5");
  scroll_area_->setWidget(wid_friends_);
  body->addWidget(lb_tips_);
  body->addWidget(scroll_area_);

  setFixedSize(320, 440);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::ClickFocus);
  loading_ = new LoadingPage(this);
  loading_->setFixedSize(348, 616);
  loading_->hide();
  flow_ = new FlowLayout(-1, -1, -1);
  flow_->setContentsMargins(0, 0, 0, 0);
  wid_friends_->setLayout(flow_);
  almost_week_ = FriendListHeader(GetLiteralText("almost_week"), "QLabel{padding-left:20px}");
  flow_->addWidget(almost_week_);
  before_week_ = FriendListHeader(GetLiteralText("before_week"), "QLabel{padding-left:20px;}");
  before_week_->hide();
  // The scroll area and its content pass the focus on to the panel, so a click inside the list
  // does not count as losing it.
  scroll_area_->setFocusProxy(this);
  wid_friends_->setFocusProxy(this);
}

// A server time of 0 means not known yet, and then nothing counts as old. The division drops the
// part of a day: if kRecentDays is 7, an age of 7 days and 23 hours gives 7 and is still recent,
// while 8 full days is older.
bool FriendApplyListFormEx::IsOlderThanAWeek(int64_t server_time, int64_t gmt_modify) {
  return server_time != 0 && (server_time - gmt_modify) / kSecondsPerDay > kRecentDays;
}

void FriendApplyListFormEx::Load(int page, int page_size) {
  // A call during a running request is dropped whole, so page_ still matches the reply that is on
  // its way.
  if (busy_) {
    return;
  }
  page_ = page;
  page_size_ = page_size;
  RequestPage();
}

void FriendApplyListFormEx::RequestPage() {
  if (busy_) {
    return;
  }
  loading_->raise();
  loading_->ShowLoading(true, 0, 0, 500);
  // Set before the call, so that a reply delivered during the call can clear it and is not
  // overwritten afterwards.
  busy_ = true;
  FriendManager::GetInstance()->GetApplyList(page_, page_size_);
}

void FriendApplyListFormEx::SlotOnScrollChanged(int value) {
  // At the bottom, page_ already names the following page, because a reply with rows has moved it
  // on.
  if (value == scroll_area_->verticalScrollBar()->maximum()) {
    RequestPage();
  }
}

void FriendApplyListFormEx::SlotGetFriendsListEnd(int code, std::u16string msg,
                                                  const NewFriendsInfoVec& list) {
  loading_->ShowLoading(false, 0, 0, 0);
  if (code != 0) {
    ShowTimedMsgBox(ShownFailure(msg), QObject::tr("COMMON_HINT").toStdU16String(), 3);
    // page_ is left alone, so the next scroll to the bottom asks for the failed page again.
    busy_ = false;
    return;
  }
  // Read before page_ is raised, since both the clearing and the empty-list check depend on the
  // page that was asked for.
  const bool first_page = page_ == 1;
  if (first_page) {
    ClearRows();
  }
  // Page 1 with rows moves page_ to 2. An empty later page leaves it as it is, so another scroll
  // to the bottom asks for the same page.
  if (!list.empty()) {
    ++page_;
  }
  if (first_page && list.empty()) {
    // Nothing at all: the list is finished while the panel is open.
    lb_tips_->show();
    // busy_ stays true here, so neither Load nor scrolling sends another request from this panel.
    return;
  }
  lb_tips_->hide();
  AddRows(list);
  busy_ = false;
}

void FriendApplyListFormEx::ClearRows() {
  for (FriendApplyItemFormEx* row : wid_friends_->findChildren<FriendApplyItemFormEx*>()) {
    flow_->removeWidget(row);
    // deleteLater takes effect only back in the event loop; until then the row must not be seen
    // beside the new ones.
    row->hide();
    row->deleteLater();
  }
  // Taken out of the flow and hidden, so that AddRows can place it again before the first old row.
  // The header for recent applications stays at the top.
  flow_->removeWidget(before_week_);
  before_week_->hide();
}

void FriendApplyListFormEx::AddRows(const NewFriendsInfoVec& list) {
  for (const NewFriendsInfo& info : list) {
    // Made inside the list, never as a window of its own for a moment.
    auto* row = new FriendApplyItemFormEx(wid_friends_);
    // Completes the focus chain from the accept button through the row to this panel.
    row->setFocusProxy(this);
    row->SetInfo(info);
    // The hidden flag marks that the header is not placed yet, so it goes in once, even over
    // several pages. Every later row lands below it whatever its age, so the grouping relies on
    // newest applications coming first. isHidden also works while the panel itself is not shown,
    // when isVisible would be false.
    if (before_week_->isHidden() && IsOlderThanAWeek(server_time_, info.gmtModify)) {
      before_week_->show();
      flow_->addWidget(before_week_);
    }
    flow_->addWidget(row);
    connect(row, &FriendApplyItemFormEx::SignalAcceptApply, this,
            &FriendApplyListFormEx::SlotAcceptApply);
    connect(row, &FriendApplyItemFormEx::SignalRejectApply, this,
            &FriendApplyListFormEx::SlotRejectApply);
  }
}

// Only starts the request; the panel reacts when SlotAcceptApplyEnd gets the result.
void FriendApplyListFormEx::SlotAcceptApply(std::string user_id) {
  FriendManager::GetInstance()->AcceptApply(std::move(user_id));
}

void FriendApplyListFormEx::SlotRejectApply(std::string user_id) {
  FriendManager::GetInstance()->RejectApply(std::move(user_id));
}

void FriendApplyListFormEx::SlotAcceptApplyEnd(int code, std::u16string msg) {
  if (code != 0) {
    ShowToast(ShownFailure(msg), 3);
    return;
  }
  // Tells the listeners to refresh their unread state before the panel closes.
  emit SignalRefreshUnread();
  ShowToast(QObject::tr("FRIEND_APPLY_LIST_MSGTOAST_0").toStdU16String(), 3);
  close();
}

void FriendApplyListFormEx::SlotRejectApplyEnd(int code, std::u16string msg) {
  if (code != 0) {
    ShowToast(ShownFailure(msg), 3);
    return;
  }
  ShowToast(QObject::tr("FRIEND_APPLY_LIST_MSGTOAST_1").toStdU16String(), 3);
  close();
}

void FriendApplyListFormEx::SlotUpdateServerTime(qint64 time) { server_time_ = time; }

void FriendApplyListFormEx::focusOutEvent(QFocusEvent* event) {
  // Any loss of focus closes the panel, which is why its children hand their focus to it.
  close();
  QWidget::focusOutEvent(event);
}

void FriendApplyListFormEx::showEvent(QShowEvent* event) {
  // The window has to be active for the panel to get the keyboard focus, and without that focus
  // there would be no focusOutEvent to close it.
  if (!isActiveWindow()) {
    activateWindow();
  }
  setFocus();
  QWidget::showEvent(event);
}
