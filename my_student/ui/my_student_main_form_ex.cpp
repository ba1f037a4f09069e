/*
 * Fills the student page with a paged list on the left and either the selected student's panel or
 * the empty state on the right. A page request carries a ticket; its answer comes back through a
 * signal to a slot that drops it when the ticket is no longer current, and otherwise appends
 * entries and lays the list out. The entries hold the truth (student data, selected flag), while
 * row widgets are made or refilled from them when the list asks. Clicks, deletes and remark names
 * therefore go through the entry first and touch a row only if one exists. The count of friend
 * applications runs beside this, through FriendManager to the button and the badge.
 */
#include "my_student/ui/my_student_main_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/shadow_templates.h"
#include "im/service/manager/msg_filter_manager.h"
#include "my_student/api/api_my_student.h"
#include "my_student/friend_apply_notice.h"
#include "my_student/friend_manager.h"
#include "my_student/ui/friend_apply_list_form_ex.h"
#include "my_student/ui/my_stu_empty_form_ex.h"
#include "my_student/ui/my_student_item_form_ex.h"
#include "my_student/ui/remark_name_form_ex.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "my_student/ui/student_list_entry.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/shadow_plate.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_placement.h"
#include "ui_kit/windowed_row_list.h"

MyStudentMainFormEx::MyStudentMainFormEx(QWidget* parent) : QWidget(parent) {
  // Qt can carry these types in a queued signal only when they are registered under the names the
  // signatures use.
  qRegisterMetaType<std::vector<MyStudentInfo>>("std::vector<MyStudentInfo>");
  qRegisterMetaType<MyStudentInfo>("MyStudentInfo");
  qRegisterMetaType<std::u16string>("std::u16string");
  setObjectName("wid_3");
  setAutoFillBackground(true);
  FillPorts();
  auto* row = new QHBoxLayout(this);
  row->setSpacing(16);
  row->setContentsMargins(15, 15, 5, 5);
  // BuildLeftPanel also sets list_, btn_count_ and btn_apply_, so it has to run before the
  // connections below.
  row->addWidget(BuildLeftPanel());
  right_side_ = new QStackedWidget(this);
  detail_form_ = new StuItemDetailFormEx(this);
  empty_form_ = new MyStuEmptyFormEx(this);
  right_side_->addWidget(detail_form_);
  right_side_->addWidget(empty_form_);
  row->addWidget(right_side_, 1);
  new ShadowPlate(right_side_, GetBlueShadowEffectSmall(0.5));
  // The label stands outside the layout at a fixed place over the left panel, which spans x 15 to
  // 295 (margin 15, width 280). Being created after the panel, it is stacked above it.
  empty_label_ = MakeLabel("lb_text_305", this, QSize(), GetLiteralText("text_stu_empty"));
  empty_label_->move(128, 240);
  empty_label_->hide();

  connect(this, &MyStudentMainFormEx::SignalAddStuItem, this, &MyStudentMainFormEx::SlotAddStuItem);
  connect(this, &MyStudentMainFormEx::SignalShowMsgBox, this, &MyStudentMainFormEx::SlotShowMsgBox);
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &MyStudentMainFormEx::SlotStuItemToEnd);
  connect(detail_form_, &StuItemDetailFormEx::SignalShowPopTrailGuide, this,
          &MyStudentMainFormEx::SignalShowPopTrailGuide);
  connect(detail_form_, &StuItemDetailFormEx::SignalTurnToCreatePage, this,
          &MyStudentMainFormEx::SignalTurnToCreatePage);
  connect(this, &MyStudentMainFormEx::SignalRcvNewApply, this,
          &MyStudentMainFormEx::SlotOnRcvNewApply);
  connect(this, &MyStudentMainFormEx::SignalDeleteStudentEnd, this,
          &MyStudentMainFormEx::SlotDeleteStudentEnd);
  connect(btn_apply_, &QPushButton::clicked, this, &MyStudentMainFormEx::SlotShowNewFriends);
  connect(btn_count_, &QPushButton::clicked, this, &MyStudentMainFormEx::SlotShowNewFriends);
  // The panel's remark button and the row's menu open the same window.
  detail_form_->SetRemarkNameCallback(ToWeakCallback([this] {
    // There is no selected entry while the list is empty or before the first page has arrived.
    if (selected_entry_ != nullptr) {
      OpenRemarkName(selected_entry_->student);
    }
  }));
  // SlotSetUnreadEnd calls the badge without checking it, so it needs a target before the first
  // count can arrive.
  unread_badge_ = [](int count) {
    if (MainWindow* main_window = GetMainWindow()) {
      main_window->SetMyStudentUnread(count);
    }
  };
  connect(FriendManager::GetInstance(), &FriendManager::SignalGetUnreadEnd, this,
          &MyStudentMainFormEx::SlotSetUnreadEnd);
  // Filtered messages come on the IM thread.
  filter_removal_ = MsgFilterManager::GetInstance()->RegFilterMsgHandler(
      WeakOnGui<FilterMsgHandler>(*this, [this](const nim::IMMessage& message) {
        if (IsNewApplyMessage(message)) {
          emit SignalRcvNewApply();
        }
      }));
  // Asked for last, when the slot that takes the answer is already connected; the button shows "0"
  // until then.
  FriendManager::GetInstance()->GetUnreadCount();
}

MyStudentMainFormEx::~MyStudentMainFormEx() {
  // Ends the registration with the message filter, which is a singleton and not owned by this
  // form; dropping the generation then makes tickets still out stale.
  filter_removal_();
  generation_.Drop();
}

void MyStudentMainFormEx::FillPorts() {
  call_starter_ = DefaultStudentCallStarter();
  // call_starter_ is read at the time of the call, so a starter set later through SetCallStarter
  // takes effect and still sits behind the check for 0. The chat starter has no such wrapper and
  // is replaced in ports_ directly.
  ports_.start_call = [this](const One2OneCallInfo& call) {
    // Not a student's id: the call would go to user 0.
    if (call.calleeId != 0) {
      call_starter_(call);
    }
  };
  ports_.start_chat = DefaultStudentChatStarter();
  ports_.delete_student = [this](const MyStudentInfo& student) { ConfirmDelete(student); };
  ports_.remark_name = [this](const MyStudentInfo& student) { OpenRemarkName(student); };
  ports_.heads_folder = GetHeadsDir();
}

QWidget* MyStudentMainFormEx::BuildLeftPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName("wid_1");
  panel->setFixedWidth(280);
  new ShadowPlate(panel, GetBlueShadowEffectSmall(0.5));
  auto* column = new QVBoxLayout(panel);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  auto* title_row = new QHBoxLayout();
  title_row->setSpacing(10);
  title_row->setContentsMargins(20, 0, 14, 0);
  QLabel* title = MakeLabel("lb_text_4", panel, QSize(0, 41), QStringLiteral("我的学员"));
  title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  title_row->addWidget(title);
  btn_count_ = MakeButton("btn_my_student_apply_count", panel, QSize(14, 14), QStringLiteral("0"));
  btn_apply_ = MakeButton("btn_my_student_apply", panel, QSize(0, 14), QStringLiteral("好友申请"));
  title_row->addWidget(btn_count_);
  title_row->addWidget(btn_apply_);
  column->addLayout(title_row);
  // The form is the list's row factory: the list comes back to MakeRow, RowKind and RefillRow for
  // its widgets.
  list_ = new WindowedRowList(this, panel);
  list_->setObjectName("list_my_student");
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->verticalScrollBar()->setObjectName("main_bar");
  list_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  // Wheel events of the bar go through eventFilter, which reads list_, so the filter is installed
  // after list_ is set.
  list_->verticalScrollBar()->installEventFilter(this);
  auto* list_row = new QHBoxLayout();
  list_row->setSpacing(0);
  list_row->setContentsMargins(0, 0, 0, 5);
  list_row->addWidget(list_);
  column->addLayout(list_row, 1);
  return panel;
}

// Only the administrator's account counts, whatever the content says. The content may come in the
// attachment or in the body, and either one is enough.
bool MyStudentMainFormEx::IsNewApplyMessage(const nim::IMMessage& message) {
  if (message.from_id != kAdminImAccount) {
    return false;
  }
  return IsNewFriendApplyContent(message.msg_attach) || IsNewFriendApplyContent(message.msg_body);
}

void MyStudentMainFormEx::ReloadStudentList() {
  // A reload outranks a next page on its way: that page belongs to the old list.
  generation_.Drop();
  // The dropped request will not clear the flag any more, as its answer is ignored. Left at true,
  // it would make RequestStudentList return without asking.
  busy_ = false;
  page_number_ = 1;
  RequestStudentList();
}

// Asks for page page_number_, one request at a time. busy_ stays true until the answer with the
// current ticket has been handled, so repeated scrolling to the end cannot fetch the same page
// twice.
void MyStudentMainFormEx::RequestStudentList() {
  if (busy_) {
    return;
  }
  busy_ = true;
  ShowMainLoading(true);
  // The ticket travels with the answer. If ReloadStudentList runs while page 3 is on its way, page
  // 3 returns with an old ticket and is dropped, and only the new page 1 fills the list.
  const RequestGeneration::Ticket ticket = generation_.Next();
  ApiMyStudent::ApiGetMyStudents(
      page_number_, kPageSize,
      WeakOnGui<ApiMyStudent::StudentsCallback>(
          *this, [this, ticket](int code, const std::u16string& msg,
                                const std::vector<MyStudentInfo>& students) {
            if (code != 0) {
              LOG_LINE(LV_ERR, u"Get Vu Riduduv failed,code{0},msg{1}")
                  .AppendInt64(code)
                  .Append(msg);
              emit SignalShowMsgBox(ticket, msg);
            } else {
              emit SignalAddStuItem(ticket, students);
            }
          }));
}

void MyStudentMainFormEx::SlotShowMsgBox(qulonglong generation, std::u16string message) {
  // A stale failure must not clear busy_, which by now may belong to a newer request.
  if (!generation_.IsCurrent(generation)) {
    return;
  }
  // page_number_ is left alone, so the next request asks for the failed page again.
  busy_ = false;
  ShowMsgBox(
      message,
      [](int) {
        if (MainWindow* main_window = GetMainWindow()) {
          main_window->ShowLoadingPage(false);
        }
      },
      u"提示", u"", u"", false, false);
}

// Takes one page of students. Page 1 replaces the list and selects its first student, or shows the
// empty state when there is none; later pages are appended and leave the selection as it is.
void MyStudentMainFormEx::SlotAddStuItem(qulonglong generation,
                                         const std::vector<MyStudentInfo>& students) {
  if (!generation_.IsCurrent(generation)) {
    return;
  }
  const bool first_page = page_number_ == 1;
  if (first_page) {
    // Cleared before the list drops its entries, because the pointer refers to one of them and
    // Select would otherwise write to a dead entry.
    selected_entry_ = nullptr;
    list_->Clear();
  }
  if (first_page && students.empty()) {
    empty_label_->show();
    right_side_->setCurrentWidget(empty_form_);
  } else if (!students.empty()) {
    empty_label_->hide();
    right_side_->setCurrentWidget(detail_form_);
    AddStudents(students);
    if (first_page) {
      Select(static_cast<StudentListEntry*>(list_->EntryAt(0)));
    }
    // Moves on only after a page with students. With 23 students the pages bring 10, 10 and 3 and
    // the number becomes 4; page 4 comes back empty and the number stays 4.
    ++page_number_;
  }
  // busy_ is still true here, so a scroll bar change during the layout cannot start another
  // request through SlotStuItemToEnd.
  list_->LayOut(!first_page);
  ShowMainLoading(false);
  busy_ = false;
}

void MyStudentMainFormEx::AddStudents(const std::vector<MyStudentInfo>& students) {
  for (const MyStudentInfo& student : students) {
    auto entry = std::make_unique<StudentListEntry>(student);
    // Rows have one fixed height, so it can be given before any widget exists: ten entries stand
    // for 700 pixels of rows.
    entry->SetKnownHeight(MyStudentItemFormEx::kHeight);
    // The service may list a student twice while the list changes; one line each.
    list_->AppendNew(std::move(entry));
  }
}

QWidget* MyStudentMainFormEx::MakeRow(RowListEntry& base, QWidget* parent) {
  auto& entry = static_cast<StudentListEntry&>(base);
  // The row keeps a pointer to ports_, not a copy, so a port replaced later reaches rows that
  // already exist.
  auto* row = new MyStudentItemFormEx(&ports_, parent);
  row->setFixedSize(MyStudentItemFormEx::kWidth, MyStudentItemFormEx::kHeight);
  row->SetStudentInfo(entry.student);
  // The selected flag lives in the entry, so a row made after the selection still gets the right
  // look.
  row->SetSelected(entry.selected);
  connect(row, &MyStudentItemFormEx::SignalStudentItemSelected, this,
          &MyStudentMainFormEx::SlotSetSelectedStudentItem);
  return row;
}

// All rows are of one kind, so a row made for one student may be refilled for another. RefillRow's
// cast relies on this.
int MyStudentMainFormEx::RowKind(const RowListEntry& /*entry*/) const { return 0; }

bool MyStudentMainFormEx::RefillRow(RowListEntry& base, QWidget* row) {
  auto& entry = static_cast<StudentListEntry&>(base);
  static_cast<MyStudentItemFormEx*>(row)->Refill(entry.student, entry.selected);
  return true;
}

// Null in two cases: the id is not in the list, or its entry has no row widget at the moment.
MyStudentItemFormEx* MyStudentMainFormEx::RowOf(const std::string& student_id) const {
  RowListEntry* entry = list_->Find(student_id);
  return entry != nullptr ? qobject_cast<MyStudentItemFormEx*>(entry->Row()) : nullptr;
}

void MyStudentMainFormEx::SlotSetSelectedStudentItem() {
  auto* row = qobject_cast<MyStudentItemFormEx*>(sender());
  if (row == nullptr) {
    return;
  }
  // Looked up by the id the row shows now, since a refilled row no longer stands for the student
  // it was made for. An id not in the list gives null, which Select ignores.
  Select(static_cast<StudentListEntry*>(list_->Find(row->GetStudentInfo().parentId)));
}

// Moves the selection to an entry, marks its cards as read and loads the panel. The old entry
// loses its flag even when it has no row, or it would look selected again once a row is made for
// it. Selecting the same entry again only reloads the panel and the row's look.
void MyStudentMainFormEx::Select(StudentListEntry* entry) {
  if (entry == nullptr) {
    return;
  }
  if (selected_entry_ != nullptr && selected_entry_ != entry) {
    selected_entry_->selected = false;
    if (auto* previous = qobject_cast<MyStudentItemFormEx*>(selected_entry_->Row())) {
      previous->SetSelected(false);
    }
  }
  selected_entry_ = entry;
  entry->selected = true;
  if (!entry->student.readCardInfo) {
    // Set before the post and kept in the entry, so selecting the student again does not post a
    // second time.
    entry->student.readCardInfo = true;
    ApiMyStudent::ApiPostReadStuCardInfo(entry->student.parentId);
  }
  if (auto* row = qobject_cast<MyStudentItemFormEx*>(entry->Row())) {
    row->SelectItem();
  }
  detail_form_->LoadStudent(entry->student);
}

void MyStudentMainFormEx::SlotStuItemToEnd(int value) {
  const QScrollBar* bar = list_->verticalScrollBar();
  // A list that fits its view has maximum 0 and value 0, which would pass as the end; the check
  // for 0 keeps that from asking for a page. With a maximum of 200, the value 200 asks and 199
  // does not.
  if (value != 0 && value == bar->maximum() && !list_->IsHoldingView()) {
    RequestStudentList();
  }
}

// Replaces the bar's own wheel handling with a fixed step of 35 for each event, kept within the
// range. With a minimum of 0, scrolling up from 20 gives max(-15, 0) = 0. Reaching the maximum
// this way still emits valueChanged and so may load the next page.
bool MyStudentMainFormEx::eventFilter(QObject* watched, QEvent* event) {
  QScrollBar* bar = list_->verticalScrollBar();
  if (watched != bar || event->type() != QEvent::Wheel) {
    return QWidget::eventFilter(watched, event);
  }
  const int value = bar->value();
  if (static_cast<QWheelEvent*>(event)->angleDelta().y() > 0) {
    if (value >= bar->minimum()) {
      bar->setValue(std::max(value - kWheelStep, bar->minimum()));
    }
  } else if (value <= bar->maximum()) {
    bar->setValue(std::min(value + kWheelStep, bar->maximum()));
  }
  // Reports the event as handled; otherwise the bar would scroll a second time by its own step.
  return true;
}

void MyStudentMainFormEx::ConfirmDelete(const MyStudentInfo& student) {
  MainWindowSetBlack(true);
  // Copied because the answer comes later, when the row or entry behind the reference may be gone
  // or show another student.
  const std::string student_id = student.parentId;
  ShowMsgBox(QObject::tr("MY_STUDENT_DELETE_STU_MSGBOX").toStdU16String(),
             ToWeakCallback([this, student_id](int answer) {
               // Undone for every answer, before the check for OK, so that cancelling also brings
               // the main window back.
               MainWindowSetBlack(false);
               if (answer != kMsgBoxOk) {
                 return;
               }
               ApiMyStudent::ApiDeleteStudent(
                   student_id, WeakOnGui<ApiMyStudent::PlainCallback>(
                                   *this, [this](int code, const std::u16string& msg) {
                                     emit SignalDeleteStudentEnd(code, msg);
                                   }));
             }),
             QObject::tr("COMMON_DELETE").toStdU16String(),
             QObject::tr("COMMON_OK").toStdU16String(),
             QObject::tr("COMMON_CANCEL").toStdU16String(), false, false);
}

void MyStudentMainFormEx::SlotDeleteStudentEnd(int code, std::u16string message) {
  if (code != 0) {
    ShowMsgBox(message, {}, u"提示", u"", u"", false, false);
    return;
  }
  // The list is fetched again instead of removing one line, so the paging starts over at page 1
  // and the selection goes to the first student.
  ReloadStudentList();
}

void MyStudentMainFormEx::OpenRemarkName(const MyStudentInfo& student) {
  ShowRemarkNameForm(student.parentId, student.parentName, student.remarkName,
                     ToWeakCallback([this](const std::string& id, const std::u16string& name) {
                       SetRemarkName(id, name);
                     }));
}

// The entry is changed first, because rows made or refilled later read the name from it. After a
// reload the student may be missing from the list; the panel is told in either case, with the id.
void MyStudentMainFormEx::SetRemarkName(const std::string& student_id,
                                        const std::u16string& remark_name) {
  auto* entry = static_cast<StudentListEntry*>(list_->Find(student_id));
  if (entry != nullptr) {
    entry->student.remarkName = remark_name;
    if (MyStudentItemFormEx* row = RowOf(student_id)) {
      row->SetStudentInfo(entry->student);
    }
  }
  detail_form_->SlotSetRemarkName(student_id, remark_name);
}

void MyStudentMainFormEx::SlotShowNewFriends() {
  auto* drop_down = new FriendApplyListFormEx(this);
  drop_down->setAttribute(Qt::WA_DeleteOnClose);
  // Qt::Tool makes the child a window of its own. Changing window flags hides a widget, so this
  // comes before show().
  drop_down->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  connect(drop_down, &FriendApplyListFormEx::SignalRefreshUnread, this,
          &MyStudentMainFormEx::SlotRefreshUnRead);
  PlaceBelow(drop_down, btn_apply_, BelowAnchor::kCentred);
  drop_down->Load(1, kPageSize);
  drop_down->show();
}

void MyStudentMainFormEx::SlotRefreshUnRead() {
  // The list and the count are both fetched again, as an answered application can change either.
  ReloadStudentList();
  FriendManager::GetInstance()->GetUnreadCount();
}

void MyStudentMainFormEx::SlotSetUnreadEnd(int code, std::u16string /*msg*/, int unread) {
  if (code != 0) {
    // A failed request keeps the last known number on both the button and the badge.
    return;
  }
  btn_count_->setText(QString::number(unread));
  unread_badge_(unread);
}

// The count is asked for again rather than raised by one, so a repeated notice cannot make it
// drift. The answer arrives in SlotSetUnreadEnd.
void MyStudentMainFormEx::SlotOnRcvNewApply() { FriendManager::GetInstance()->GetUnreadCount(); }

void MyStudentMainFormEx::ShowMainLoading(bool show) {
  if (MainWindow* main_window = GetMainWindow()) {
    main_window->ShowLoadingPage(show);
  }
}
