#pragma once

#include <string>
#include <vector>

#include "foundation/records/error_subject_item.h"
#include "foundation/records/evaluate_info.h"
#include "foundation/records/my_student_info.h"

class ApiResult;

// Readers of the student replies. Each reads only a successful reply; a
// member that is missing, null or of another type reads as empty, 0 or false.
namespace MyStudentReplies {

// A page of a list never holds more rows than this; the rest are dropped.
constexpr size_t kMaxRows = 1000;

std::vector<MyStudentInfo> ReadMyStudents(const ApiResult& result);
MyStudentInfo ReadStuInfo(const ApiResult& result);
// student_id is the id that was asked for; the reply never names the student.
MyStudentInfo ReadStuDetail(const ApiResult& result, int64_t student_id);
std::vector<EvaluateInfo> ReadStuCourses(const ApiResult& result);
int ReadTrialCourseRemain(const ApiResult& result);
// Notes, then pictures, then courseware pages, each group from its last element.
std::vector<std::string> ReadCourseResources(const ApiResult& result);
ErrorSubjectItemVector ReadStuErrorBook(const ApiResult& result);

}  // namespace MyStudentReplies
