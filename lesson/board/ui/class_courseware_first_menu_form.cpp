/*
 * Shows the first level of the lesson's add menu and steers the second level that opens beside it.
 * The whiteboard button reports its action at once, while the courseware and picture buttons open
 * the one shared second menu with their kind. An action chosen there leaves through the same
 * SignalAddCourseware. Hovering over a button works through the event filter, and losing focus
 * closes both levels.
 */
#include "lesson/board/ui/class_courseware_first_menu_form.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "lesson/board/ui/class_courseware_second_menu_form.h"
#include "ui_kit/style_refresh.h"

namespace {

// These object names double as the button's state: MarkOpenButton swaps them and refreshes the
// style. Two buttons can bear the same name at once, so do not look them up by it.
constexpr char kClosedName[] = "btn_class_courseware_menu_2";
constexpr char kOpenName[] = "btn_class_courseware_menu_3";

QPushButton* MakeButton(const char* object_name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(object_name);
  button->setFixedSize(102, 32);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QLabel* MakeSeparator(QWidget* parent) {
  auto* separator = new QLabel(parent);
  separator->setObjectName("lb_seprator_1");
  separator->setFixedSize(102, 1);
  return separator;
}

}  // namespace

ClassCoursewareFirstMenuForm::ClassCoursewareFirstMenuForm(int menu_mode, QWidget* parent)
    : LessonPopUpMenu(parent), menu_mode_(menu_mode) {
  setObjectName("ClassCoursewareFirstMenu");
  setFixedSize(kWidth, kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_class_add_wb_menu");
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(2);
  btn_board_ = MakeButton("btn_class_courseware_menu", GetLiteralText("whiteboard_add"), frame);
  btn_courseware_ = MakeButton(kClosedName, GetLiteralText("courseware_add"), frame);
  btn_picture_ = MakeButton(kClosedName, GetLiteralText("pic_add"), frame);
  // Focus meant for these two buttons goes to the menu itself. If a button took it from the menu,
  // focusOutEvent would hide both levels just as the second one opens.
  btn_courseware_->setFocusProxy(this);
  btn_picture_->setFocusProxy(this);
  column->addWidget(btn_board_);
  column->addWidget(MakeSeparator(frame));
  column->addWidget(btn_courseware_);
  column->addWidget(MakeSeparator(frame));
  column->addWidget(btn_picture_);

  // Created with this menu's parent, not with this menu, so the two are siblings and the second
  // may have no parent at all.
  second_menu_ = new ClassCoursewareSecondMenuForm(menu_mode_, parent);
  second_menu_->SetMenuCallback(
      ToWeakCallback([this](int action) { emit SignalAddCourseware(action); }));

  connect(btn_board_, &QPushButton::clicked, this,
          &ClassCoursewareFirstMenuForm::SlotClickAddBoard);
  connect(btn_courseware_, &QPushButton::clicked, this,
          &ClassCoursewareFirstMenuForm::SlotClickAddKeJian);
  connect(btn_picture_, &QPushButton::clicked, this,
          &ClassCoursewareFirstMenuForm::SlotClickAddPic);
  // The filter makes hovering act like a click, and all three need it: the whiteboard button uses
  // it to close the second level.
  for (QPushButton* button : {btn_board_, btn_courseware_, btn_picture_}) {
    button->installEventFilter(this);
  }
}

ClassCoursewareFirstMenuForm::~ClassCoursewareFirstMenuForm() {
  // A parent deletes its own children; without one, this menu is left to delete the second.
  if (second_menu_ && !second_menu_->parent()) {
    delete second_menu_;
  }
}

void ClassCoursewareFirstMenuForm::SlotClickAddBoard() { emit SignalAddCourseware(kAddWhiteBoard); }

void ClassCoursewareFirstMenuForm::SlotClickAddKeJian() {
  OpenSecondMenu(kAddMenuCourseware, QPoint(112, 44), btn_courseware_);
}

void ClassCoursewareFirstMenuForm::SlotClickAddPic() {
  OpenSecondMenu(kAddMenuPicture, QPoint(112, 76), btn_picture_);
}

// The point is relative to this menu and is mapped to the screen. Kind and position are set before
// show, so a hidden second menu appears with the right entries in the right place.
void ClassCoursewareFirstMenuForm::OpenSecondMenu(int kind, const QPoint& at,
                                                  QPushButton* open_button) {
  second_menu_->SetMenuKind(kind);
  second_menu_->move(mapToGlobal(at));
  MarkOpenButton(open_button);
  second_menu_->show();
}

// At most one button is marked open, and null closes both. The whiteboard button is left out
// because it has no second level.
void ClassCoursewareFirstMenuForm::MarkOpenButton(QPushButton* open_button) {
  for (QPushButton* button : {btn_courseware_, btn_picture_}) {
    SetObjectNameAndRefresh(button, button == open_button ? kOpenName : kClosedName);
  }
}

bool ClassCoursewareFirstMenuForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    if (watched == btn_courseware_) {
      SlotClickAddKeJian();
    } else if (watched == btn_picture_) {
      SlotClickAddPic();
    } else if (watched == btn_board_) {
      MarkOpenButton(nullptr);
      second_menu_->hide();
    }
  }
  // Enter is not swallowed: the event goes on to the base class, so the button can still show its
  // own hover look.
  return LessonPopUpMenu::eventFilter(watched, event);
}

void ClassCoursewareFirstMenuForm::focusOutEvent(QFocusEvent* event) {
  hide();
  // Hiding this menu does not take its sibling along, so the second level is hidden separately.
  if (second_menu_) {
    second_menu_->hide();
  }
  QWidget::focusOutEvent(event);
}
