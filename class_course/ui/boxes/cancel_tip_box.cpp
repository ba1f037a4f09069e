/*
 * Shows a hint with a cancel button in a small window that closes once it loses the focus. Showing
 * it activates the window and takes the focus, because a focus-out event can reach only a widget
 * that had the focus. A click on the button emits SignalCancelClass and closes the box.
 */
#include "class_course/ui/boxes/cancel_tip_box.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_kit/widget_factory.h"

namespace {

QHBoxLayout* CancelTipCentred(QWidget* widget) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(widget);
  row->addStretch();
  return row;
}

}  // namespace

CancelTipBox::CancelTipBox(QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setObjectName(QStringLiteral("fr_classcourse_cancel_tip"));
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 30);
  lb_tip_ = MakeLabel(QStringLiteral("lb_text_308"), frame, QSize(),
                      QStringLiteral("开课前1周，如报班学生未达到开课最低人\n"
                                     "数，老师可以选择取消课程，学生所交金额\n"
                                     "将自动按原路返回。为营造良好的班课环境，\n"
                                     "报名人数不足2人的情况下，系统将自动取\n"
                                     "消班课哦！"));
  btn_cancel_ = MakeButton(QStringLiteral("btn_class_course_cancel"), frame, QSize(),
                           QStringLiteral("取消课程"));
  column->addLayout(CancelTipCentred(lb_tip_));
  column->addLayout(CancelTipCentred(btn_cancel_));

  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(kWidth, kHeight);
  // A click on the button keeps the focus on the box, so it does not close first.
  btn_cancel_->setFocusProxy(this);
  // Qt::Tool makes the box a window of its own even with a parent, so its position is in screen
  // coordinates.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  // Connected before close because Qt runs slots in connection order: the page hears of the click
  // first.
  connect(btn_cancel_, &QPushButton::clicked, this, &CancelTipBox::SignalCancelClass);
  connect(btn_cancel_, &QPushButton::clicked, this, &CancelTipBox::close);
}

void CancelTipBox::showEvent(QShowEvent* event) {
  // Keyboard focus takes effect only in the active window, so activation comes before setFocus.
  if (!isActiveWindow()) {
    QApplication::setActiveWindow(this);
  }
  setFocus(Qt::MouseFocusReason);
  QWidget::showEvent(event);
}

void CancelTipBox::focusInEvent(QFocusEvent* event) { QWidget::focusInEvent(event); }

void CancelTipBox::focusOutEvent(QFocusEvent* event) {
  close();
  QWidget::focusOutEvent(event);
}
