/*
 * Lets the teacher gather students and open their videos together. InitWindow builds the widgets,
 * loads the present members and then registers with the model; the other methods use the layouts
 * and the count label directly, so it must have run first. Ticks, removals, status changes and
 * departures end in SelectStudent, DeselectStudent or RemoveLeftMember, which keep the left ticks,
 * the right rows and the count in line. No separate list of chosen ids exists: the rows in
 * selected_layout_ are the selection, and SlotOpen reads them.
 */
#include "classroom/ui/members/list_of_classroom_camera.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "classroom/classroom_member_manager.h"
#include "classroom/ui/members/class_member_meta_types.h"
#include "classroom/ui/members/stu_camera_item.h"
#include "classroom/ui/video_ceiling_tip.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kChooserWidth = 420;
constexpr int kChooserHeight = 490;
constexpr int kChooserToastSeconds = 3;

// Wraps one of the two lists. The content is resized with the view, so its rows follow the
// column's width while the horizontal bar stays off. The scroll area takes ownership of the
// content.
QScrollArea* MakeChooserScroll(QWidget* parent, QWidget* content) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  scroll->setWidget(content);
  return scroll;
}

// Reads the rows from the layout itself, so the result cannot drift from what is shown. Items that
// hold no StuCameraItem fail the cast and are skipped.
std::vector<StuCameraItem*> ChooserRows(QVBoxLayout* layout) {
  std::vector<StuCameraItem*> rows;
  for (int i = 0; i < layout->count(); ++i) {
    if (auto* row = qobject_cast<StuCameraItem*>(layout->itemAt(i)->widget())) {
      rows.push_back(row);
    }
  }
  return rows;
}

// Finds a student by userId within one list; null means the student has no row there, which
// SelectStudent reads as not chosen yet.
StuCameraItem* ChooserRowOf(QVBoxLayout* layout, const std::string& user_id) {
  for (StuCameraItem* row : ChooserRows(layout)) {
    if (row->GetMemberInfo().userId == user_id) {
      return row;
    }
  }
  return nullptr;
}

// Accepts null, so callers can pass the result of a failed search straight in. The row leaves the
// layout at once and is deleted later, so a count taken right after the call no longer includes
// it.
void DropChooserRow(QVBoxLayout* layout, StuCameraItem* row) {
  if (row == nullptr) {
    return;
  }
  // The row may be the sender of the signal being handled.
  layout->removeWidget(row);
  row->hide();
  row->deleteLater();
}

}  // namespace

ListOfClassroomCamera::ListOfClassroomCamera(QWidget* parent)
    : ListOfClassroomCamera(ClassroomMemberManager::GetInstance(),
                            ClassroomMemberListPorts::Default(), parent) {}

// Sets up only the window itself. The labels, buttons and layouts stay null until InitWindow runs.
ListOfClassroomCamera::ListOfClassroomCamera(ClassroomMemberManager* model,
                                             ClassroomMemberListPorts ports, QWidget* parent)
    : BaseWindow(parent), model_(model), ports_(std::move(ports)) {
  RegisterClassMemberMetaTypes();
  setWindowFlags(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(kChooserWidth, kChooserHeight);
  setWindowTitle(GetLiteralText("classroom_vedio"));
}

ListOfClassroomCamera::~ListOfClassroomCamera() = default;

void ListOfClassroomCamera::BuildForm() {
  auto* outer = new QVBoxLayout(this);
  auto* bg = new QWidget(this);
  // The panel is 400 by 470 inside a window of 420 by 490; the translucent margin leaves room for
  // the shadow applied at the end.
  bg->setFixedSize(kChooserWidth - 20, kChooserHeight - 20);
  outer->addWidget(bg);
  auto* bg_layout = new QVBoxLayout(bg);
  bg_layout->setSpacing(0);
  bg_layout->setContentsMargins(0, 0, 0, 0);

  auto* title = new QWidget(bg);
  title->setFixedHeight(35);
  auto* title_layout = new QHBoxLayout(title);
  title_layout->setContentsMargins(12, -1, 12, -1);
  lb_title_ = new QLabel(QStringLiteral("班课视频"), title);
  btn_close_ = new QPushButton(title);
  btn_close_->setFixedSize(15, 15);
  title_layout->addWidget(lb_title_);
  title_layout->addStretch();
  title_layout->addWidget(btn_close_);
  bg_layout->addWidget(title);

  auto* body = new QWidget(bg);
  auto* body_layout = new QVBoxLayout(body);
  body_layout->setSpacing(3);
  body_layout->setContentsMargins(0, 10, 0, 10);
  auto* headline = new QLabel(
      QStringLiteral("班课视频目前仅支持以下版本：\n1.维克萨乐pc4.0版本 2.安卓v3.43及以上版本"),
      body);
  headline->setAlignment(Qt::AlignCenter);
  headline->setFixedHeight(40);
  body_layout->addWidget(headline);

  auto* lists = new QHBoxLayout;
  lists->setSpacing(2);
  lists->setContentsMargins(0, 0, 2, 0);
  // Named before the scroll areas take them: taking a widget polishes it.
  auto* all_widget = new QWidget;
  all_widget->setObjectName(QStringLiteral("wid_1"));
  auto* layout_stu_all = new QVBoxLayout(all_widget);
  layout_stu_all->setContentsMargins(0, 0, 0, 0);
  // The rows get a layout of their own inside the column. Rows appended to it stay above the
  // stretch that pushes them to the top, and ChooserRows walks a layout with nothing else in it.
  all_layout_ = new QVBoxLayout;
  layout_stu_all->insertLayout(0, all_layout_);
  layout_stu_all->addStretch();
  auto* line = new QLabel(body);
  line->setFixedWidth(1);
  auto* sel_widget = new QWidget;
  sel_widget->setObjectName(QStringLiteral("wid_1"));
  auto* layout_stu_sel = new QVBoxLayout(sel_widget);
  layout_stu_sel->setContentsMargins(0, 0, 0, 0);
  // Stands only until InitWindow puts in the real count after loading the members.
  lb_num_sel_ = new QLabel(QStringLiteral("已选3/8位"), sel_widget);
  lb_num_sel_->setFixedHeight(18);
  lb_num_sel_->setObjectName(QStringLiteral("lb_text_306"));
  layout_stu_sel->addWidget(lb_num_sel_);
  selected_layout_ = new QVBoxLayout;
  // Index 1 puts the chosen rows between the count label and the stretch.
  layout_stu_sel->insertLayout(1, selected_layout_);
  layout_stu_sel->addStretch();
  lists->addWidget(MakeChooserScroll(body, all_widget));
  lists->addWidget(line);
  lists->addWidget(MakeChooserScroll(body, sel_widget));
  body_layout->addLayout(lists);

  auto* open_row = new QHBoxLayout;
  open_row->setSpacing(0);
  btn_open_ = new QPushButton(QStringLiteral("开启视频"), body);
  btn_open_->setFixedSize(100, 48);
  open_row->addWidget(btn_open_);
  body_layout->addLayout(open_row);
  auto* tips = new QLabel(QStringLiteral("添加学生开启视频，最多邀请8位学生"), body);
  tips->setAlignment(Qt::AlignCenter);
  tips->setFixedHeight(20);
  body_layout->addWidget(tips);
  bg_layout->addWidget(body);

  lb_title_->setObjectName(QStringLiteral("lb_text_28"));
  btn_close_->setObjectName(QStringLiteral("btn_close_1"));
  headline->setObjectName(QStringLiteral("lb_text_365"));
  line->setObjectName(QStringLiteral("lb_seprator_4"));
  btn_open_->setObjectName(QStringLiteral("btn_12"));
  tips->setObjectName(QStringLiteral("lb_text_306"));
  bg->setObjectName(QStringLiteral("wid_1"));
  for (QPushButton* button : {btn_close_, btn_open_}) {
    button->setCursor(Qt::PointingHandCursor);
  }
  ApplyShadowEffect(GetGreyShadowEffect(0.5), bg);
}

// The order matters: the widgets must exist before members are loaded into them, and the count is
// taken after loading because it is the number of rows on the right.
void ListOfClassroomCamera::InitWindow() {
  BuildForm();
  connect(btn_close_, &QPushButton::clicked, this, &ListOfClassroomCamera::SlotClose);
  connect(btn_open_, &QPushButton::clicked, this, &ListOfClassroomCamera::SlotOpen);
  connect(this, &ListOfClassroomCamera::SignalMemberEnter, this,
          &ListOfClassroomCamera::SlotMemberEnter);
  connect(this, &ListOfClassroomCamera::SignalMemberLeave, this,
          &ListOfClassroomCamera::SlotMemberLeave);
  connect(this, &ListOfClassroomCamera::SignalMemberStatusChanged, this,
          &ListOfClassroomCamera::SlotMemberStatusChanged);
  LoadMembers();
  lb_num_sel_->setText(QString::fromStdU16String(FormatWString(
      GetLiteralTextW("selected_some_wei"), static_cast<int>(SelectedRows().size()), kMaxVideos)));
  // As the callbacks only emit, a model event from another thread is queued to this window's
  // thread before it touches a row. Registering after LoadMembers means the handlers find the
  // lists already filled.
  removers_ += model_->RegMemberEnterCallback(ToWeakCallback(
      [this](const std::vector<ClassMemberInfo>& members) { emit SignalMemberEnter(members); }));
  removers_ += model_->RegMemberLeaveCallback(
      ToWeakCallback([this](const ClassMemberInfo& member) { emit SignalMemberLeave(member); }));
  removers_ += model_->RegVideoStatusCallback(ToWeakCallback(
      [this](const ClassMemberInfo& member) { emit SignalMemberStatusChanged(member); }));
}

// Puts each member on the left and repeats on the right those whose video is on or merely has its
// camera off, so the chooser opens with the running videos already chosen.
void ListOfClassroomCamera::LoadMembers() {
  for (const auto& [accid, member] : model_->GetMembers()) {
    AddMemberItem(member);
    if (member.videoStatus == ClassroomMemberManager::kVideoOn ||
        member.videoStatus == ClassroomMemberManager::kCameraOff) {
      AddSelectedItem(member);
    }
  }
}

// Rows for both lists are wired alike and differ only in kind. The row has no parent here; adding
// it to a layout hands it to the widget that holds the layout.
StuCameraItem* ListOfClassroomCamera::NewRow(const ClassMemberInfo& member, int kind) {
  auto* row = new StuCameraItem;
  row->SetMemberInfo(member, kind);
  connect(row, &StuCameraItem::SignalSelectStu, this, &ListOfClassroomCamera::SlotSelectStu);
  connect(row, &StuCameraItem::SignalRemoveStu, this, &ListOfClassroomCamera::SlotRemoveStu);
  return row;
}

void ListOfClassroomCamera::AddMemberItem(const ClassMemberInfo& member) {
  all_layout_->addWidget(NewRow(member, StuCameraItem::kAll));
}

void ListOfClassroomCamera::AddSelectedItem(const ClassMemberInfo& member) {
  selected_layout_->addWidget(NewRow(member, StuCameraItem::kSelected));
}

std::vector<StuCameraItem*> ListOfClassroomCamera::AllRows() const {
  return ChooserRows(all_layout_);
}

std::vector<StuCameraItem*> ListOfClassroomCamera::SelectedRows() const {
  return ChooserRows(selected_layout_);
}

// Serves both the teacher's tick and a status change from the model, so it may be called for a
// student already chosen. With 8 rows on the right a ninth student is refused with the tip, while
// one of the 8 just gets the tick again and no second row.
void ListOfClassroomCamera::SelectStudent(const ClassMemberInfo& member) {
  StuCameraItem* listed = ChooserRowOf(all_layout_, member.userId);
  const bool chosen = ChooserRowOf(selected_layout_, member.userId) != nullptr;
  // Only a student not chosen yet counts against the limit; a refused tick goes.
  if (!chosen && SelectedRows().size() >= static_cast<size_t>(kMaxVideos)) {
    if (listed != nullptr) {
      listed->SetTicked(false);
    }
    ShowVideoLimitTip();
    return;
  }
  if (listed != nullptr) {
    listed->SetTicked(true);
  }
  if (!chosen) {
    AddSelectedItem(member);
  }
  UpdateSelectedCount();
}

// Clears the tick and drops the right row; a student missing from either list is no problem, as
// both steps cope with null. The row on the left stays, so the student can be chosen again.
void ListOfClassroomCamera::DeselectStudent(const ClassMemberInfo& member) {
  if (StuCameraItem* listed = ChooserRowOf(all_layout_, member.userId)) {
    listed->SetTicked(false);
  }
  DropChooserRow(selected_layout_, ChooserRowOf(selected_layout_, member.userId));
  UpdateSelectedCount();
}

// Unlike DeselectStudent this takes the left row away too, since a student who has left can no
// longer be chosen.
void ListOfClassroomCamera::RemoveLeftMember(const ClassMemberInfo& member) {
  DropChooserRow(all_layout_, ChooserRowOf(all_layout_, member.userId));
  DropChooserRow(selected_layout_, ChooserRowOf(selected_layout_, member.userId));
  UpdateSelectedCount();
}

// Must follow each change to the right list, because the label is not bound to it. Three rows give
// "3/8" between the two literal texts.
void ListOfClassroomCamera::UpdateSelectedCount() {
  lb_num_sel_->setText(GetLiteralText("yi_selected") + QString::number(SelectedRows().size()) +
                       QStringLiteral("/") + QString::number(kMaxVideos) +
                       GetLiteralText("some_wei"));
}

void ListOfClassroomCamera::ShowVideoLimitTip() { MakeVideoCeilingTip()->show(); }

void ListOfClassroomCamera::SlotClose() { close(); }

// With nothing chosen it shows a toast and keeps the window open, so the teacher can go on
// choosing. Otherwise the ids of all right rows go to the model in one call, in the order shown.
void ListOfClassroomCamera::SlotOpen() {
  const std::vector<StuCameraItem*> rows = SelectedRows();
  if (rows.empty()) {
    ShowToast(GetLiteralTextW("select_students_need_turn_on"), kChooserToastSeconds);
    return;
  }
  std::vector<std::string> user_ids;
  for (const StuCameraItem* row : rows) {
    user_ids.push_back(row->GetMemberInfo().userId);
  }
  // Read before the window is shown, since showing it can change the answer. An empty port counts
  // as no loading needed.
  const bool loading = ports_.needsVideoLoading && ports_.needsVideoLoading();
  if (ports_.showVideoWindow) {
    ports_.showVideoWindow(loading);
  }
  model_->OpenVideos(user_ids);
  close();
}

// The signal has no argument, so the student comes from the row that sent it; called directly,
// without a sender, this does nothing.
void ListOfClassroomCamera::SlotSelectStu() {
  if (auto* row = qobject_cast<StuCameraItem*>(sender())) {
    SelectStudent(row->GetMemberInfo());
  }
}

void ListOfClassroomCamera::SlotRemoveStu() {
  if (auto* row = qobject_cast<StuCameraItem*>(sender())) {
    DeselectStudent(row->GetMemberInfo());
  }
}

// Newcomers appear on the left only, so the count on the right needs no update.
void ListOfClassroomCamera::SlotMemberEnter(const std::vector<ClassMemberInfo>& members) {
  for (const ClassMemberInfo& member : members) {
    AddMemberItem(member);
  }
}

void ListOfClassroomCamera::SlotMemberLeave(const ClassMemberInfo& member) {
  RemoveLeftMember(member);
}

void ListOfClassroomCamera::SlotMemberStatusChanged(const ClassMemberInfo& member) {
  // Everything but closed counts as chosen, a pending invitation included. A change coming from
  // the model passes the same limit as a tick.
  if (member.videoStatus != ClassroomMemberManager::kVideoClosed) {
    SelectStudent(member);
  } else {
    DeselectStudent(member);
  }
}
