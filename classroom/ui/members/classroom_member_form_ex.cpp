/*
 * Shows a strip with a head count, a sideways list of student rows and a button for the camera
 * chooser, and keeps it in step with the member model. Model callbacks are turned into signals of
 * the form, and the slots behind them change the rows. Requests from a row arrive as that row's
 * signals; the slots find the row through sender() and pass the request on to the model or the
 * ports. speaking_count_ moves with the students' own reports and departures, not with the
 * teacher's clicks, and limits new permissions.
 */
#include "classroom/ui/members/classroom_member_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "classroom/classroom_member_manager.h"
#include "classroom/ui/members/class_member_meta_types.h"
#include "classroom/ui/members/class_student_item_form_ex.h"
#include "classroom/ui/members/list_of_classroom_camera.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/window_registry.h"

namespace {

constexpr int kMemberCountWidth = 60;
constexpr int kClassVideoButtonWidth = 108;
constexpr int kClassVideoButtonHeight = 40;
constexpr int kSpeakLimitBoxSeconds = 3;

}  // namespace

// Uses the shared model and the default ports; the other constructor takes both from its caller
// and does the actual work.
ClassroomMemberFormEx::ClassroomMemberFormEx(QWidget* parent)
    : ClassroomMemberFormEx(ClassroomMemberManager::GetInstance(),
                            ClassroomMemberListPorts::Default(), parent) {}

ClassroomMemberFormEx::ClassroomMemberFormEx(ClassroomMemberManager* model,
                                             ClassroomMemberListPorts ports, QWidget* parent)
    : QWidget(parent), model_(model), ports_(std::move(ports)) {
  // Qt can queue a signal to another thread only when its argument types are registered, so this
  // comes before the connections made in InitForm.
  RegisterClassMemberMetaTypes();
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  InitForm();
}

ClassroomMemberFormEx::~ClassroomMemberFormEx() = default;

// Leaves the list empty. Rows come from AddStudentRow, and SlotMemberEnter fills rows that exist
// instead of adding new ones, so the places must be added before arriving students can show up.
void ClassroomMemberFormEx::InitForm() {
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("wid_top"));
  outer->addWidget(top);
  auto* strip = new QHBoxLayout(top);
  strip->setSpacing(0);
  strip->setContentsMargins(0, 8, 0, 0);

  auto* count_column = new QVBoxLayout;
  count_column->setSpacing(0);
  count_column->setContentsMargins(0, 0, 0, 0);
  lb_count_ = new QLabel(QObject::tr("TOP_CLASSROOM_LB_COUNT"), top);
  lb_count_->setAlignment(Qt::AlignCenter);
  lb_count_->setFixedWidth(kMemberCountWidth);
  lb_count_->setObjectName(QStringLiteral("lb_text_11"));
  count_column->addWidget(lb_count_);
  strip->addLayout(count_column);

  list_ = new QListWidget(top);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  // The rows run sideways and may be wider than the view; scrolling by pixel lets the strip stop
  // partway through a row.
  list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setFlow(QListView::LeftToRight);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setObjectName(QStringLiteral("list_class_members"));
  SetObjectNameAndRefresh(list_->horizontalScrollBar(), QStringLiteral("stu_member_bar"));
  list_->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  strip->addWidget(list_);

  auto* button_column = new QHBoxLayout;
  button_column->setContentsMargins(8, 0, 0, 0);
  btn_class_video_ = new QPushButton(top);
  btn_class_video_->setObjectName(QStringLiteral("btn_class_video"));
  btn_class_video_->setFixedSize(kClassVideoButtonWidth, kClassVideoButtonHeight);
  btn_class_video_->setCursor(Qt::PointingHandCursor);
  button_column->addWidget(btn_class_video_);
  strip->addLayout(button_column);
  connect(btn_class_video_, &QPushButton::clicked, this,
          &ClassroomMemberFormEx::SlotBtnClassVideoClicked);

  // The callbacks do nothing but emit. With Qt's automatic connection an emit from another thread
  // is queued to the form's thread, while one from the same thread runs the slot at once, so the
  // widgets are touched on their own thread either way. removers_ collects what each registration
  // returns.
  removers_ += model_->RegVideoStatusCallback(ToWeakCallback(
      [this](const ClassMemberInfo& member) { emit SignalVideoStatusChanged(member); }));
  removers_ += model_->RegMemberEnterCallback(ToWeakCallback(
      [this](const std::vector<ClassMemberInfo>& members) { emit SignalMemberEnter(members); }));
  removers_ += model_->RegMemberLeaveCallback(
      ToWeakCallback([this](const ClassMemberInfo& member) { emit SignalMemberLeave(member); }));
  connect(this, &ClassroomMemberFormEx::SignalVideoStatusChanged, this,
          &ClassroomMemberFormEx::SlotVideoStatusChanged);
  connect(this, &ClassroomMemberFormEx::SignalMemberEnter, this,
          &ClassroomMemberFormEx::SlotMemberEnter);
  connect(this, &ClassroomMemberFormEx::SignalMemberLeave, this,
          &ClassroomMemberFormEx::SlotMemberLeave);
}

// The row signals carry no arguments, so the slots they are connected to recover the row through
// SenderRow.
void ClassroomMemberFormEx::AddStudentRow(const ClassMemberInfo& member) {
  auto* row = new ClassStudentItemFormEx(model_);
  row->SetMemberInfo(member);
  connect(row, &ClassStudentItemFormEx::SignalAllowStudentSpeak, this,
          &ClassroomMemberFormEx::SlotAllowStudentSpeak);
  connect(row, &ClassStudentItemFormEx::SignalForbidStudentSpeak, this,
          &ClassroomMemberFormEx::SlotForbidStudentSpeak);
  connect(row, &ClassStudentItemFormEx::SignalKickStudentOut, this,
          &ClassroomMemberFormEx::SlotKickStudentOut);
  connect(row, &ClassStudentItemFormEx::SignalOperateVideo, this,
          &ClassroomMemberFormEx::SlotOperateVideo);
  auto* item = new QListWidgetItem;
  item->setSizeHint(row->size());
  // The item has to be in the list before its widget is set, because setItemWidget finds the place
  // by the item's index. From then on the list owns both the item and the row.
  list_->addItem(item);
  list_->setItemWidget(item, row);
}

void ClassroomMemberFormEx::SetRoomId(int64_t room_id) {
  if (room_id != 0) {
    room_id_ = room_id;
  }
}

int ClassroomMemberFormEx::RowCount() const { return list_->count(); }

// Gives null when the item holds no student row, which is why the loops below test the result
// before using it.
ClassStudentItemFormEx* ClassroomMemberFormEx::RowAt(int index) const {
  return qobject_cast<ClassStudentItemFormEx*>(list_->itemWidget(list_->item(index)));
}

// Searches by account id, the key that speaking reports carry. Video changes are matched on userId
// instead, so the two ids must not be mixed up.
ClassStudentItemFormEx* ClassroomMemberFormEx::FindRow(const std::string& accid) const {
  for (int i = 0; i < list_->count(); ++i) {
    ClassStudentItemFormEx* row = RowAt(i);
    if (row != nullptr && row->GetAccountId() == accid) {
      return row;
    }
  }
  return nullptr;
}

// sender() is set only while a slot runs because of a signal. Called as a plain function, the
// slots that use this get null and return without doing anything.
ClassStudentItemFormEx* ClassroomMemberFormEx::SenderRow() const {
  return qobject_cast<ClassStudentItemFormEx*>(sender());
}

// Counts the model's members and not the rows, since the list also holds empty places.
void ClassroomMemberFormEx::UpdateCount() {
  lb_count_->setText(QString::number(model_->GetMembers().size()) + QObject::tr("COMMON_PEOPLE"));
}

// Relies on the model already holding the newcomers at its end: with 7 members of whom 2 are new,
// first is 5 and the records go to rows 5 and 6, right behind the students already shown.
void ClassroomMemberFormEx::SlotMemberEnter(const std::vector<ClassMemberInfo>& members) {
  const int total = static_cast<int>(model_->GetMembers().size());
  const int first = total - static_cast<int>(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    const int position = first + static_cast<int>(i);
    // A newcomer without a place in the list gets no row but is still in the head count, which
    // comes from the model.
    if (position < 0 || position >= list_->count()) {
      continue;
    }
    if (ClassStudentItemFormEx* row = RowAt(position)) {
      row->SetMemberInfo(members[i]);
    }
  }
  UpdateCount();
}

// Takes the leaver's row out and appends an empty one, so the number of rows stays the same and
// those behind move up. From A, B, C, empty, the departure of B gives A, C, empty, empty. Keeping
// the students packed at the front is what makes the positions computed in SlotMemberEnter right.
void ClassroomMemberFormEx::SlotMemberLeave(const ClassMemberInfo& member) {
  for (int i = 0; i < list_->count(); ++i) {
    ClassStudentItemFormEx* row = RowAt(i);
    if (row == nullptr || row->GetAccountId() != member.accountId) {
      continue;
    }
    if (row->GetSpeakState() == ClassroomMemberManager::kMaySpeak) {
      --speaking_count_;
    }
    // The row may be the sender of what is being handled: it goes later.
    list_->removeItemWidget(list_->item(i));
    // Deletion waits for the event loop, so the row is hidden now to vanish from the strip at
    // once.
    row->hide();
    row->deleteLater();
    delete list_->takeItem(i);
    AddStudentRow(ClassMemberInfo());
    break;
  }
  UpdateCount();
}

void ClassroomMemberFormEx::SlotVideoStatusChanged(const ClassMemberInfo& member) {
  // A pending invitation does not reach the row, which keeps the status it had.
  if (member.videoStatus == ClassroomMemberManager::kInviting) {
    return;
  }
  for (int i = 0; i < list_->count(); ++i) {
    ClassStudentItemFormEx* row = RowAt(i);
    if (row != nullptr && row->GetMemberInfo().userId == member.userId) {
      row->SetVideoStatus(member.videoStatus);
      return;
    }
  }
}

// The order of the tests sets the priority: a raised hand comes first, then permission to speak,
// then a lowered hand, then the end of speaking. A report with hand 1 and speaking 1 therefore
// shows a raised hand and leaves the count alone. Reports for an account without a row are
// dropped.
void ClassroomMemberFormEx::OnSpeakCommand(const std::string& accid, int speaking, int hand) {
  ClassStudentItemFormEx* row = FindRow(accid);
  if (row == nullptr) {
    return;
  }
  const int current = row->GetSpeakState();
  if (hand == 1) {
    row->SetSpeakState(ClassroomMemberManager::kHandRaised);
    MoveHandRaiserForward(accid);
  } else if (speaking == 1) {
    ++speaking_count_;
    row->SetSpeakState(ClassroomMemberManager::kMaySpeak);
  } else if (hand == 2 && current == ClassroomMemberManager::kHandRaised) {
    // Lowering the hand matters only on a row that shows a raised one, and since that student was
    // not speaking the count stays as it is.
    row->SetSpeakState(ClassroomMemberManager::kSilent);
  } else if (speaking == 2) {
    if (current == ClassroomMemberManager::kMaySpeak) {
      row->SetSpeakState(ClassroomMemberManager::kSilent);
    } else if (hand == 0) {
      --speaking_count_;
      row->SetSpeakState(ClassroomMemberManager::kSilent);
    } else {
      row->SetSpeakState(current);
    }
  } else {
    row->SetSpeakState(current);
  }
}

// Brings the raiser forward by swapping records with the first silent row ahead; the row widgets
// stay where they are. With A speaking, B and C silent and D raising a hand, the strip becomes A,
// D, C, B.
void ClassroomMemberFormEx::MoveHandRaiserForward(const std::string& accid) {
  ClassStudentItemFormEx* silent = nullptr;
  for (int i = 0; i < list_->count(); ++i) {
    ClassStudentItemFormEx* row = RowAt(i);
    if (row == nullptr) {
      continue;
    }
    if (row->GetAccountId() == accid) {
      if (silent != nullptr) {
        // Copied first, because the next call overwrites the row it came from.
        const ClassMemberInfo raiser = row->GetMemberInfo();
        row->SetMemberInfo(silent->GetMemberInfo());
        row->SetSpeakState(ClassroomMemberManager::kSilent);
        silent->SetMemberInfo(raiser);
        silent->SetSpeakState(ClassroomMemberManager::kHandRaised);
      }
      // Only rows ahead of the raiser are candidates; when none of them is silent, the raiser
      // keeps the present place.
      return;
    }
    if (silent == nullptr && row->GetSpeakState() == ClassroomMemberManager::kSilent) {
      silent = row;
    }
  }
}

// With 4 students speaking the click goes through, with 5 it is refused with a timed box. The
// count is not raised here: OnSpeakCommand does that when the student's client reports speaking 1.
void ClassroomMemberFormEx::SlotAllowStudentSpeak() {
  if (speaking_count_ >= kMaxSpeakers) {
    ShowTimedMsgBox(QObject::tr("CLASSROOM_SPEAK_PEOPLE_MAX_SIZE_MSGBOX").toStdU16String(), u"提示",
                    kSpeakLimitBoxSeconds);
    return;
  }
  ClassStudentItemFormEx* row = SenderRow();
  if (row == nullptr) {
    return;
  }
  // A port may be left empty, and calling an empty std::function throws, so each one is tested
  // before use.
  if (ports_.addOperationRecord) {
    ports_.addOperationRecord("tea_allow_stu_speak");
  }
  row->SetSpeakState(ClassroomMemberManager::kMaySpeak);
  if (ports_.sendAllowSpeak) {
    ports_.sendAllowSpeak(row->GetAccountId(), room_id_);
  }
}

// Silences the row at once, ahead of the student's report. When that report comes as speaking 2
// and hand 0, OnSpeakCommand finds the row already silent and takes one off the count.
void ClassroomMemberFormEx::SlotForbidStudentSpeak() {
  ClassStudentItemFormEx* row = SenderRow();
  if (row == nullptr) {
    return;
  }
  if (ports_.addOperationRecord) {
    ports_.addOperationRecord("tea_forbid_stu_speak");
  }
  row->SetSpeakState(ClassroomMemberManager::kSilent);
  if (ports_.sendForbidSpeak) {
    ports_.sendForbidSpeak(row->GetAccountId(), room_id_);
  }
}

// Only asks and hands the request to the model. The row stays as it is until SlotMemberLeave
// removes it.
void ClassroomMemberFormEx::SlotKickStudentOut() {
  ClassStudentItemFormEx* row = SenderRow();
  if (row == nullptr) {
    return;
  }
  const ClassMemberInfo member = row->GetMemberInfo();
  const std::u16string text =
      FormatWString(GetLiteralTextW("student_invited_out_classroom_student"), member.nickName);
  // The box outlives the row when the student leaves meanwhile: only the ids travel.
  ClassroomMemberManager* model = model_;
  auto kick = ToWeakCallback([model, member](int answer) {
    // Answer 0 is the one that goes through with the removal; with other answers nothing happens.
    if (answer == 0) {
      model->KickMember(member.accountId, member.userId);
    }
  });
  ShowMsgBox(text, kick, QObject::tr("COMMON_HINT").toStdU16String(),
             QObject::tr("COMMON_OK").toStdU16String(),
             QObject::tr("COMMON_CANCEL").toStdU16String(), false, false);
}

// Works as a toggle on the status in the row's record: the three open states lead to closing, a
// pending invitation is left alone, and the remaining states lead to a new invitation.
void ClassroomMemberFormEx::SlotOperateVideo() {
  ClassStudentItemFormEx* row = SenderRow();
  if (row == nullptr) {
    return;
  }
  const ClassMemberInfo member = row->GetMemberInfo();
  switch (member.videoStatus) {
    case ClassroomMemberManager::kVideoOn:
    case ClassroomMemberManager::kCameraOff:
    case ClassroomMemberManager::kEnlarged:
      model_->SetVideoStatus(member.userId, ClassroomMemberManager::kVideoClosed,
                             ClassroomMemberManager::kTeacherSide, false);
      return;
    case ClassroomMemberManager::kInviting:
      return;
    default:
      break;
  }
  // Asked before the window is shown, because showing it can change the answer; the same value
  // then goes to both the window and the model.
  const bool delayed = ports_.needsVideoLoading && ports_.needsVideoLoading();
  if (ports_.showVideoWindow) {
    ports_.showVideoWindow(delayed);
  }
  model_->SetVideoStatus(member.userId, ClassroomMemberManager::kInviting,
                         ClassroomMemberManager::kTeacherSide, delayed);
}

// Keeps a single chooser open: it registers under kClassName as both class name and id, so the
// lookup finds an open one and brings it to the front.
void ClassroomMemberFormEx::SlotBtnClassVideoClicked() {
  QWidget* open = WindowRegistry::GetInstance().GetWindow(ListOfClassroomCamera::kClassName,
                                                          ListOfClassroomCamera::kClassName);
  if (open != nullptr) {
    open->activateWindow();
    return;
  }
  // The chooser gets this form's model and ports, so both windows act on the same members and
  // through the same hooks. Having no parent, it is a window of its own.
  auto* chooser = new ListOfClassroomCamera(model_, ports_);
  chooser->Create();
  chooser->show();
}
