// The board panel's widgets: the page column, the tool row, the board area
// and the student strip, their style names, texts and connections.
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "classroom/ui/board/left_classroom_form_ex.h"
#include "classroom/ui/board/media_volume_form_ex.h"
#include "classroom/ui/board/pop_select_form_ex.h"
#include "classroom/ui/board/wid_before_class_form_ex.h"
#include "classroom/ui/members/classroom_member_form_ex.h"
#include "foundation/literal_text.h"
#include "lesson/board/ui/courseware_boards.h"

namespace {

// The button has no parent until a layout takes it in. Its object name picks the style sheet rule,
// so the name decides how it looks.
QToolButton* BoardFormToolButton(const char* name) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setFixedSize(40, 30);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// Hands the same layout back, so a new one can be built, cleared of gaps and stored in a single
// expression.
QVBoxLayout* BoardFormNoMargins(QVBoxLayout* layout) {
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

}  // namespace

// Creates the widgets that InitStyleNames, InitTexts and ConnectSignals reach through the member
// pointers, so it has to run before those three. The member list comes from ports_, which must be
// filled in by then.
void LeftClassroomFormEx::BuildForm() {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  resize(920, 524);
  auto* outer = new QHBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(BuildColumn());
  lb_vseprator_ = new QLabel;
  lb_vseprator_->setFixedWidth(1);
  outer->addWidget(lb_vseprator_);
  auto* right = BoardFormNoMargins(new QVBoxLayout);
  outer->addLayout(right);
  right->addWidget(BuildToolRow());
  lb_hseprator_ = new QLabel;
  lb_hseprator_->setFixedHeight(1);
  right->addWidget(lb_hseprator_);
  wid_center_ = new QWidget;
  wid_center_->setObjectName("wid_center");
  wid_center_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // With the 131 pixel column and the 1 pixel line this makes the layout at least 868 wide; with
  // the tool row, the line and the student strip it comes to 55 + 1 + 500 + 80 = 636 high.
  wid_center_->setMinimumSize(736, 500);
  auto* center = BoardFormNoMargins(new QVBoxLayout(wid_center_));
  center->addStretch();
  layout_center_ = new QHBoxLayout;
  layout_center_->setSpacing(0);
  // Two stretches in this row and two around it in the column: a widget inserted at index 1,
  // between the pair, stands centred both ways.
  layout_center_->addStretch();
  layout_center_->addStretch();
  center->addLayout(layout_center_);
  center->addStretch();
  right->addWidget(wid_center_);
  wid_bottom_ = new QWidget;
  wid_bottom_->setFixedHeight(80);
  layout_bottom_ = BoardFormNoMargins(new QVBoxLayout(wid_bottom_));
  member_form_ = ports_.make_member_list(wid_bottom_);
  layout_bottom_->addWidget(member_form_);
  right->addWidget(wid_bottom_);
  // Raising changes only the stacking among siblings. The separator goes last and so ends up above
  // the column.
  fr_left_->raise();
  lb_vseprator_->raise();

  pop_select_ = new PopSelectFormEx(this);
  // With the Tool flag the pop-up is a window of its own, not clipped to the panel, while the
  // panel stays its parent and deletes it. MediaVolumeFormEx sets the same flags in its own
  // constructor.
  pop_select_->setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
  pop_select_->hide();
  volume_pop_ = new MediaVolumeFormEx(MediaVolumeFormEx::kMicrophone, this);
  volume_pop_->hide();
  // Child of the board area but in no layout, so nothing moves it unless code does.
  net_label_ = new QLabel(wid_center_);
  net_label_->setFixedSize(62, 12);
  overlay_ = new WidBeforeClassFormEx(this);
  // The overlay is in no layout either. 133 across clears the 131 pixel column and the 1 pixel
  // line, and 55 down clears the tool row. Its size is copied from the board area once, at this
  // moment.
  overlay_->move(133, 55);
  overlay_->resize(wid_center_->size());
}

// Stacks the tabs, the title row, the page lists and the add button from top to bottom. The frame
// it returns has no parent until BuildForm puts it into the outer layout.
QWidget* LeftClassroomFormEx::BuildColumn() {
  fr_left_ = new QFrame;
  fr_left_->setFrameShape(QFrame::NoFrame);
  fr_left_->setFrameShadow(QFrame::Raised);
  fr_left_->setFixedWidth(131);
  auto* column = BoardFormNoMargins(new QVBoxLayout(fr_left_));
  auto* tabs = new QHBoxLayout;
  tabs->setSpacing(0);
  tabs->setContentsMargins(8, 8, 8, 0);
  btn_whiteboard_ = new QToolButton;
  btn_pic_ = new QToolButton;
  btn_courseware_ = new QToolButton;
  // Starting texts, in the same order as the buttons in the loop below, which steps through both
  // together. InitTexts later puts translated texts on the whiteboard and courseware tabs.
  const char16_t* designer_texts[] = {u"白板", u"图片", u"课件"};
  int tab = 0;
  for (QToolButton* button : {btn_whiteboard_, btn_pic_, btn_courseware_}) {
    button->setFixedSize(40, 46);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(QString::fromStdU16String(designer_texts[tab++]));
    tabs->addWidget(button);
  }
  column->addLayout(tabs);
  auto* title_row = new QHBoxLayout;
  title_row->setContentsMargins(8, 10, 8, 10);
  wid_coursewares_ = new QWidget;
  wid_coursewares_->setFixedSize(104, 28);
  auto* title = new QHBoxLayout(wid_coursewares_);
  title->setSpacing(0);
  title->setContentsMargins(5, 5, 5, 5);
  btn_ppt_title_ = new QPushButton;
  btn_ppt_title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  btn_downarrow_ = new QPushButton;
  btn_downarrow_->setFixedSize(11, 8);
  btn_downarrow_->setCursor(Qt::PointingHandCursor);
  title->addWidget(btn_ppt_title_);
  title->addWidget(btn_downarrow_);
  title_row->addWidget(wid_coursewares_);
  column->addLayout(title_row);
  // Added while still empty to hold the place between the title row and the add button; the stack
  // of lists goes into it at the end.
  layout_courseware_ = BoardFormNoMargins(new QVBoxLayout);
  column->addLayout(layout_courseware_);
  auto* add_row = new QHBoxLayout;
  add_row->setContentsMargins(0, 0, 0, 4);
  btn_add_ = new QPushButton;
  btn_add_->setFixedSize(98, 40);
  btn_add_->setCursor(Qt::PointingHandCursor);
  add_row->addStretch();
  add_row->addWidget(btn_add_);
  add_row->addStretch();
  column->addLayout(add_row);

  auto* stack_holder = new QWidget;
  board_stack_ = new QStackedLayout(stack_holder);
  white_list_ = MakeThumbnailList();
  picture_list_ = MakeThumbnailList();
  courseware_page_ = new QWidget(fr_left_);
  courseware_stack_ = new QStackedLayout(courseware_page_);
  // The order of adding sets the page index: 0 whiteboards, 1 pictures, 2 courseware. The first
  // page added becomes the current one, so the panel opens on the whiteboards. The courseware page
  // holds a second stack of its own.
  board_stack_->addWidget(white_list_);
  board_stack_->addWidget(picture_list_);
  board_stack_->addWidget(courseware_page_);
  layout_courseware_->addWidget(stack_holder);
  return fr_left_;
}

// Three groups share the row: courseware buttons on the left, the pen in the middle and the
// drawing tools on the right, pushed apart by the two stretches.
QWidget* LeftClassroomFormEx::BuildToolRow() {
  wid_top_ = new QWidget;
  wid_top_->setFixedHeight(55);
  auto* row = new QHBoxLayout(wid_top_);
  row->setSpacing(0);
  row->setContentsMargins(10, 0, 12, 0);
  // Puts a button above an empty label and files the label in tool_labels_ under that button.
  // InitTexts finds the label there, so a button that skips this step has no label to fill.
  auto pair = [this](QHBoxLayout* into, QWidget* button) {
    auto* column = BoardFormNoMargins(new QVBoxLayout);
    column->addWidget(button, 0, Qt::AlignHCenter);
    auto* label = new QLabel;
    label->setObjectName("lb_classroom");
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label, 0, Qt::AlignHCenter);
    into->addLayout(column);
    tool_labels_[button] = label;
  };
  auto* deck = new QHBoxLayout;
  deck->setSpacing(10);
  btn_add_courseware_ = BoardFormToolButton("btn_classroom_add");
  btn_play_h5ppt_ = BoardFormToolButton("btn_play_h5ppt");
  btn_stop_h5ppt_ = BoardFormToolButton("btn_classroom_stop_h5ppt");
  btn_pre_ = BoardFormToolButton("btn_classroom_pre_h5");
  btn_next_ = BoardFormToolButton("btn_classroom_next_h5");
  for (QWidget* button : {static_cast<QWidget*>(btn_add_courseware_),
                          static_cast<QWidget*>(btn_play_h5ppt_),
                          static_cast<QWidget*>(btn_stop_h5ppt_), static_cast<QWidget*>(btn_pre_),
                          static_cast<QWidget*>(btn_next_)}) {
    pair(deck, button);
  }
  row->addLayout(deck);
  row->addStretch();
  auto* pen = new QHBoxLayout;
  btn_pen_ = BoardFormToolButton("btn_classroom_black_pen");
  pair(pen, btn_pen_);
  row->addLayout(pen);
  row->addStretch();
  auto* tools = new QHBoxLayout;
  tools->setSpacing(10);
  tbtn_clear_ = BoardFormToolButton("btn_classroom_clear");
  tbtn_undo_ = BoardFormToolButton("btn_classroom_undo");
  // A check box rather than a tool button, because erasing is a mode that stays on: its state
  // change switches between eraser and pen.
  check_erase_ = new QCheckBox;
  check_erase_->setObjectName("btn_classroom_erase");
  check_erase_->setFixedSize(40, 30);
  check_erase_->setCursor(Qt::PointingHandCursor);
  btn_detect_ = BoardFormToolButton("btn_classroom_setting");
  // The list mixes tool buttons with a check box, so the casts give its elements the one common
  // type a braced list in a loop needs.
  for (QWidget* button : {static_cast<QWidget*>(tbtn_clear_), static_cast<QWidget*>(tbtn_undo_),
                          static_cast<QWidget*>(check_erase_), static_cast<QWidget*>(btn_detect_)}) {
    pair(tools, button);
  }
  row->addLayout(tools);
  return wid_top_;
}

// Style sheet rules are matched by object name, so a changed name here needs the same change in
// the style sheet.
void LeftClassroomFormEx::InitStyleNames() {
  fr_left_->setObjectName("fr_left");
  btn_add_->setObjectName("btn_classroom_add_board");
  btn_downarrow_->setObjectName("btn_downarrow");
  wid_coursewares_->setObjectName("wid_6");
  btn_ppt_title_->setObjectName("btn_text_1");
  // Both separators share one name and with it one style rule; a lookup by that name cannot tell
  // them apart.
  lb_vseprator_->setObjectName("lb_seprator_9");
  lb_hseprator_->setObjectName("lb_seprator_9");
  net_label_->setObjectName("lb_classroom_net4");
  overlay_->setObjectName("wid_8");
  // The whiteboard tab starts with its checked name, in step with the stack, whose first page is
  // the whiteboard list.
  btn_whiteboard_->setObjectName("btn_white_board_checked");
  btn_pic_->setObjectName("btn_classroom_pic_board");
  btn_courseware_->setObjectName("btn_classroom_ppt_board");
}

// Relies on BuildToolRow having filled tool_labels_: indexing the map with a button it does not
// hold would add an empty entry and call setText on a null label.
void LeftClassroomFormEx::InitTexts() {
  btn_whiteboard_->setText(QObject::tr("LEFT_CLASSROOM_BTN_WHITEBOARD"));
  btn_courseware_->setText(QObject::tr("LEFT_CLASSROOM_BTN_COURSEWARE"));
  tool_labels_[btn_detect_]->setText(QObject::tr("LEFT_CLASSROOM_BTN_DETECT"));
  tool_labels_[tbtn_clear_]->setText(QObject::tr("COMMON_CLEAR"));
  tool_labels_[tbtn_undo_]->setText(QObject::tr("COMMON_UNDO"));
  tool_labels_[check_erase_]->setText(QObject::tr("COMMON_ERASER"));
  tool_labels_[btn_add_courseware_]->setText(GetLiteralText("add_page"));
  tool_labels_[btn_play_h5ppt_]->setText(GetLiteralText("courseware_play"));
  tool_labels_[btn_pre_]->setText(GetLiteralText("previous_frame"));
  tool_labels_[btn_next_]->setText(GetLiteralText("next_frame"));
  tool_labels_[btn_pen_]->setText(GetLiteralText("pen_color"));
  tool_labels_[btn_stop_h5ppt_]->setText(GetLiteralText("courseware_pause"));
}

// Call it once, after BuildForm and after boards_ is set. A second call would connect everything
// again and run each slot twice per signal.
void LeftClassroomFormEx::ConnectSignals() {
  // The three tabs share one slot, and clicked carries only a checked flag, so the slot has to
  // find out for itself which tab was pressed.
  for (QToolButton* tab : {btn_whiteboard_, btn_pic_, btn_courseware_}) {
    connect(tab, &QToolButton::clicked, this, &LeftClassroomFormEx::SlotSwitchCoursewareType);
  }
  // The pop-up emits this before it rebuilds its rows, and on the same thread the slot runs inside
  // that emit, so the panel reacts before the pop-up's list is reordered. The delete signal below
  // comes after the row has left the list.
  connect(pop_select_, &PopSelectFormEx::SignalCoursewareIsSelected, this,
          &LeftClassroomFormEx::SlotOnDocSelected);
  connect(pop_select_, &PopSelectFormEx::SignalDeleteCourseware, this,
          &LeftClassroomFormEx::SlotDeleteCoursewareById);
  connect(btn_ppt_title_, &QPushButton::clicked, this, &LeftClassroomFormEx::SlotShowPopupWindow);
  connect(btn_downarrow_, &QPushButton::clicked, this, &LeftClassroomFormEx::SlotShowPopupWindow);
  // Fires for selections made by code as well as by the mouse, so changing the current item of
  // either list also runs its slot.
  connect(white_list_, &QListWidget::currentItemChanged, this,
          &LeftClassroomFormEx::SlotOnWhiteBoardChanged);
  connect(picture_list_, &QListWidget::currentItemChanged, this,
          &LeftClassroomFormEx::SlotOnPictureChanged);
  connect(btn_add_, &QPushButton::clicked, this, &LeftClassroomFormEx::SlotOnBtnAddClicked);
  // The scroll bar's range grows only once the list has laid out a new thumbnail, so a slot run
  // from here sees the new maximum.
  connect(white_list_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
          &LeftClassroomFormEx::SlotSetScrollToBottom);
  connect(tbtn_clear_, &QToolButton::clicked, this, &LeftClassroomFormEx::SlotDrawClean);
  connect(tbtn_undo_, &QToolButton::clicked, this, &LeftClassroomFormEx::SlotDrawUndo);
  // Also fires when code changes the box, which is why OnPenColorChosen blocks the box's signals
  // while it clears the check.
  connect(check_erase_, &QCheckBox::stateChanged, this, &LeftClassroomFormEx::SlotPickErase);
  connect(btn_pen_, &QToolButton::clicked, this, &LeftClassroomFormEx::SlotShowPenGroup);
  // SlotAddCourseware is overloaded, so the version without arguments has to be named; the checked
  // flag of clicked is dropped.
  connect(btn_add_courseware_, &QToolButton::clicked, this,
          qOverload<>(&LeftClassroomFormEx::SlotAddCourseware));
  connect(btn_detect_, &QToolButton::clicked, this, &LeftClassroomFormEx::SlotShowSetting);
  connect(overlay_, &WidBeforeClassFormEx::SignalOnBtnStartClassClicked, this,
          &LeftClassroomFormEx::SlotOnStartCourse);
  connect(this, &LeftClassroomFormEx::SignalSetCurrentThumbnail, this,
          &LeftClassroomFormEx::SlotSetThumbnail);
  // Queued even on the same thread: the slot runs from the event loop after the emitter has
  // returned. The arguments are copied for that, so their types must be known to Qt's meta-type
  // system.
  connect(this, &LeftClassroomFormEx::SignalSetThumbnailImage, this,
          &LeftClassroomFormEx::SlotSetThumbnailImage, Qt::QueuedConnection);
  connect(btn_play_h5ppt_, &QToolButton::clicked, this, &LeftClassroomFormEx::SlotPlayH5PPT);
  connect(btn_stop_h5ppt_, &QToolButton::clicked, this, &LeftClassroomFormEx::SlotStopH5PPT);
  connect(btn_pre_, &QToolButton::clicked, this, &LeftClassroomFormEx::SlotPlayPreStep);
  connect(btn_next_, &QToolButton::clicked, this, &LeftClassroomFormEx::SlotPlayNextStep);
  // Only a CoursewareBoards offers this signal. With another kind of boards_, or none, the cast
  // gives null and the connection is left out.
  if (auto* boards = qobject_cast<CoursewareBoards*>(boards_)) {
    connect(boards, &CoursewareBoards::SignalVideoTotalTime, this,
            &LeftClassroomFormEx::SlotSetVideoThumbTotalTime);
  }
  // The panel connects its own upload signals to its own slots. Emitted on the panel's thread they
  // run at once; emitted on another thread they are queued over to it, so the slots can touch
  // widgets.
  connect(this, &LeftClassroomFormEx::SignalShowImageProgress, this,
          &LeftClassroomFormEx::SlotShowImageProgress);
  connect(this, &LeftClassroomFormEx::SignalSetImageProgress, this,
          &LeftClassroomFormEx::SlotSetImageProgress);
  connect(this, &LeftClassroomFormEx::SignalUploadImageSuccess, this,
          &LeftClassroomFormEx::SlotUploadImageSuccess);
}
