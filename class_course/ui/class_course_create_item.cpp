/*
 * Shows one lesson as a fixed-size card and reports what the teacher types into it. The owner
 * gives it an index and times, then a placeholder, and may hang two callbacks on it. An edit runs
 * through the title rule first: a title that is too long is cut back in the field, one that fits
 * updates the hint and goes to the name callback with the card's index.
 */
#include "class_course/ui/class_course_create_item.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

#include "class_course/create_course_rules.h"
#include "foundation/convert_util.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/time_fields.h"
#include "foundation/time_value.h"

namespace {

// Counts down from the title limit: 0 typed leaves all of kTitleLength, 5 typed leaves
// kTitleLength - 5.
QString CreateItemRemaining(int length) {
  return QString::fromStdU16String(
      FormatWString(GetLiteralTextW("input_more"), CreateCourseRules::kTitleLength - length));
}

}  // namespace

ClassCourseCreateItem::ClassCourseCreateItem(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 17, 34, 17);
  auto* inner = new QVBoxLayout;
  number_ = new QLabel;
  number_->setFixedHeight(22);
  number_->setObjectName("lb_text_321");
  name_edit_ = new QLineEdit;
  name_edit_->setFixedHeight(35);
  name_edit_->setObjectName("le_create_course_name");
  name_edit_->setMaxLength(CreateCourseRules::kTitleLength);
  hint_ = new QLabel(CreateItemRemaining(0));
  hint_->setFixedHeight(18);
  inner->addWidget(number_);
  inner->addWidget(name_edit_);
  inner->addWidget(hint_);
  layout->addLayout(inner);
  time_ = new QLabel;
  time_->setFixedHeight(22);
  time_->setObjectName("lb_text_321");
  layout->addWidget(time_);
  setFixedSize(392, 180);
  setObjectName("wid_1");
  // textEdited fires for the user's edits and not for setText, so the slot can rewrite the field
  // without being entered again.
  connect(name_edit_, &QLineEdit::textEdited, this, &ClassCourseCreateItem::SlotTextChanged);
}

void ClassCourseCreateItem::SetLessonInfo(int index, int64_t startTime, int64_t endTime) {
  index_ = index;
  SetLessonTime(startTime, endTime);
}

void ClassCourseCreateItem::SetLessonTime(int64_t startTime, int64_t endTime) {
  startTime_ = startTime;
  endTime_ = endTime;
  std::u16string numeral;
  // index_ counts from 0 and the label from 1, so index 0 is numbered one. The index comes from
  // SetLessonInfo and stays as it was when only the times change.
  NumberToChinese(index_ + 1, numeral);
  number_->setText(QString::fromStdU16String(FormatWString(GetLiteralTextW("name_lessons"), numeral)));
  TimeFields start;
  TimeFields end;
  TimeValue::FromTimeT(startTime).ToFields(start, true);
  TimeValue::FromTimeT(endTime).ToFields(end, true);
  // The date is the start's alone; the end adds just its hour and minute, as in 09:05-10:30.
  time_->setText(QString::fromStdU16String(
      FormatWString(GetLiteralTextW("year_month_day"), start.year, start.month, start.day_of_month) +
      FormatWString(u"     %02d:%02d-%02d:%02d", start.hour, start.minute, end.hour, end.minute)));
}

void ClassCourseCreateItem::SetNamePlaceholder(const std::u16string& title) {
  name_edit_->setPlaceholderText(QString::fromStdU16String(title));
}

std::u16string ClassCourseCreateItem::TypedTitle() const {
  return name_edit_->text().toStdU16String();
}

void ClassCourseCreateItem::SlotTextChanged(const QString& text) {
  const std::u16string title = text.toStdU16String();
  // A cut shorter than the title means it broke the limit; a cut equal to its size means it fits
  // whole.
  const int cut = CreateCourseRules::TitleCut(title);
  if (cut < static_cast<int>(title.size())) {
    name_edit_->setText(QString::fromStdU16String(title.substr(0, cut)));
    hint_->setText(GetLiteralText("error_sign"));
    return;
  }
  hint_->setText(CreateItemRemaining(name_edit_->text().size()));
  if (nameChanged_) {
    nameChanged_(index_, title);
  }
}

void ClassCourseCreateItem::enterEvent(QEvent* event) {
  if (hoverChanged_) {
    hoverChanged_(true);
  }
  QWidget::enterEvent(event);
}

void ClassCourseCreateItem::leaveEvent(QEvent* event) {
  if (hoverChanged_) {
    hoverChanged_(false);
  }
  QWidget::leaveEvent(event);
}

void ClassCourseCreateItem::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  // A QWidget subclass has to draw PE_Widget itself, or a style sheet's background and border for
  // it don't show.
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  QWidget::paintEvent(event);
}
