/*
 * Builds one row with a shortened title and a delete button, and keeps the whole record behind it
 * for whoever owns the row. The row does not follow the mouse itself: its owner switches the
 * highlight and marks it as chosen. A press on the delete button is only passed on as a signal,
 * and removing the row is left to the receiver.
 */
#include "classroom/ui/board/pop_courseware_item_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/widgets/text_measure.h"

namespace {

constexpr int kPopItemTitleWidth = 250;
constexpr int kPopItemTitlePixels = 13;

void PopItemRestyle(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

}  // namespace

PopCoursewareItemFormEx::PopCoursewareItemFormEx(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new QFrame;
  frame_->setObjectName("frame");
  frame_->setFrameShape(QFrame::NoFrame);
  frame_->setFrameShadow(QFrame::Raised);
  outer->addWidget(frame_);
  auto* column = new QVBoxLayout(frame_);
  column->setSpacing(0);
  column->setContentsMargins(24, 0, 24, 0);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  lb_title_ = new QLabel;
  lb_title_->setObjectName("lb_text_3");
  lb_title_->setFixedHeight(46);
  row->addWidget(lb_title_);
  row->addStretch();
  btn_delete_ = new QPushButton;
  btn_delete_->setObjectName("btn_7");
  btn_delete_->setFixedSize(18, 18);
  row->addWidget(btn_delete_);
  column->addLayout(row);
  auto* separator = new QLabel;
  separator->setObjectName("lb_seprator_dotted_2");
  separator->setFixedHeight(1);
  column->addWidget(separator);
  // One signal is wired straight to another, so a receiver sees the row as the sender, not the
  // button inside it.
  connect(btn_delete_, &QPushButton::clicked, this,
          &PopCoursewareItemFormEx::SignalBtnDeleteClicked);
}

void PopCoursewareItemFormEx::SetInfo(const BaseCoursewareInfo& info) {
  info_ = info;
  // Only the label is shortened to 250 pixels; GetInfo still returns the full title.
  lb_title_->setText(
      ElideTextToWidth(info.title, 0, kPopItemTitlePixels, kPopItemTitleWidth, false));
}

void PopCoursewareItemFormEx::SetSelected() { SetHighlighted(true); }

void PopCoursewareItemFormEx::SetHighlighted(bool on) {
  frame_->setObjectName(on ? "fr_5" : "fr_3");
  // The look hangs on the object name, so the style must be applied again after each change.
  PopItemRestyle(frame_);
  setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
