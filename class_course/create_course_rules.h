#pragma once

#include <QDate>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "foundation/records/class_course_item_info.h"
#include "foundation/records/course_condition.h"

// The creation wizard's arithmetic and limits, apart from its widgets.
namespace CreateCourseRules {

constexpr int kMaxLessons = 30;
constexpr int kMaxLessonsADay = 10;
constexpr int kTitleLength = 15;

// Checked weekdays by TimeFields numbering: 0 Sunday to 6 Saturday.
using WeekMask = std::array<bool, 7>;

// Where a title must end: before the first of "[]【】", which the service
// refuses; the text's length when none. Every other character travels
// percent-encoded.
int TitleCut(const std::u16string& title);

// The start date itself when its weekday is checked, else the next checked
// day; the start date when none is.
QDate FirstLessonDay(const QDate& start, const WeekMask& days);
// The day the count-th lesson falls on, perDay lessons on each checked day.
QDate LastLessonDay(const QDate& first, const WeekMask& days, int perDay, int count);
// count lessons from first on, each checked day taking the day's times in
// order (seconds after local midnight), named title-1, title-2, ...
std::vector<ClassCourseItemInfo> BuildLessons(const std::u16string& title, const QDate& first,
                                              const QDate& last, const WeekMask& days,
                                              const std::vector<std::pair<int64_t, int64_t>>& times,
                                              int count);

// What the teacher earns, what a student pays and the platform's fee.
struct IncomeLine {
  double income = 0.0;
  double total = 0.0;
  double fee = 0.0;
};
// ratio above 1 is a mark-up on the teacher's price, below 1 a share of it.
IncomeLine Income(int count, float price, double ratio);

// The minimum counts offered: those up to the largest maximum times the
// ratio, stopping at the first larger one. None without a maximum or ratio.
std::vector<int> OfferedMinimums(const CourseCondition& condition);
// After the minimum changed: the index the maximum list moves to so that the
// minimum stays within ratio of it (current when it already does).
int MaximumFor(const std::vector<int>& maximums, int current, int minimum, double ratio);
// After the maximum changed: the index the minimum list moves to.
int MinimumFor(const std::vector<int>& minimums, int current, int maximum, double ratio);

// Why the conditions cannot make a course; empty when they can.
std::string ConditionProblem(const CourseCondition& condition);
// A day's lessons: each ends after it starts and within its day, none
// overlaps the next, at most kMaxLessonsADay.
bool DailyTimesFit(const std::vector<std::pair<int64_t, int64_t>>& times);
// A discount key the form may send: a percentage strictly between 0 and 100.
bool DiscountFits(const std::string& key);

}  // namespace CreateCourseRules
