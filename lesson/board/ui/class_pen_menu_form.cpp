/*
 * Lays out three round colour buttons in a pop-up and turns a click into a colour code. The button
 * group keeps one button checked and funnels all clicks into one slot, which stores the code,
 * calls the owner and closes the menu.
 */
#include "lesson/board/ui/class_pen_menu_form.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {

QRadioButton* MakeColorButton(const char* object_name, QWidget* parent) {
  auto* button = new QRadioButton(parent);
  button->setObjectName(object_name);
  button->setFixedSize(13, 13);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

ClassPenMenuForm::ClassPenMenuForm(QWidget* parent) : LessonPopUpMenu(parent) {
  setObjectName("ClassPenMenu");
  setFixedSize(kWidth, kHeight);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new QFrame(this);
  frame_->setObjectName("fr_class_pen_color_menu");
  outer->addWidget(frame_);
  auto* row = new QHBoxLayout(frame_);
  row->setContentsMargins(16, 0, 16, 0);
  // 16 + 3 * 13 + 2 * 20 + 16 = 111, which just fits the width of 112.
  row->setSpacing(20);
  black_ = MakeColorButton("rbtn_class_black", frame_);
  red_ = MakeColorButton("rbtn_class_red", frame_);
  blue_ = MakeColorButton("rbtn_class_blue", frame_);
  group_ = new QButtonGroup(this);
  for (QRadioButton* button : {black_, red_, blue_}) {
    row->addWidget(button);
    group_->addButton(button);
  }
  black_->setChecked(true);
  // The group reports clicks only, so checking black above calls nothing. QOverload picks the
  // button version of a signal that is overloaded in Qt 5.
  connect(group_, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
          &ClassPenMenuForm::SlotPenColorClicked);
}

void ClassPenMenuForm::SetColorCallback(std::function<void(int)> callback) {
  color_callback_ = std::move(callback);
}

QRadioButton* ClassPenMenuForm::ColorButton(int code) const {
  switch (code) {
    case kPenRed:
      return red_;
    case kPenBlue:
      return blue_;
    default:
      return black_;
  }
}

void ClassPenMenuForm::SlotPenColorClicked(QAbstractButton* button) {
  int code = kPenBlack;
  if (button == red_) {
    code = kPenRed;
  } else if (button == blue_) {
    code = kPenBlue;
  }
  if (color_callback_) {
    // Stored before the call, so GetPenColor already returns the new colour inside the callback.
    pen_color_ = code;
    color_callback_(code);
  }
  hide();
}
