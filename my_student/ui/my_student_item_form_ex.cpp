/*
 * Shows one student as a row of the list and turns hovers, clicks and menu choices into signals or
 * calls on the ports. SetStudentInfo and Refill both end in ShowStudent, which stores the record
 * and refreshes name, portrait, presence and dot; the action slots later pass on that stored
 * record. Selection and the open menu are kept as flags that LookState translates when the row is
 * painted, so a change of either must be followed by update().
 */
#include "my_student/ui/my_student_item_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "my_student/ui/student_row_ports.h"
#include "my_student/ui/styled_background.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/widget_factory.h"

// The ports are borrowed and read at each use, so they must outlive the row. Only remark_name may
// be left empty; the chat, call and delete ports are called without a test.
MyStudentItemFormEx::MyStudentItemFormEx(const StudentRowPorts* ports, QWidget* parent)
    : QWidget(parent), ports_(ports) {
  // One style name for every look: the look is a state chosen at paint time, so
  // selecting or hovering a row never restyles it.
  setObjectName("wid_5");
  BuildForm();
  BuildMenu();
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          &MyStudentItemFormEx::SlotOpenContextMenu);
  connect(btn_close_, &QPushButton::clicked, this, &MyStudentItemFormEx::SlotDeleteStudent);
}

void MyStudentItemFormEx::BuildForm() {
  auto* row = new QHBoxLayout(this);
  row->setSpacing(0);
  row->setContentsMargins(8, 0, 0, 0);
  // The spacers hold the column's width, so the portrait and texts stay where
  // they are while the button shows on hover and hides again.
  auto* close_column = new QVBoxLayout();
  close_column->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
  btn_close_ = MakeButton("btn_close", this, QSize(9, 9));
  btn_close_->setEnabled(false);
  btn_close_->hide();
  close_column->addWidget(btn_close_);
  close_column->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Expanding));
  row->addLayout(close_column);
  head_ = new CustomHeadFormEx(40, 40, this);
  head_->SetMaskImage(u"res/images/image_head/head_mask_30.png");
  head_->SetShadowImage(u"res/images/image_head/head_shadow.png", 2, 2, 2, 2);
  row->addWidget(head_);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  texts->setContentsMargins(6, 0, 0, 0);
  texts->addStretch(1);
  lb_name_ = MakeLabel("lb_text_8", this);
  lb_name_->setTextFormat(Qt::PlainText);
  lb_name_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  texts->addWidget(lb_name_);
  lb_online_status_ = MakeLabel("lb_text_319", this);
  texts->addWidget(lb_online_status_);
  // Texts of a fixed box: a refilled row shows another student without a relayout.
  for (QLabel* label : {lb_name_, lb_online_status_}) {
    // Polishing applies the style sheet's font first; without it the size hint, and so the fixed
    // height, could come from the default font.
    label->ensurePolished();
    label->setFixedSize(kTextWidth, label->sizeHint().height());
  }
  texts->addStretch(1);
  row->addLayout(texts);
  row->addStretch(1);
  // The dot sits in a box of its own: showing or hiding it leaves the row's layout alone.
  auto* dot_box = new QWidget(this);
  dot_box->setFixedSize(8, 8);
  lb_status_ = MakeLabel("lb_icon_status", dot_box, QSize(8, 8));
  row->addWidget(dot_box, 0, Qt::AlignVCenter);
  row->addSpacing(8);
  QPalette look = palette();
  look.setBrush(QPalette::All, backgroundRole(), Qt::white);
  setPalette(look);
  setAutoFillBackground(true);
  setFixedHeight(80);
}

void MyStudentItemFormEx::BuildMenu() {
  context_menu_ = new QMenu(this);
  context_menu_->setFixedSize(128, 129);
  struct {
    QString text;
    void (MyStudentItemFormEx::*slot)();
  } const entries[] = {
      {QObject::tr("MY_STUDENT_ITEM_M_SEND_MSG_"), &MyStudentItemFormEx::SlotSendMsg},
      {QObject::tr("MY_STUDENT_ITEM_M_START_RTS_"), &MyStudentItemFormEx::SlotStartRts},
      {QObject::tr("MY_STUDENT_ITEM_M_REMARK_NAME_"), &MyStudentItemFormEx::SlotRemarkName},
      {QObject::tr("MY_STUDENT_ITEM_M_DELETE_"), &MyStudentItemFormEx::SlotDeleteStudent}};
  for (const auto& entry : entries) {
    // Comparing the slot sets the delete entry apart from the others by a separator, wherever it
    // stands in the table.
    if (entry.slot == &MyStudentItemFormEx::SlotDeleteStudent) {
      context_menu_->addSeparator();
    }
    auto* action = new QAction(entry.text, this);
    connect(action, &QAction::triggered, this, entry.slot);
    context_menu_->addAction(action);
  }
}

// An unknown status gives a null string, which SetStudentInfo tests with isNull to tell it from a
// real text.
QString MyStudentItemFormEx::PresenceText(int parent_status) {
  switch (parent_status) {
    case 0:
    case 2:
      return GetLiteralText("stu_online");
    case 1:
      return GetLiteralText("stu_inclass");
    case 3:
      return GetLiteralText("stu_offline");
    default:
      return QString();
  }
}

// Updates the row for new data and keeps the presence text already shown when the status is
// unknown: a row reading "in class" from status 1 still does so after a status of 7.
void MyStudentItemFormEx::SetStudentInfo(const MyStudentInfo& student) {
  const QString presence = PresenceText(student.parentStatus);
  ShowStudent(student, presence.isNull() ? lb_online_status_->text() : presence);
}

// Reuses the row for another student, so nothing of the former one may stay. The close button goes
// back to its hidden state, and an unknown status empties the presence text instead of keeping the
// old one.
void MyStudentItemFormEx::Refill(const MyStudentInfo& student, bool selected) {
  btn_close_->setEnabled(false);
  btn_close_->hide();
  ShowStudent(student, PresenceText(student.parentStatus));
  SetSelected(selected);
}

void MyStudentItemFormEx::ShowStudent(const MyStudentInfo& student, const QString& presence) {
  // Stored first, because ShowName and the lines below read student_ and not the parameter.
  student_ = student;
  ShowName();
  head_->LoadHeadImageWithCallback(HeadsFolder(), student_.portraitUrl, {});
  lb_online_status_->setText(presence);
  // Status 3 is the one PresenceText calls offline; every other value, known or not, leaves the
  // portrait in colour.
  head_->SetGray(student_.parentStatus == 3);
  lb_status_->setVisible(!student_.readCardInfo);
}

// A folder given in the ports takes the place of the user's own heads folder.
std::u16string MyStudentItemFormEx::HeadsFolder() const {
  return ports_->heads_folder.empty() ? GetHeadsDir() : ports_->heads_folder;
}

// The remark name wins over the student's own name when there is one. The text is shortened to
// kTextWidth, the fixed width of the label, so a long name cannot widen the row.
void MyStudentItemFormEx::ShowName() {
  const std::u16string& name =
      student_.remarkName.empty() ? student_.parentName : student_.remarkName;
  lb_name_->setText(ElideTextToWidth(name, 0, 13, kTextWidth, false));
}

void MyStudentItemFormEx::SetSelected(bool selected) {
  // Repaints only on a real change, so setting the same state again costs nothing.
  if (selected_ != selected) {
    selected_ = selected;
    update();
  }
}

// Marks the student as read in the row's own copy and hides the dot at once. A later
// SetStudentInfo or Refill with a record still marked unread brings the dot back.
void MyStudentItemFormEx::SelectItem() {
  student_.readCardInfo = true;
  lb_status_->hide();
  SetSelected(true);
}

void MyStudentItemFormEx::SlotRemarkName() {
  if (ports_->remark_name) {
    ports_->remark_name(student_);
  }
}

void MyStudentItemFormEx::SlotOpenContextMenu(const QPoint& pos) {
  menu_open_ = true;
  update();
  // exec runs an event loop of its own and returns when the menu closes, so menu_open_ is true
  // just while the menu is up. The update() before it only schedules a repaint, which that loop
  // then carries out; the one after it restores the ordinary look.
  context_menu_->exec(mapToGlobal(pos));
  menu_open_ = false;
  update();
}

void MyStudentItemFormEx::SlotSendMsg() { ports_->start_chat(StudentChatSession(student_)); }

void MyStudentItemFormEx::SlotStartRts() {
  ports_->start_call(StudentCallRecord(student_, "pc_stu_item"));
}

// Reached from both the close button and the menu. The row only passes the request on and does not
// remove itself.
void MyStudentItemFormEx::SlotDeleteStudent() { ports_->delete_student(student_); }

// The button is enabled only while the pointer is over the row; leaveEvent and Refill undo this.
void MyStudentItemFormEx::enterEvent(QEvent* /*event*/) {
  btn_close_->setEnabled(true);
  btn_close_->show();
  update();
}

void MyStudentItemFormEx::leaveEvent(QEvent* /*event*/) {
  btn_close_->setEnabled(false);
  btn_close_->hide();
  update();
}

// Announces a left click without changing the row's look, which waits for SelectItem or
// SetSelected. The base class then ignores the event, so the press travels on to the parent
// widget.
void MyStudentItemFormEx::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    emit SignalStudentItemSelected();
  }
  QWidget::mousePressEvent(event);
}

// Both flags can be set together, as when the menu is opened on the selected row; the hover is not
// among the states returned here.
QStyle::State MyStudentItemFormEx::LookState() const {
  // The style sheet ranks the looks: selected over an open menu over a hover.
  QStyle::State state = QStyle::State_None;
  if (selected_) {
    state |= QStyle::State_Selected;
  }
  if (menu_open_) {
    state |= QStyle::State_Open;
  }
  return state;
}

void MyStudentItemFormEx::paintEvent(QPaintEvent* /*event*/) {
  PaintStyledBackground(this, LookState());
}
