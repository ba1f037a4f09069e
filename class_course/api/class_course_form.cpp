/*
 * Builds the create request for a new series course from the values collected in a
 * CreateClassCourseInfo. CreateRequest puts the single values into params, with ScheduleText
 * supplying the readable timetable line, and then adds the lesson titles and times as repeated
 * values. The helpers turn dates, weekdays and counts into Chinese text. No state is kept between
 * calls.
 */
#include "class_course/api/class_course_form.h"

#include <QDate>
#include <QDateTime>

#include "foundation/convert_util.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"

namespace ClassCourseForm {

namespace {

// Indexed by weekday minus one: 1 gives 一 and 7 gives 日.
const char16_t* const kFormWeekdayNames[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
const char16_t* const kFormDigits[] = {u"零", u"一", u"二", u"三", u"四", u"五",
                                       u"六", u"七", u"八", u"九", u"十"};

// Expects seconds since the epoch and converts in the machine's time zone, so the same instant can
// fall on another date elsewhere.
QDate FormLocalDate(int64_t unix_seconds) {
  return QDateTime::fromSecsSinceEpoch(unix_seconds).date();
}

std::u16string FormCount(size_t count) {
  // The table has eleven entries, so 0 to 10 are looked up here and 11 is the first count handed
  // to NumberToChinese.
  if (count < sizeof(kFormDigits) / sizeof(kFormDigits[0])) {
    return kFormDigits[count];
  }
  std::u16string text;
  NumberToChinese(static_cast<int>(count), text);
  return text;
}

std::u16string FormWeekdays(const std::vector<int>& weekdays) {
  // Just the size is tested, so the list must hold each weekday once.
  if (weekdays.size() == 7) {
    return u"每天上课";
  }
  std::u16string text = u"每周";
  for (size_t i = 0; i < weekdays.size(); ++i) {
    // The table is read at weekday minus one; a value outside 1 to 7 would index past its ends.
    if (weekdays[i] < 1 || weekdays[i] > 7) {
      continue;
    }
    text += (i == 0 ? u"" : u"、") + std::u16string(kFormWeekdayNames[weekdays[i] - 1]);
  }
  return text;
}

std::string FormLessonTitle(size_t position, const ClassCourseItemInfo& lesson) {
  std::u16string numeral;
  NumberToChinese(static_cast<int>(position), numeral);
  // Both choices are members of lesson, so the reference binds to one of them without a copy.
  const std::u16string& title = lesson.title.empty() ? lesson.defaultTitle : lesson.title;
  return UTF16ToUTF8(FormatWString(GetLiteralTextW("some_lecture"), numeral) + title);
}

}  // namespace

std::u16string ScheduleText(const CreateClassCourseInfo& course) {
  const QDate first = FormLocalDate(course.startTime);
  const QDate last = FormLocalDate(course.endTime);
  return FormatWString(u"%02d月%02d日~%02d月%02d日，", first.month(), first.day(), last.month(),
                       last.day()) +
         FormWeekdays(course.weekdays) + u"，每天" + FormCount(course.dailyTimes.size()) + u"节课";
}

ApiRequest CreateRequest(const CreateClassCourseInfo& course) {
  ApiRequest request;
  request.method = ApiRequest::Method::kPost;
  request.path = "/series-course/create";
  request.params = {
      {"title", UTF16ToUTF8(course.title)},
      {"description", UTF16ToUTF8(course.description)},
      {"bookVersion", UTF16ToUTF8(course.bookVersion)},
      {"gradeId", course.gradeId},
      {"price", course.price},
      {"minStuNum", course.minStuNum},
      {"maxStuNum", course.maxStuNum},
      {"discountId", course.discountId},
      {"startTime", std::to_string(static_cast<uint64_t>(course.startTime))},
      {"endTime", std::to_string(static_cast<uint64_t>(course.endTime))},
      {"cntOfItem", std::to_string(course.lessons.size())},
      {"timeDesc", UTF16ToUTF8(ScheduleText(course))},
  };
  std::vector<std::string> titles;
  std::vector<std::string> times;
  for (size_t i = 0; i < course.lessons.size(); ++i) {
    // Lessons are numbered from 1 in their titles, hence i + 1.
    titles.push_back(FormLessonTitle(i + 1, course.lessons[i]));
    // Each lesson adds its start and then its end, so lesson i owns times 2i and 2i + 1: three
    // lessons give three titles and six times. Titles and times must stay in the same lesson
    // order.
    times.push_back(std::to_string(static_cast<uint64_t>(course.lessons[i].startTime)));
    times.push_back(std::to_string(static_cast<uint64_t>(course.lessons[i].endTime)));
  }
  request.repeatedKey = "listTitle";
  request.repeatedValues = std::move(titles);
  request.moreRepeated = {{"listTime", std::move(times)}};
  return request;
}

}  // namespace ClassCourseForm
