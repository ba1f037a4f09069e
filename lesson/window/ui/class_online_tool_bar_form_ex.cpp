/*
 * Lays out the lesson's tools in one row and turns clicks into signals, lesson commands or calls
 * on the lesson window. Drawing tools emit SignalDrawOperateType; clear and undo send a lesson
 * command first, while phone and settings go straight to the window. The colour set by
 * SetPenColorIndex is kept in pen_index_, which SlotStateChanged emits when the eraser is switched
 * off. The mode methods choose which courseware buttons show and whether rotation is allowed.
 */
#include "lesson/window/ui/class_online_tool_bar_form_ex.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "lesson/core/lesson_command_type.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "ui_kit/style_refresh.h"

namespace {

// The menu positions below are computed from the buttons' size, so a change here moves the menus
// too.
constexpr int kToolButtonWidth = 40;
constexpr int kToolButtonHeight = 30;

// A tool: the button above its centred caption, in a frame of its own.
QFrame* MakeToolGroup(QWidget* button, const QString& caption, QLabel** caption_label = nullptr) {
  // Has no parent yet; it gets one when its row is added to a layout that belongs to a widget.
  auto* group = new QFrame;
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  button->setFixedSize(kToolButtonWidth, kToolButtonHeight);
  button->setCursor(Qt::PointingHandCursor);
  column->addWidget(button, 0, Qt::AlignHCenter);
  auto* label = new QLabel(caption);
  label->setObjectName("lb_text_303");
  label->setAlignment(Qt::AlignCenter);
  column->addWidget(label, 0, Qt::AlignHCenter);
  // Only the play button asks for its caption label, because ShowCoursewareArea changes that text
  // later.
  if (caption_label != nullptr) {
    *caption_label = label;
  }
  return group;
}

QToolButton* MakeToolButton(const char* object_name) {
  auto* button = new QToolButton;
  button->setObjectName(object_name);
  return button;
}

// The window's own coordinates of a point of the tool bar, when the tool bar
// sits inside it.
QPoint ToWindowPoint(QWidget* tool_bar, QWidget* window, const QPoint& point) {
  // QWidget::mapTo needs a real ancestor, hence the test. With the bar at (0, 700) in the window,
  // (500, 35) becomes (500, 735); without such a window the point stays in the bar's own
  // coordinates.
  if (window != nullptr && window->isAncestorOf(tool_bar)) {
    return tool_bar->mapTo(window, point);
  }
  return point;
}

}  // namespace

ClassOnlineToolBarFormEx::ClassOnlineToolBarFormEx(QWidget* parent) : QWidget(parent) {
  // Has to come before ConnectTools, which connects the buttons created here.
  BuildForm();
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setFixedHeight(kHeight);
  color_frame_8_->setVisible(true);
  ConnectTools();
}

void ClassOnlineToolBarFormEx::BuildForm() {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_class_bottom");
  outer->addWidget(frame);
  auto* row = new QHBoxLayout(frame);
  row->setSpacing(4);
  row->setContentsMargins(25, 5, 25, 3);

  btn_add_ = MakeToolButton("btn_classroom_add");
  color_frame_9_ = MakeToolGroup(btn_add_, QStringLiteral("添加页面"));
  row->addWidget(color_frame_9_);

  // One frame around the three courseware tools lets the other modes hide them in a single call.
  fr_ppt_ = new QFrame;
  auto* ppt_row = new QHBoxLayout(fr_ppt_);
  ppt_row->setContentsMargins(0, 0, 0, 0);
  ppt_row->setSpacing(4);
  btn_pptplay_ = MakeToolButton("btn_play_h5ppt");
  color_frame_8_ = MakeToolGroup(btn_pptplay_, QStringLiteral("播放课件"), &lb_play_);
  btn_pre_ = MakeToolButton("btn_classroom_pre_h5");
  fr_pre_ = MakeToolGroup(btn_pre_, QStringLiteral("上一帧"));
  btn_next_ = MakeToolButton("btn_classroom_next_h5");
  fr_next_ = MakeToolGroup(btn_next_, QStringLiteral("下一帧"));
  for (QFrame* group : {color_frame_8_, fr_pre_, fr_next_}) {
    ppt_row->addWidget(group);
  }
  row->addWidget(fr_ppt_);
  // Expands to push the drawing tools to the right end of the row.
  row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

  btn_pen_ = MakeToolButton("btn_classroom_black_pen");
  frame_3_ = MakeToolGroup(btn_pen_, QStringLiteral("画笔颜色"));
  btn_clear_ = MakeToolButton("btn_classroom_clear");
  btn_undo_ = MakeToolButton("btn_classroom_undo");
  // A check box, since erasing is a mode that stays on; the other tools act once per click.
  btn_erase_ = new QCheckBox;
  btn_erase_->setObjectName("btn_classroom_erase");
  btn_rotate_ = MakeToolButton("btn_class_rotate");
  btn_phone_ = MakeToolButton("btn_class_phone");
  color_frame_6_ = MakeToolGroup(btn_phone_, QStringLiteral("手机传图"));
  btn_detect_ = MakeToolButton("btn_classroom_setting");
  color_frame_7_ = MakeToolGroup(btn_detect_, QStringLiteral("设置"));
  // Groups whose position or button is needed later have a field; the rest are reached only
  // through their buttons.
  for (QFrame* group :
       {frame_3_, MakeToolGroup(btn_clear_, QStringLiteral("清除")),
        MakeToolGroup(btn_undo_, QStringLiteral("撤销")),
        MakeToolGroup(btn_erase_, QStringLiteral("橡皮擦")),
        MakeToolGroup(btn_rotate_, QStringLiteral("旋转")), color_frame_6_, color_frame_7_}) {
    row->addWidget(group);
  }
}

void ClassOnlineToolBarFormEx::ConnectTools() {
  connect(btn_add_, &QToolButton::clicked, this, &ClassOnlineToolBarFormEx::SlotAddBoard);
  connect(btn_pen_, &QToolButton::clicked, this, &ClassOnlineToolBarFormEx::SlotChangeColor);
  connect(btn_clear_, &QToolButton::clicked, this, &ClassOnlineToolBarFormEx::SlotDrawClean);
  connect(btn_undo_, &QToolButton::clicked, this, &ClassOnlineToolBarFormEx::SlotDrawUndo);
  // stateChanged also fires when code changes the box, which SlotChangeColor relies on; clicked
  // would miss that.
  connect(btn_erase_, &QCheckBox::stateChanged, this, &ClassOnlineToolBarFormEx::SlotStateChanged);
  connect(btn_rotate_, &QToolButton::clicked, this, &ClassOnlineToolBarFormEx::SlotDrawRotate);
  connect(btn_phone_, &QToolButton::clicked, this,
          &ClassOnlineToolBarFormEx::SlotOpenPhoneScanForm);
  connect(btn_detect_, &QToolButton::clicked, this, &ClassOnlineToolBarFormEx::SlotOpenDetectForm);
  // The three courseware buttons are joined signal to signal, so the bar itself does nothing on
  // these clicks.
  connect(btn_pptplay_, &QToolButton::clicked, this, &ClassOnlineToolBarFormEx::SignalPlayH5PPT);
  connect(btn_pre_, &QToolButton::clicked, this, &ClassOnlineToolBarFormEx::SignalH5PlayPre);
  connect(btn_next_, &QToolButton::clicked, this, &ClassOnlineToolBarFormEx::SignalH5PlayNext);
}

void ClassOnlineToolBarFormEx::ShowWhiteBoardMode() {
  fr_ppt_->hide();
  btn_rotate_->setEnabled(false);
}

void ClassOnlineToolBarFormEx::ShowPictureMode() {
  fr_ppt_->hide();
  // Of the display modes only this one allows rotation.
  btn_rotate_->setEnabled(true);
}

void ClassOnlineToolBarFormEx::ShowCoursewarePlayButton() { ShowCoursewareArea(false); }

void ClassOnlineToolBarFormEx::ShowCoursewareStopButton() { ShowCoursewareArea(true); }

// While stopped, only the play button shows; while playing, the two step buttons join it. The same
// button serves for play and stop and emits SignalPlayH5PPT both times, so its name and caption
// alone mark the state here.
void ClassOnlineToolBarFormEx::ShowCoursewareArea(bool playing) {
  fr_ppt_->show();
  fr_pre_->setVisible(playing);
  fr_next_->setVisible(playing);
  SetObjectNameAndRefresh(btn_pptplay_, playing ? "btn_classroom_stop_h5ppt" : "btn_play_h5ppt");
  btn_pptplay_->show();
  lb_play_->setText(playing ? GetLiteralText("play_over") : GetLiteralText("courseware_play"));
  btn_rotate_->setEnabled(false);
}

void ClassOnlineToolBarFormEx::SetPenColorIndex(int colour) {
  // Colours count from 1 and draw types from 0: colour 2 stores 1 and shows the red pen. A colour
  // outside 1 to 3 keeps the current icon.
  pen_index_ = colour - 1;
  static const char* const kPenNames[] = {"btn_classroom_black_pen", "btn_classroom_red_pen",
                                          "btn_classroom_blue_pen"};
  const QString name =
      colour >= 1 && colour <= 3 ? QString(kPenNames[colour - 1]) : btn_pen_->objectName();
  SetObjectNameAndRefresh(btn_pen_, name);
}

void ClassOnlineToolBarFormEx::SlotChangeColor() {
  // Unchecking runs SlotStateChanged at once, which emits the pen's draw type, so erasing has
  // ended before the menu is requested.
  if (btn_erase_->isChecked()) {
    btn_erase_->setCheckState(Qt::Unchecked);
  }
  // The button's position is relative to its group, so the group's x is added: with the bar at
  // screen x 100, the group at 600 and the button at 5, the menu gets 705.
  const QPoint global = mapToGlobal(btn_pen_->pos());
  emit SignalShowPenMenu(global.x() + frame_3_->x(), global.y());
}

void ClassOnlineToolBarFormEx::SlotStateChanged(int state) {
  // Switching the eraser off goes back to the last chosen pen, such as type 1 for red.
  emit SignalDrawOperateType(state == Qt::Checked ? kDrawErase : pen_index_);
}

void ClassOnlineToolBarFormEx::SlotDrawClean() {
  // Sent from here because the left bar's SlotDrawOperateType clears only the local page; undo
  // below works the same way.
  GetLessonWindowCalls().send_command(TEA_DRAW_CLEAR, nullptr, nullptr);
  emit SignalDrawOperateType(kDrawClear);
}

void ClassOnlineToolBarFormEx::SlotDrawUndo() {
  GetLessonWindowCalls().send_command(TEA_DRAW_UNDO, nullptr, nullptr);
  emit SignalDrawOperateType(kDrawUndo);
}

// No command goes out here; in the left bar the board's ImageRotated event is what yields one.
void ClassOnlineToolBarFormEx::SlotDrawRotate() { emit SignalDrawOperateType(kDrawRotate); }

void ClassOnlineToolBarFormEx::SlotAddBoard() {
  // The group lies in an inner frame, so its position is mapped to the bar. A group at (25, 5)
  // gives 25 + 40 + 70 = 135 and 5 + 30 = 35. These are bar coordinates, unlike the screen
  // coordinates of SignalShowPenMenu.
  const QPoint group = color_frame_9_->mapTo(this, QPoint(0, 0));
  emit SignalShowAddBoardMenu(group.x() + btn_add_->width() + 70, group.y() + btn_add_->height());
}

void ClassOnlineToolBarFormEx::SlotOpenPhoneScanForm() {
  ClassOnlineWindowInterface* window = GetClassOnlineWindow();
  if (window == nullptr) {
    return;
  }
  const QPoint group = color_frame_6_->mapTo(this, QPoint(0, 0));
  // With the button's fixed width of 40 the two offsets cancel, which puts the form at the group's
  // left edge, just below the button.
  const QPoint point(group.x() + 40 - btn_phone_->width(), group.y() + btn_phone_->height());
  window->ShowPhoneScan(ToWindowPoint(this, window->GetWindowWidget(), point));
}

void ClassOnlineToolBarFormEx::SlotOpenDetectForm() {
  ClassOnlineWindowInterface* window = GetClassOnlineWindow();
  if (window == nullptr) {
    return;
  }
  const QPoint group = color_frame_7_->mapTo(this, QPoint(0, 0));
  // A group at (900, 5) gives (973, 67) in the bar, which is then mapped to the window like the
  // phone form's point.
  const QPoint point(group.x() + 73, group.y() + btn_detect_->height() + 32);
  const QPoint placed = ToWindowPoint(this, window->GetWindowWidget(), point);
  window->ShowSettingMenu(placed.x(), placed.y());
}
