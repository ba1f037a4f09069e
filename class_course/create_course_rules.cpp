/*
 * Calculates a course plan from plain values and keeps nothing between calls. Checked weekdays,
 * daily times and a lesson count become first and last days and then dated lessons; price and
 * ratio become income and fee. The student-count functions work on indexes into the minimum and
 * maximum lists and rely on both lists being in ascending order.
 */
#include "class_course/create_course_rules.h"

#include <QDateTime>
#include <cmath>

#include "foundation/string_util.h"

namespace CreateCourseRules {

namespace {

// Ratios come from the service as decimal texts; 0.3 x 30 must give 9.
constexpr double kRuleEpsilon = 1e-9;

// Qt numbers Monday 1 to Sunday 7; the modulo moves Sunday to index 0 and leaves the other days
// alone.
bool RuleChecked(const WeekMask& days, const QDate& day) { return days[day.dayOfWeek() % 7]; }

bool RuleAnyChecked(const WeekMask& days) {
  for (bool day : days) {
    if (day) {
      return true;
    }
  }
  return false;
}

}  // namespace

int TitleCut(const std::u16string& title) {
  const size_t cut = title.find_first_of(u"[]【】");
  return static_cast<int>(cut == std::u16string::npos ? title.size() : cut);
}

QDate FirstLessonDay(const QDate& start, const WeekMask& days) {
  if (!RuleAnyChecked(days)) {
    return start;
  }
  QDate day = start;
  // Ends within six steps because at least one weekday is checked; without the test above, an
  // empty mask would loop forever.
  while (!RuleChecked(days, day)) {
    day = day.addDays(1);
  }
  return day;
}

QDate LastLessonDay(const QDate& first, const WeekMask& days, int perDay, int count) {
  if (perDay <= 0 || count <= 0 || !RuleAnyChecked(days)) {
    return first;
  }
  QDate day = first;
  // The first day counts only if it is checked. With Monday and Wednesday checked, perDay 2 and
  // count 5 from a Monday, left starts at 3, drops to 1 on Wednesday and to -1 on the next Monday,
  // which is returned.
  int left = count - (RuleChecked(days, day) ? perDay : 0);
  while (left > 0) {
    day = day.addDays(1);
    left -= RuleChecked(days, day) ? perDay : 0;
  }
  return day;
}

std::vector<ClassCourseItemInfo> BuildLessons(const std::u16string& title, const QDate& first,
                                              const QDate& last, const WeekMask& days,
                                              const std::vector<std::pair<int64_t, int64_t>>& times,
                                              int count) {
  std::vector<ClassCourseItemInfo> lessons;
  for (QDate day = first; day <= last; day = day.addDays(1)) {
    if (!RuleChecked(days, day)) {
      continue;
    }
    const int64_t midnight = QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
    for (const auto& [start, end] : times) {
      // The last day can have more times than lessons left, so the count is tested before each
      // one. The break leaves only the inner loop; later days then add nothing.
      if (static_cast<int>(lessons.size()) >= count) {
        break;
      }
      ClassCourseItemInfo lesson;
      lesson.startTime = midnight + start;
      lesson.endTime = midnight + end;
      lesson.defaultTitle = title + FormatWString(u"-%d", static_cast<int>(lessons.size()) + 1);
      lessons.push_back(lesson);
    }
  }
  return lessons;
}

IncomeLine Income(int count, float price, double ratio) {
  const float base = static_cast<float>(count) * price;
  IncomeLine line;
  // A price of 100 for one lesson at ratio 1.1 gives income 100, total 110 and fee 10. At 0.9 the
  // other branch gives total 100, income 90 and fee 10; a ratio of 1 also goes there, with no fee.
  if (ratio - 1 > 0.000001) {
    line.income = base;
    line.total = base * ratio;
    line.fee = base * (ratio - 1);
  } else {
    line.total = base;
    line.income = base * ratio;
    line.fee = base * (1 - ratio);
  }
  return line;
}

std::vector<int> OfferedMinimums(const CourseCondition& condition) {
  std::vector<int> offered;
  if (condition.maxStuNum.empty() || condition.stuNumRatio <= 0) {
    return offered;
  }
  // Rounds up: a largest maximum of 25 at ratio 0.3 gives 7.5, so a minimum of 8 is still offered.
  const double bound = std::ceil(condition.maxStuNum.back() * condition.stuNumRatio - kRuleEpsilon);
  for (int minimum : condition.minStuNum) {
    if (minimum > bound) {
      break;
    }
    offered.push_back(minimum);
  }
  return offered;
}

int MaximumFor(const std::vector<int>& maximums, int current, int minimum, double ratio) {
  if (ratio <= 0 || current < 0 || current >= static_cast<int>(maximums.size())) {
    return current;
  }
  // The smallest maximum that suits the minimum: 10 at ratio 0.3 needs 33.3, so 34. The search
  // only moves up the list and settles for the last entry when none is large enough.
  const double least = std::ceil(minimum / ratio - kRuleEpsilon);
  if (maximums[current] >= least) {
    return current;
  }
  for (int i = current; i < static_cast<int>(maximums.size()); ++i) {
    if (maximums[i] >= least) {
      return i;
    }
  }
  return static_cast<int>(maximums.size()) - 1;
}

int MinimumFor(const std::vector<int>& minimums, int current, int maximum, double ratio) {
  if (current < 0 || current >= static_cast<int>(minimums.size())) {
    return current;
  }
  // Rounds down: a maximum of 25 at ratio 0.3 allows a minimum of 7. The search moves down the
  // list and falls back to index 0.
  const double most = std::floor(maximum * ratio + kRuleEpsilon);
  if (minimums[current] <= most) {
    return current;
  }
  for (int i = current; i >= 0; --i) {
    if (minimums[i] <= most) {
      return i;
    }
  }
  return 0;
}

std::string ConditionProblem(const CourseCondition& condition) {
  if (!condition.valid) {
    return "no conditions";
  }
  if (condition.stuNumRatio <= 0 || condition.techRatio <= 0) {
    return "ratio of 0";
  }
  if (condition.maxStuNum.empty()) {
    return "no maximum student counts";
  }
  if (condition.priceList.empty() || condition.maxEverydayItem <= 0) {
    return "no prices or lessons a day";
  }
  return std::string();
}

bool DailyTimesFit(const std::vector<std::pair<int64_t, int64_t>>& times) {
  if (times.empty() || times.size() > kMaxLessonsADay) {
    return false;
  }
  int64_t previous_end = 0;
  for (const auto& [start, end] : times) {
    // Starting previous_end at 0 also rejects a negative start. A lesson may begin at the second
    // the previous one ends, and the last may end exactly at midnight, 86400 seconds.
    if (start < previous_end || end <= start || end > 86400) {
      return false;
    }
    previous_end = end;
  }
  return true;
}

bool DiscountFits(const std::string& key) {
  int percent = 0;
  return StringToInt(key, &percent) && percent > 0 && percent < 100;
}

}  // namespace CreateCourseRules
