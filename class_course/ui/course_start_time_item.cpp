/*
 * Builds a row of four linked lists, hour and minute for the start and the end of one lesson, and
 * keeps them consistent. They are filled from slots_, which must be in time order because
 * positions in it are compared as earlier and later. A pick goes through SlotComboBoxIndexChanged
 * to the handler of that list, which refills the lists it limits; then the duration label is
 * updated and the row is reported through callback_. Refills run with signals blocked, so one pick
 * gives one report. The lists stay empty until Init fills them.
 */
#include "class_course/ui/course_start_time_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "ui_kit/u_combo_box.h"

namespace {

// -1 stands for nothing chosen; 0 cannot, as it is a valid hour and minute.
int TimeRowValue(const UComboBox* list) {
  return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

UComboBox* TimeRowList() {
  auto* list = new UComboBox;
  list->setFixedSize(50, 35);
  list->SetPopupOffset(0, 0);
  list->SetPopupHeight(80);
  list->SetPopupWidth(50);
  list->ApplyNormalObjectName();
  return list;
}

QLabel* TimeRowUnit(const char* text, const char* style) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setObjectName(style);
  return label;
}

// Gives each item 20 pixels up to a cap of 80: three items make 60, five stay at 80.
void TimeRowPopupFits(UComboBox* list) { list->SetPopupHeight(std::min(20 * list->count(), 80)); }

}  // namespace

CourseStartTimeItem::CourseStartTimeItem(Changed callback, QWidget* parent)
    : QWidget(parent), callback_(std::move(callback)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  start_hour_ = TimeRowList();
  start_minute_ = TimeRowList();
  end_hour_ = TimeRowList();
  end_minute_ = TimeRowList();
  row->addWidget(start_hour_);
  row->addWidget(TimeRowUnit("时", "lb_text_400"));
  row->addWidget(start_minute_);
  row->addWidget(TimeRowUnit("分", "lb_text_400"));
  row->addStretch();
  row->addWidget(TimeRowUnit("～", "lb_text_402"));
  row->addStretch();
  row->addWidget(end_hour_);
  row->addWidget(TimeRowUnit("时", "lb_text_400"));
  row->addWidget(end_minute_);
  row->addWidget(TimeRowUnit("分", "lb_text_400"));
  layout->addLayout(row);
  auto* tips_row = new QHBoxLayout;
  tips_ = new QLabel;
  tips_->setAlignment(Qt::AlignCenter);
  tips_->setObjectName("lb_text_401");
  tips_->hide();
  tips_row->addStretch();
  tips_row->addWidget(tips_);
  tips_row->addStretch();
  layout->addLayout(tips_row);
  for (UComboBox* list : {start_hour_, start_minute_, end_hour_, end_minute_}) {
    connect(list, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CourseStartTimeItem::SlotComboBoxIndexChanged);
  }
}

int CourseStartTimeItem::GetStartHour() const { return TimeRowValue(start_hour_); }
int CourseStartTimeItem::GetStartMinute() const { return TimeRowValue(start_minute_); }
int CourseStartTimeItem::GetEndHour() const { return TimeRowValue(end_hour_); }
int CourseStartTimeItem::GetEndMinute() const { return TimeRowValue(end_minute_); }

// An hour without a minute still gives -1. 9:15 gives 9 * 3600 + 15 * 60 = 33300.
int64_t CourseStartTimeItem::GetStartSeconds() const {
  return GetStartHour() < 0 || GetStartMinute() < 0 ? -1
                                                    : GetStartHour() * 3600LL + GetStartMinute() * 60;
}

int64_t CourseStartTimeItem::GetEndSeconds() const {
  return GetEndHour() < 0 || GetEndMinute() < 0 ? -1 : GetEndHour() * 3600LL + GetEndMinute() * 60;
}

int CourseStartTimeItem::SlotIndex(int hour, int minute, int skip) const {
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (i != skip && slots_[i].hour == hour && slots_[i].minute == minute) {
      return i;
    }
  }
  return -1;
}

int CourseStartTimeItem::FirstOfHour(int hour, int skip) const {
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (i != skip && slots_[i].hour == hour) {
      return i;
    }
  }
  return -1;
}

// Rebuilds an hour list from slots_[first, limit) and keeps the chosen hour if it is still there,
// otherwise takes the first one. Only a change of hour adds an item: 9:00, 9:15, 10:00 give 9 and
// 10.
void CourseStartTimeItem::FillHours(UComboBox* hours, UComboBox* minutes, int first, int limit) {
  const QSignalBlocker block(hours);
  const int chosen = TimeRowValue(hours);
  hours->clear();
  int position = -1;
  const int end = std::min(limit, static_cast<int>(slots_.size()));
  for (int i = std::max(first, 0); i < end; ++i) {
    const int hour = slots_[i].hour;
    if (hours->count() > 0 && hours->itemData(hours->count() - 1).toInt() == hour) {
      continue;
    }
    position = hour == chosen ? hours->count() : position;
    hours->addItem(QString::number(hour), hour);
  }
  TimeRowPopupFits(hours);
  // Adding to an empty combo box makes the first item current, so an unchosen list has to be set
  // back to -1. Its minutes stay disabled until an hour is picked.
  if (chosen == -1) {
    hours->setCurrentIndex(-1);
    const QSignalBlocker block_minutes(minutes);
    minutes->clear();
    minutes->setEnabled(false);
    return;
  }
  hours->setCurrentIndex(position >= 0 ? position : (hours->count() > 0 ? 0 : -1));
}

// Offers the minutes of one hour within slots_[first, limit), with the same choice rules as
// FillHours, and enables the list again.
void CourseStartTimeItem::FillMinutes(UComboBox* minutes, int hour, int first, int limit) {
  const QSignalBlocker block(minutes);
  const int chosen = TimeRowValue(minutes);
  minutes->clear();
  int position = -1;
  const int end = std::min(limit, static_cast<int>(slots_.size()));
  for (int i = std::max(first, 0); i < end; ++i) {
    if (slots_[i].hour != hour) {
      continue;
    }
    position = slots_[i].minute == chosen ? minutes->count() : position;
    minutes->addItem(QString::number(slots_[i].minute), slots_[i].minute);
  }
  TimeRowPopupFits(minutes);
  minutes->setEnabled(true);
  if (chosen == -1) {
    minutes->setCurrentIndex(-1);
  } else {
    minutes->setCurrentIndex(position >= 0 ? position : (minutes->count() > 0 ? 0 : -1));
  }
}

// With slots from 8:00 and an end of 9:30, picking hour 9 gives first 4 and end_slot 6, so the
// start minutes 0 and 15 are offered.
void CourseStartTimeItem::OnStartHour() {
  const int start = GetStartHour();
  const int first = FirstOfHour(start);
  // Skipping first keeps an end on the hour's first slot from becoming a limit that leaves no
  // start minute. An unchosen end minute is -1, matches no slot and sets no limit.
  const int end_slot = SlotIndex(std::max(start, GetEndHour()), GetEndMinute(), first);
  const int count = static_cast<int>(slots_.size());
  FillMinutes(start_minute_, start, first, end_slot >= 0 ? end_slot : count);
  FillHours(end_hour_, end_minute_, first, count);
}

// The end must lie after the start, hence start + 1; with no start found, -1 + 1 begins at slot 0.
void CourseStartTimeItem::OnStartMinute() {
  const int start = SlotIndex(GetStartHour(), GetStartMinute());
  if (end_minute_->isEnabled()) {
    FillMinutes(end_minute_, GetEndHour(), start + 1, static_cast<int>(slots_.size()));
  }
}

// The end hour itself stays selectable as a start hour: with slots from 8:00 and end hour 10,
// end_first is 8 and the hours 8, 9 and 10 are offered.
void CourseStartTimeItem::OnEndHour() {
  const int start = SlotIndex(GetStartHour(), GetStartMinute());
  const int end_first = FirstOfHour(GetEndHour(), start);
  const int count = static_cast<int>(slots_.size());
  FillHours(start_hour_, start_minute_, 0, end_first >= 0 ? end_first + 1 : count);
  FillMinutes(end_minute_, GetEndHour(), start + 1, count);
}

void CourseStartTimeItem::OnEndMinute() {
  const int end = std::max(SlotIndex(GetEndHour(), GetEndMinute()), 0);
  if (start_minute_->isEnabled()) {
    FillMinutes(start_minute_, GetStartHour(), 0, end);
  }
}

// Hides the label or sets its text, but leaves showing it to the slot. 9:00 to 10:30 gives 90
// minutes.
void CourseStartTimeItem::UpdateTips() {
  if (GetStartSeconds() < 0 || GetEndSeconds() < 0) {
    tips_->hide();
    tips_->clear();
    return;
  }
  tips_->setText(QString::fromStdU16String(
      FormatWString(GetLiteralTextW("some_lessond_some_minutes"), index_ + 1,
                    static_cast<int>((GetEndSeconds() - GetStartSeconds()) / 60))));
}

void CourseStartTimeItem::SlotComboBoxIndexChanged(int) {
  const QObject* list = sender();
  if (list == start_hour_) {
    OnStartHour();
  } else if (list == start_minute_) {
    OnStartMinute();
  } else if (list == end_hour_) {
    OnEndHour();
  } else if (list == end_minute_) {
    OnEndMinute();
  }
  UpdateTips();
  const bool complete = GetStartSeconds() >= 0 && GetEndSeconds() >= 0;
  if (complete && tips_->isHidden()) {
    tips_->show();
  }
  // Reported after the lists have settled, with -1 for parts not chosen yet.
  if (callback_) {
    callback_(index_, GetStartHour(), GetStartMinute(), GetEndHour(), GetEndMinute());
  }
}

void CourseStartTimeItem::Init(int index, const std::vector<TimeSlot>& offered) {
  index_ = index;
  slots_ = offered;
  const int count = static_cast<int>(slots_.size());
  {
    // Dropping both choices first makes FillHours empty and disable the minute lists too.
    const QSignalBlocker block_start(start_hour_);
    const QSignalBlocker block_end(end_hour_);
    start_hour_->setCurrentIndex(-1);
    end_hour_->setCurrentIndex(-1);
  }
  FillHours(end_hour_, end_minute_, 0, count);
  FillHours(start_hour_, start_minute_, 0, count);
  UpdateTips();
}

void CourseStartTimeItem::SetTimeSlots(const std::vector<TimeSlot>& offered) {
  slots_ = offered;
  // With both hour lists blocked no handler runs by itself, so they are called by hand after each
  // refill.
  const QSignalBlocker block_start(start_hour_);
  const QSignalBlocker block_end(end_hour_);
  const int count = static_cast<int>(slots_.size());
  if (GetStartHour() >= 0) {
    FillHours(start_hour_, start_minute_, 0, count);
    OnStartHour();
  }
  if (GetEndHour() >= 0) {
    FillHours(end_hour_, end_minute_, 0, count);
    OnEndHour();
  }
  // When one hour is chosen, its handler has already refilled the other hour list, so only a row
  // without any choice needs both filled here.
  if (GetStartHour() < 0 && GetEndHour() < 0) {
    FillHours(start_hour_, start_minute_, 0, count);
    FillHours(end_hour_, end_minute_, 0, count);
  }
}
