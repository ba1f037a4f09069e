// Every student reply is read from whatever the service sends: the readers
// never throw or crash, lists stay within their bound, the detail record
// names the student that was asked for and a found student's tiny balance is 0.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "my_student/api/api_search_student.h"
#include "my_student/api/my_student_replies.h"
#include "service/api_result.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace MyStudentReplies;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ApiResult result;
  ParseApiResult(text, result);

  for (const MyStudentInfo& student : ReadMyStudents(result)) {
    Check(student.cardInfos.size() <= kMaxRows);
  }
  Check(ReadMyStudents(result).size() <= kMaxRows);
  ReadStuInfo(result);
  const MyStudentInfo detail = ReadStuDetail(result, 42);
  Check(detail.parentId == (result.IsSuccess() && result.GetData().isObject() ? "42" : ""));
  Check(ReadStuCourses(result).size() <= kMaxRows);
  Check(ReadCourseResources(result).size() <= kMaxRows);
  Check(ReadStuErrorBook(result).size() <= kMaxRows);
  ReadTrialCourseRemain(result);
  const auto found = ApiSearchStudentReplies::ReadSearchStudents(result);
  Check(found.size() <= ApiSearchStudentReplies::kMaxFound);
  for (const SearchStudentInfo& student : found) {
    Check(student.relBalance == 0.0 || !(std::fabs(student.relBalance) <= 1e-6));
  }
  return 0;
}
