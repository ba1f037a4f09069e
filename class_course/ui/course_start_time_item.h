#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "class_course/time_slot.h"

class QLabel;
class UComboBox;

// One lesson of a day on the wizard's first step: its start and end picked
// from the offered the page offers it, the start kept before the end.
class CourseStartTimeItem : public QWidget {
  Q_OBJECT

public:
  // index, start hour, start minute, end hour, end minute; -1 where not chosen.
  using Changed = std::function<void(int, int, int, int, int)>;

  explicit CourseStartTimeItem(Changed callback, QWidget* parent = nullptr);

  void Init(int index, const std::vector<TimeSlot>& offered);
  // Keeps every choice still offered; never reports a change.
  void SetTimeSlots(const std::vector<TimeSlot>& offered);
  std::vector<TimeSlot> GetTimeSlots() const { return slots_; }

  int GetStartHour() const;
  int GetStartMinute() const;
  int GetEndHour() const;
  int GetEndMinute() const;
  // Seconds after midnight, -1 while not chosen.
  int64_t GetStartSeconds() const;
  int64_t GetEndSeconds() const;

  UComboBox* StartHourList() const { return start_hour_; }
  UComboBox* StartMinuteList() const { return start_minute_; }
  UComboBox* EndHourList() const { return end_hour_; }
  UComboBox* EndMinuteList() const { return end_minute_; }
  QLabel* TipsLabel() const { return tips_; }

  void SlotComboBoxIndexChanged(int index);

private:
  void FillHours(UComboBox* hours, UComboBox* minutes, int first, int limit);
  void FillMinutes(UComboBox* minutes, int hour, int first, int limit);
  void OnStartHour();
  void OnStartMinute();
  void OnEndHour();
  void OnEndMinute();
  void UpdateTips();
  // The slot of exactly that time (skipping index skip), or -1.
  int SlotIndex(int hour, int minute, int skip = -1) const;
  // The first slot of the hour other than skip, or -1.
  int FirstOfHour(int hour, int skip = -1) const;

  UComboBox* start_hour_ = nullptr;
  UComboBox* start_minute_ = nullptr;
  UComboBox* end_hour_ = nullptr;
  UComboBox* end_minute_ = nullptr;
  QLabel* tips_ = nullptr;
  int index_ = 0;
  std::vector<TimeSlot> slots_;
  Changed callback_;
};
