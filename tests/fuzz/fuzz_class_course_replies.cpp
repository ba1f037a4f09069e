// Every class-course reply is read from whatever the service sends: the
// readers never throw or crash, and a failed reply gives the defaults.
#include <cstddef>
#include <cstdint>
#include <string>

#include "class_course/api/class_course_replies.h"
#include "service/api_result.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ClassCourseReplies;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ApiResult result;
  ParseApiResult(text, result);

  const bool ok = result.IsSuccess();
  for (const ClassCourseDetailInfo& course : ReadCourseList(result)) {
    Check(course.currentItem.courseId == course.courseId);
  }
  Check(ok || ReadCourseList(result).empty());
  Check(ok || ReadCourseDetail(result).courseId == "-1");
  ReadStudentList(result);
  ReadAppraise(result);
  const IncomeDetailInfo income = ReadIncome(result);
  Check(income.realIncome == income.totalPrice + income.deduction);
  ReadGrades(result);
  ReadDiscounts(result);
  Check(ok || !ReadCondition(result).valid);
  ReadCreated(result);
  Check(ok || ReadShareUrl(result).empty());
  ReadGroupCount(result);
  return 0;
}
