/*
 * Shows the students signed up for a course in a windowed list, with a button into the course's
 * group chat. ShowStuList stores the course and requests page 1; scrolling to the end requests
 * more. SlotGetIntentStuEnd accepts the awaited page and appends entries, which hold plain data,
 * and MakeRow builds the widget for an entry when one is wanted. The flag requesting_ allows one
 * request at a time, and page_ moves on after a page that had students. Starting a chat or
 * entering the group closes the box.
 */
#include "class_course/ui/boxes/stu_list_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

#include "class_course/class_course_manager.h"
#include "class_course/ui/boxes/box_cover.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "im/model/base_session_info.h"
#include "im/model/session_type.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/navigation/transfer_station.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/row_list_entry.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/windowed_row_list.h"

namespace {

// White below the list: a row cut at the list's end stays inside the rounded frame,
// clear of its edge and the page under the box.
constexpr int kListBottomMargin = 12;

// One signed-up student in the windowed list.
class StuListEntry : public RowListEntry {
public:
  explicit StuListEntry(ClassCourseIntentStudentInfo student) : student(std::move(student)) {
    // Rows have a fixed height of 44, so it can be given here before a row widget exists.
    SetKnownHeight(ClassStuItem::kHeight);
  }
  ClassCourseIntentStudentInfo student;
};

QLabel* StuListSeparator(QWidget* parent) {
  return MakeLabel(QStringLiteral("lb_seprator_5"), parent, QSize(0, 1));
}

// The column headers, stretched as the rows' parts are.
QWidget* StuListHeaders(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setFixedHeight(50);
  auto* row = new QHBoxLayout(frame);
  // Margins and stretches (10, 4, 7, 5) repeat those of ClassStuItem; a change on one side alone
  // moves the headers off their columns.
  row->setContentsMargins(47, 0, 25, 0);
  row->setSpacing(0);
  const struct {
    const char* text;
    int stretch;
    Qt::Alignment alignment;
  } headers[] = {{"学员昵称", 10, Qt::AlignLeft | Qt::AlignVCenter},
                 {"所在省份", 4, Qt::AlignCenter},
                 {"报名/购买时间", 7, Qt::AlignCenter},
                 {"操作", 5, Qt::AlignCenter}};
  for (const auto& header : headers) {
    QLabel* label =
        MakeLabel(QStringLiteral("lb_text_4"), frame, QSize(), QString::fromUtf8(header.text));
    label->setAlignment(header.alignment);
    row->addWidget(label, header.stretch);
  }
  return frame;
}

}  // namespace

StuListBox::StuListBox(QWidget* parent)
    : QWidget(parent), chat_starter_(DefaultClassChatStarter()) {
  auto* outer = new QVBoxLayout(this);
  // Leaves 8 pixels around the white frame, where its shadow can be drawn.
  outer->setContentsMargins(8, 8, 8, 8);
  outer->setSpacing(0);
  auto* fr_bk = new QFrame(this);
  fr_bk->setFrameShape(QFrame::StyledPanel);
  fr_bk->setFrameShadow(QFrame::Raised);
  fr_bk->setObjectName(QStringLiteral("fr_1"));
  FillWhite(fr_bk);
  outer->addWidget(fr_bk);
  auto* layout_main = new QVBoxLayout(fr_bk);
  layout_main->setContentsMargins(0, 0, 0, kListBottomMargin);
  layout_main->setSpacing(0);

  const TitleBar title = MakeTitleBar(fr_bk, QSize(0, 40), QMargins(14, 0, 20, 0), 0);
  title.row->addWidget(
      MakeLabel(QStringLiteral("lb_text_302"), title.bar, QSize(), QStringLiteral("同学列表")));
  title.row->addStretch();
  btn_close_ = MakeButton(QStringLiteral("btn_close_1"), title.bar, QSize(15, 15));
  title.row->addWidget(btn_close_);
  layout_main->addWidget(title.bar);

  auto* course_row = new QHBoxLayout;
  course_row->setContentsMargins(0, 10, 20, 10);
  // Equal stretches on the left and on the button part keep the title and count near the middle,
  // whatever the button's width.
  course_row->addStretch(1);
  auto* course_column = new QVBoxLayout;
  lb_course_title_ = MakeLabel(QStringLiteral("lb_text_326"), fr_bk);
  lb_course_title_->setAlignment(Qt::AlignCenter);
  lb_intent_count_ = MakeLabel(QStringLiteral("lb_text_11"), fr_bk);
  lb_intent_count_->setAlignment(Qt::AlignCenter);
  course_column->addWidget(lb_course_title_);
  course_column->addWidget(lb_intent_count_);
  course_row->addLayout(course_column);
  auto* button_part = new QHBoxLayout;
  button_part->addStretch();
  btn_enter_group_ =
      MakeButton(QStringLiteral("btn_11"), fr_bk, QSize(130, 46), QStringLiteral("进班课群"));
  btn_enter_group_->setStyleSheet(QStringLiteral("QPushButton{font-size:16px;}"));
  button_part->addWidget(btn_enter_group_);
  course_row->addLayout(button_part, 1);
  layout_main->addLayout(course_row);

  layout_main->addWidget(StuListSeparator(fr_bk));
  layout_main->addWidget(StuListHeaders(fr_bk));
  layout_main->addWidget(StuListSeparator(fr_bk));
  // The box passes itself to the list as the maker of its rows; see MakeRow.
  list_ = new WindowedRowList(this, fr_bk);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->verticalScrollBar()->setObjectName(QStringLiteral("main_bar"));
  // The list takes the height that the title, course line and headers leave.
  layout_main->addWidget(list_, 1);

  // Without a translucent background the margin around the rounded frame would be painted as a
  // solid border.
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setFixedSize(kWidth, kHeight);
  ApplyShadowEffect(GetGreyShadowEffect(0.5), fr_bk);

  connect(btn_enter_group_, &QPushButton::clicked, this, &StuListBox::SlotEnterClassGroup);
  connect(ClassCourseManager::GetInstance(),
          &ClassCourseManager::SignalGetCurrentIntentStudentListEnd, this,
          &StuListBox::SlotGetIntentStuEnd);
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &StuListBox::SlotLoadMoreStu);
  connect(btn_close_, &QPushButton::clicked, this, &StuListBox::SlotClose);
}

StuListBox::~StuListBox() = default;

// The cover is put up first, as it also yields the parent window. The box deletes itself when
// closed, so the pointer must not be kept beyond that.
StuListBox* StuListBox::Open(const ClassStudentListInfo& info) {
  MainWindow* window = ShowMainWindowCover(BoxCover::kTransparent);
  if (window == nullptr) {
    return nullptr;
  }
  auto* box = new StuListBox(window);
  box->setAttribute(Qt::WA_DeleteOnClose);
  ShowBoxCentred(box, window);
  box->ShowStuList(info);
  return box;
}

void StuListBox::ShowStuList(const ClassStudentListInfo& info) {
  // The whole record is kept because later pages need courseId and the group button needs teamId.
  list_info_ = info;
  lb_course_title_->setText(QString::fromStdU16String(info.title));
  lb_intent_count_->setText(GetLiteralText("already_have") + QString::number(info.enrollCount) +
                            GetLiteralText("join_classroom"));
  page_ = 1;
  // A page still on its way belongs to what was shown before.
  requesting_ = false;
  RequestStudents();
}

void StuListBox::RequestStudents() {
  if (requesting_) {
    return;
  }
  // Set before the call, so an answer delivered during the call itself still passes the check in
  // the slot.
  requesting_ = true;
  ClassCourseManager::GetInstance()->GetCurrentIntentStudentList(list_info_.courseId, page_,
                                                                 kPageSize);
}

QWidget* StuListBox::MakeRow(RowListEntry& entry, QWidget* parent) {
  auto* row = new ClassStuItem(parent);
  // The cast holds because this box appends nothing but StuListEntry objects. Another kind of
  // entry would need its own branch here.
  row->SetStuInfo(static_cast<StuListEntry&>(entry).student);
  // The row gets the starter as it is now; replacing chat_starter_ later affects rows made after
  // that.
  row->SetChatStarter(chat_starter_);
  // The row asks to be closed after it has started a chat, and the whole box closes in answer.
  connect(row, &ClassStuItem::SignalCloseStuList, this, &StuListBox::SlotClose);
  return row;
}

void StuListBox::SlotGetIntentStuEnd(int code, std::u16string msg, std::string courseId, int page,
                                     const ClassCourseIntentStudentInfoVec& students) {
  // Only the page this box waits for: answers of an earlier box or another
  // course are not its own.
  if (!requesting_ || courseId != list_info_.courseId || page != page_) {
    return;
  }
  // Lowered on failure as well, with page_ unchanged, so the next scroll to the end tries the same
  // page again.
  requesting_ = false;
  if (code != 0) {
    ShowTimedMsgBox(msg, u"提示", 3);
    return;
  }
  // The first page replaces the old rows. This comes before the test for an empty page, so a
  // course without students ends up with an empty list.
  if (page_ == 1) {
    list_->Clear();
  }
  if (students.empty()) {
    return;
  }
  // Moved on before the rows go in, since laying them out can move the scroll bar and lead to a
  // new request, which must then ask for the next page.
  ++page_;
  for (const ClassCourseIntentStudentInfo& student : students) {
    // The list takes ownership of the entry, which holds its own copy of the student.
    list_->Append(std::make_unique<StuListEntry>(student));
  }
  // Called once after the whole page, not after each entry.
  list_->LayOut();
}

void StuListBox::SlotLoadMoreStu(int value) {
  // The list moving its own range to hold the view is no scroll by the teacher.
  if (value < list_->verticalScrollBar()->maximum() || list_->IsHoldingView()) {
    return;
  }
  // Does nothing while a page is still due, so several scroll signals at the end lead to one
  // request.
  RequestStudents();
}

void StuListBox::SlotEnterClassGroup() {
  // The messages page opens the team's chat and deletes the record.
  if (GetMainWindow() != nullptr) {
    // Allocated only when there is a main window, since the receiver is what frees it. The pointer
    // must not be used here after the signal.
    auto* session = new BaseSessionInfo;
    session->session_id = list_info_.teamId;
    session->session_type = kSessionTypeTeam;
    emit TransferStation::GetInstance()->SignalSwitchWidget(kPageMessages, 0, session);
  }
  // Closes the box whether or not there was a window to switch.
  SlotClose();
}

void StuListBox::SlotClose() {
  // Open put up the transparent cover, not the dark one of the other boxes, so the same kind is
  // named here.
  HideMainWindowCover(BoxCover::kTransparent);
  close();
}
