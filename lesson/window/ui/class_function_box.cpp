/*
 * Shows a frameless, always-on-top box with a centred hint above one button. Texts are set first,
 * then ShowAt stores the action and opens the box; pressing the button runs the action and closes
 * the box.
 */
#include "lesson/window/ui/class_function_box.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "lesson/window/ui/notice_parts.h"

ClassFunctionBox::ClassFunctionBox(QWidget* parent) : QWidget(parent) {
  setObjectName("ClassFunctionBoxUi");
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(kWidth, kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_10");
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(30, 30, 30, 24);
  tip_ = MakeNamedLabel("lb_text_function_tip", QString(), frame);
  tip_->setAlignment(Qt::AlignCenter);
  tip_->setWordWrap(true);
  column->addWidget(tip_, 1);
  button_ = new QPushButton(frame);
  button_->setObjectName("btn_class_function_action");
  button_->setFixedSize(160, 61);
  button_->setCursor(Qt::PointingHandCursor);
  column->addWidget(button_, 0, Qt::AlignHCenter);
  connect(button_, &QPushButton::clicked, this, &ClassFunctionBox::SlotBtnClicked);
}

void ClassFunctionBox::SetTipText(const std::u16string& text) {
  tip_->setText(QString::fromStdU16String(text));
}

void ClassFunctionBox::SetButtonText(const std::u16string& text) {
  button_->setText(QString::fromStdU16String(text));
}

void ClassFunctionBox::ShowAt(const QPoint& position, std::function<void()> action) {
  // The previous action and whatever it captured are released before the new one is stored.
  action_ = nullptr;
  action_ = std::move(action);
  move(position);
  show();
}

void ClassFunctionBox::SlotBtnClicked() {
  // An empty std::function throws when called, so a box without an action skips the call and just
  // closes.
  if (action_) {
    action_();
  }
  close();
}
