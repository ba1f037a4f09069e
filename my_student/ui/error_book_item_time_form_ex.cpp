/*
 * Shows a date beside a tick button and reports a click as SignalSelectedItemsByTime, with the
 * date text as the key to the day. It knows no tiles: the listener finds them by that text and
 * sets the header's tick through SetChecked when the tiles of the day change.
 */
#include "my_student/ui/error_book_item_time_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ErrorBookItemTimeFormEx::ErrorBookItemTimeFormEx(const std::u16string& date_text,
                                                 QWidget* parent)
    : QWidget(parent), date_text_(date_text) {
  qRegisterMetaType<std::u16string>("std::u16string");
  setObjectName("ErrorBookItemTime");
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(10, 0, 0, 5);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_outer");
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  column->addWidget(frame);
  auto* row = new QHBoxLayout(frame);
  row->setSpacing(5);
  row->setContentsMargins(0, 0, 0, 0);
  btn_check_ = new QPushButton(frame);
  btn_check_->setCheckable(true);
  btn_check_->setFixedSize(14, 14);
  btn_check_->setObjectName("btn_my_student_error_item");
  btn_check_->setCursor(Qt::PointingHandCursor);
  label_ = new QLabel(QString::fromStdU16String(date_text_), frame);
  label_->setObjectName("lb_text_4");
  label_->setTextFormat(Qt::PlainText);
  row->addWidget(btn_check_);
  row->addWidget(label_);
  row->addStretch(1);
  // clicked fires for the user and not for setChecked, which is what keeps SetChecked silent. With
  // toggled, bringing a header into line with its tiles would in turn tick or untick the whole
  // day.
  connect(btn_check_, &QPushButton::clicked, this,
          &ErrorBookItemTimeFormEx::SlotChangeSelectState);
}

bool ErrorBookItemTimeFormEx::IsChecked() const { return btn_check_->isChecked(); }

void ErrorBookItemTimeFormEx::SetChecked(bool checked) { btn_check_->setChecked(checked); }

void ErrorBookItemTimeFormEx::SlotChangeSelectState(bool checked) {
  emit SignalSelectedItemsByTime(date_text_, checked);
}
