/*
 * Checks the rules behind the course form as plain functions, without any widget. The day rules
 * build on each other: the first lesson day is found from the start date, the last one is counted
 * from it, and lessons are then laid out between the two. The remaining tests cover the income
 * line, the tie between minimum and maximum student counts, and the input the form refuses. Most
 * cases sit in tables whose names appear in a failure.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "class_course/create_course_rules.h"

namespace {

using namespace CreateCourseRules;

// Days are numbered from 0 for Sunday to 6 for Saturday, and every day not listed stays unchecked.
WeekMask Days(std::initializer_list<int> checked) {
  WeekMask days{};
  for (int day : checked) {
    days[day] = true;
  }
  return days;
}

TEST(CreateCourseRules, FirstAndLastLessonDaysCrossMonthsAndYears) {
  struct Case {
    const char* name;
    QDate start;
    WeekMask days;
    int perDay;
    int count;
    QDate first;
    QDate last;
  };
  // In "five lessons", two a day on Monday and Wednesday use up four on the 1st and 3rd, so the
  // fifth falls on Monday the 8th. "Every day" needs 30 / 3 = 10 days, and 27 February plus nine
  // more is 8 March. With no day checked both functions must still return, and they give back the
  // start date.
  const Case cases[] = {
      {"thursday to friday", {2026, 4, 30}, Days({5}), 1, 1, {2026, 5, 1}, {2026, 5, 1}},
      {"new year", {2022, 12, 31}, Days({1}), 1, 2, {2023, 1, 2}, {2023, 1, 9}},
      {"five lessons", {2027, 3, 1}, Days({1, 3}), 2, 5, {2027, 3, 1}, {2027, 3, 8}},
      {"two full weeks", {2027, 3, 1}, Days({1, 3}), 2, 8, {2027, 3, 1}, {2027, 3, 10}},
      {"every day", {2027, 2, 27}, Days({0, 1, 2, 3, 4, 5, 6}), 3, 30, {2027, 2, 27}, {2027, 3, 8}},
      {"no day checked", {2027, 3, 3}, Days({}), 1, 5, {2027, 3, 3}, {2027, 3, 3}},
  };
  for (const Case& c : cases) {
    const QDate first = FirstLessonDay(c.start, c.days);
    EXPECT_EQ(first, c.first) << c.name;
    // The count starts from the first lesson day just found, not from the start date, which may
    // itself be an unchecked day.
    EXPECT_EQ(LastLessonDay(first, c.days, c.perDay, c.count), c.last) << c.name;
  }
}

TEST(CreateCourseRules, LessonsFillCheckedDaysInOrderUpToTheCount) {
  // Times are seconds from midnight, here 10:00 to 11:00 and 12:00 to 13:00.
  const std::vector<std::pair<int64_t, int64_t>> times = {{36000, 39600}, {43200, 46800}};
  const QDate monday(2027, 3, 1);
  const auto lessons = BuildLessons(u"函数", monday, QDate(2027, 3, 8), Days({1, 3}), times, 5);
  ASSERT_EQ(lessons.size(), 5u);
  const int64_t midnight = QDateTime(monday, QTime(0, 0)).toSecsSinceEpoch();
  // Offsets in days from Monday the 1st: two lessons that day, two on Wednesday, and one on the
  // next Monday, where the count of five stops before the second time is used.
  const int64_t expected_days[] = {0, 0, 2, 2, 7};
  for (size_t i = 0; i < lessons.size(); ++i) {
    // Counts each day as 86400 seconds, which requires that no clock change falls between the
    // chosen dates.
    const int64_t day = midnight + expected_days[i] * 86400;
    EXPECT_EQ(lessons[i].startTime, day + times[i % 2].first) << i;
    EXPECT_EQ(lessons[i].endTime, day + times[i % 2].second) << i;
    // The number is made by stepping one character on from '1', so this check works for at most
    // nine lessons.
    EXPECT_EQ(lessons[i].defaultTitle, u"函数-" + std::u16string(1, u'1' + i)) << i;
    EXPECT_TRUE(lessons[i].title.empty());
  }
  EXPECT_EQ(QDateTime::fromSecsSinceEpoch(lessons[0].startTime).time(), QTime(10, 0));
}

TEST(CreateCourseRules, IncomeLineByRatio) {
  struct Case {
    int count;
    float price;
    double ratio;
    double income, total, fee;
  };
  // A ratio above 1 is added on top: 12 * 25 = 300 is the income, 300 * 1.2 = 360 the total, and
  // the fee is 60. A ratio below 1 is taken out of the price instead: the total stays 300, the
  // income is 300 * 0.8 = 240, and the fee is again 60.
  const Case cases[] = {
      {12, 25.0f, 1.2, 300, 360, 60},
      {12, 25.0f, 0.8, 240, 300, 60},
      {12, 25.0f, 1.0, 300, 300, 0},
      {3, 37.5f, 1.2, 112.5, 135, 22.5},
  };
  for (const Case& c : cases) {
    const IncomeLine line = Income(c.count, c.price, c.ratio);
    // Compared with a tolerance because ratios such as 1.2 have no exact binary value.
    EXPECT_NEAR(line.income, c.income, 1e-4) << c.ratio;
    EXPECT_NEAR(line.total, c.total, 1e-4) << c.ratio;
    EXPECT_NEAR(line.fee, c.fee, 1e-4) << c.ratio;
  }
}

TEST(CreateCourseRules, StudentCountsStayWithinTheRatio) {
  CourseCondition condition;
  condition.minStuNum = {1, 2, 3, 6, 9, 10, 4};
  condition.maxStuNum = {10, 20, 30};
  // The largest maximum, 30, allows a minimum of up to 30 * 0.3 = 9. The 10 is therefore left out,
  // and so is the 4 that follows it, although it is smaller.
  EXPECT_EQ(OfferedMinimums(condition), (std::vector<int>{1, 2, 3, 6, 9}));
  condition.stuNumRatio = 0;
  EXPECT_TRUE(OfferedMinimums(condition).empty());
  condition.stuNumRatio = 0.3;
  condition.maxStuNum.clear();
  EXPECT_TRUE(OfferedMinimums(condition).empty());

  const std::vector<int> maximums = {10, 20, 30};
  const std::vector<int> minimums = {1, 2, 3, 6, 9};
  struct Case {
    const char* name;
    int result;
    int expected;
  };
  // Arguments and results are positions in the lists, not student counts. A minimum of 9 needs a
  // maximum of 9 / 0.3 = 30, so position 1 moves to 2, while 6 is exactly 20 * 0.3 and still fits.
  // When nothing fits, the maximum falls to the last entry and the minimum to the first; -1, no
  // selection, stays -1.
  const Case cases[] = {
      {"minimum 9 moves 20 to 30", MaximumFor(maximums, 1, 9, 0.3), 2},
      {"minimum 6 keeps 20", MaximumFor(maximums, 1, 6, 0.3), 1},
      {"minimum 12 takes the last", MaximumFor(maximums, 0, 12, 0.3), 2},
      {"maximum 10 moves 9 to 3", MinimumFor(minimums, 4, 10, 0.3), 2},
      {"maximum 30 keeps 9", MinimumFor(minimums, 4, 30, 0.3), 4},
      {"maximum 1 takes the first", MinimumFor(minimums, 3, 1, 0.3), 0},
      {"no current item", MinimumFor(minimums, -1, 10, 0.3), -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, c.expected) << c.name;
  }
}

TEST(CreateCourseRules, TheFormRefusesWhatTheServiceWouldMisread) {
  struct TitleCase {
    std::u16string title;
    int cut;
  };
  // Only the four brackets cut a title; "&", "=", "+" and "%" travel encoded.
  for (const TitleCase& c :
       {TitleCase{u"函数", 2}, TitleCase{u"ab【c", 2}, TitleCase{u"a]b", 1}, TitleCase{u"x[1", 1},
        TitleCase{u"】", 0}, TitleCase{u"a&b", 3}, TitleCase{u"x=1", 3}, TitleCase{u"C++", 3},
        TitleCase{u"100%", 4}, TitleCase{u"", 0}}) {
    // The result is how many characters may stay: those before the first bracket, or the whole
    // length if there is none.
    EXPECT_EQ(TitleCut(c.title), c.cut);
  }
  for (const char* key : {"0", "100", "", "x", "-5", "101"}) {
    // Both ends are excluded, and text that is empty or not a number is refused like a number out
    // of range.
    EXPECT_FALSE(DiscountFits(key)) << key;
  }
  EXPECT_TRUE(DiscountFits("80"));

  using Times = std::vector<std::pair<int64_t, int64_t>>;
  // One lesson may begin at the very second the previous one ends.
  EXPECT_TRUE(DailyTimesFit({{36000, 39600}, {39600, 43200}}));
  EXPECT_FALSE(DailyTimesFit({}));
  // The refused cases, in order: no lesson at all, an end 15 minutes past midnight, a lesson of no
  // length, and a second lesson that starts at 10:30, before the first ends at 11:00.
  EXPECT_FALSE(DailyTimesFit({{85500, 86400 + 900}}));
  EXPECT_FALSE(DailyTimesFit({{36000, 36000}}));
  EXPECT_FALSE(DailyTimesFit({{36000, 39600}, {37800, 43200}}));
  // Eleven half-hour lessons, one at each full hour, have nothing wrong but their number. Dropping
  // one makes them fit, which puts the limit at ten a day.
  Times eleven;
  for (int i = 0; i < 11; ++i) {
    eleven.push_back({i * 3600, i * 3600 + 1800});
  }
  EXPECT_FALSE(DailyTimesFit(eleven));
  eleven.pop_back();
  EXPECT_TRUE(DailyTimesFit(eleven));

  CourseCondition condition;
  EXPECT_FALSE(ConditionProblem(condition).empty());
  condition.valid = true;
  condition.priceList = {50};
  condition.maxStuNum = {20};
  condition.maxEverydayItem = 3;
  // An empty text means that the conditions can be used.
  EXPECT_EQ(ConditionProblem(condition), "");
  // Each copy spoils one field of conditions that have just passed, so a refusal can come only
  // from that field.
  CourseCondition no_ratio = condition;
  no_ratio.stuNumRatio = 0;
  CourseCondition no_maximum = condition;
  no_maximum.maxStuNum.clear();
  EXPECT_FALSE(ConditionProblem(no_ratio).empty());
  EXPECT_FALSE(ConditionProblem(no_maximum).empty());
}

}  // namespace
