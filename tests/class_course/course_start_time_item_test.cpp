/*
 * Exercises a row of four linked lists in which a lesson's start and end are picked as hours and
 * quarter hours. The fixture offers the slots from nine o'clock on and records every report of the
 * row's callback. The tests pick values in varying order and check how each choice narrows the
 * other lists, what is reported and what the tip says.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <vector>

#include "class_course/ui/course_start_time_item.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "ui_kit/u_combo_box.h"
#include "pick_in_combo.h"

namespace {

// Reads the numbers stored with the items, so the checks do not depend on how the list words them.
std::vector<int> Values(const UComboBox* list) {
  std::vector<int> values;
  for (int i = 0; i < list->count(); ++i) {
    values.push_back(list->itemData(i).toInt());
  }
  return values;
}

// Both ends are included, so Range(9, 23) has 15 values.
std::vector<int> Range(int from, int to) {
  std::vector<int> values;
  for (int v = from; v <= to; ++v) {
    values.push_back(v);
  }
  return values;
}

// Picks value in list as the teacher would.
std::vector<TimeSlot> From(int hour) {
  std::vector<TimeSlot> offered = DayTimeSlots();
  // Each hour has four slots, so From(9) drops 36 of the day's 96 and leaves the 60 counted in the
  // last test.
  offered.erase(offered.begin(), offered.begin() + hour * 4);
  return offered;
}

class CourseStartTimeRow : public ::testing::Test {
protected:
  CourseStartTimeRow()
      : row([this](int index, int sh, int sm, int eh, int em) {
          reported.push_back({index, sh, sm, eh, em});
        }) {
    row.Init(0, From(9));
  }

  // Declared before the row, because the row's callback writes here: members are built in this
  // order and destroyed in reverse, so the vector outlives the row.
  std::vector<std::vector<int>> reported;
  CourseStartTimeItem row;
};

TEST_F(CourseStartTimeRow, ListsNarrowAsTheStartAndEndAreChosen) {
  EXPECT_EQ(Values(row.StartHourList()), Range(9, 23));
  EXPECT_EQ(Values(row.EndHourList()), Range(9, 23));
  EXPECT_FALSE(row.StartMinuteList()->isEnabled());
  // -1 stands for a time that is not fully chosen.
  EXPECT_EQ(row.GetStartSeconds(), -1);
  Pick(row.StartHourList(), 10);
  EXPECT_EQ(Values(row.StartMinuteList()), (std::vector<int>{0, 15, 30, 45}));
  EXPECT_EQ(Values(row.EndHourList()), Range(10, 23));
  Pick(row.StartMinuteList(), 30);
  Pick(row.EndHourList(), 10);
  // The start is 10:30 and the end must be later, so within hour 10 only 45 remains.
  EXPECT_EQ(Values(row.EndMinuteList()), std::vector<int>{45});
  // The report holds the row index, then start hour and minute, then end hour and minute. The last
  // is -1 because only the end's hour has been picked.
  EXPECT_EQ(reported.back(), (std::vector<int>{0, 10, 30, 10, -1}));
}

TEST_F(CourseStartTimeRow, AnEndChosenFirstLimitsTheStart) {
  Pick(row.EndHourList(), 11);
  // Hour 11 itself stays on offer, since a lesson may start and end within the same hour.
  EXPECT_EQ(Values(row.StartHourList()), Range(9, 11));
  EXPECT_EQ(Values(row.EndMinuteList()), (std::vector<int>{0, 15, 30, 45}));
  Pick(row.EndMinuteList(), 0);
  Pick(row.StartHourList(), 11);
  // The first slot of the start hour is never taken as the end's limit.
  EXPECT_EQ(Values(row.StartMinuteList()), (std::vector<int>{0, 15, 30, 45}));
}

TEST_F(CourseStartTimeRow, TheTipShowsTheLessonsNumberAndLength) {
  Pick(row.StartHourList(), 10);
  Pick(row.StartMinuteList(), 0);
  Pick(row.EndHourList(), 11);
  EXPECT_TRUE(row.TipsLabel()->isHidden());
  Pick(row.EndMinuteList(), 30);
  EXPECT_FALSE(row.TipsLabel()->isHidden());
  // From 10:00 to 11:30 is 90 minutes, and row index 0 is shown as lesson 1. In seconds from
  // midnight that is 10 * 3600 = 36000 and 11.5 * 3600 = 41400.
  EXPECT_EQ(row.TipsLabel()->text(),
            QString::fromStdU16String(
                FormatWString(GetLiteralTextW("some_lessond_some_minutes"), 1, 90)));
  EXPECT_EQ(row.GetStartSeconds(), 36000);
  EXPECT_EQ(row.GetEndSeconds(), 41400);
}

TEST_F(CourseStartTimeRow, NewSlotsKeepWhatIsStillOfferedWithoutReporting) {
  Pick(row.StartHourList(), 10);
  Pick(row.StartMinuteList(), 15);
  const size_t before = reported.size();
  // Hour 10 is no longer offered, so the start moves to 12, the first hour left. The callback
  // stays silent because the change comes from the program and not from a pick.
  row.SetTimeSlots(From(12));
  EXPECT_EQ(reported.size(), before);
  EXPECT_EQ(row.GetStartHour(), 12);
  EXPECT_EQ(Values(row.StartHourList()), Range(12, 23));
  // Offering the earlier hours again does not bring back 10; 12 is still on offer and is kept.
  row.SetTimeSlots(From(9));
  EXPECT_EQ(row.GetStartHour(), 12);
  EXPECT_EQ(row.GetTimeSlots().size(), 60u);
}

}  // namespace
