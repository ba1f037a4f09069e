#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/value.h>

#include "foundation/records/base_evaluation_info.h"
#include "foundation/records/class_course_detail_info.h"
#include "foundation/records/class_course_intent_student_info.h"
#include "foundation/records/course_condition.h"
#include "foundation/records/create_course_success_info.h"
#include "foundation/records/income_detail_info.h"
#include "service/global_config.h"

class ApiResult;

// Turns class-course replies into records. Members of another type than the
// one read count as missing; list rows that are not objects are skipped, and
// every row starts from a fresh record.
namespace ClassCourseReplies {

ClassCourseDetailInfo ReadListEntry(const Json::Value& entry);
ClassCourseDetailInfoVec ReadCourseList(const ApiResult& result);
// Lessons keep an empty courseId; the caller sets the requested id.
ClassCourseDetailInfo ReadCourseDetail(const ApiResult& result);
ClassCourseIntentStudentInfoVec ReadStudentList(const ApiResult& result);
BaseEvaluationInfo ReadAppraise(const ApiResult& result);
IncomeDetailInfo ReadIncome(const ApiResult& result);
std::vector<Grade> ReadGrades(const ApiResult& result);
std::map<std::string, std::u16string> ReadDiscounts(const ApiResult& result);
// valid only for a successful, readable reply.
CourseCondition ReadCondition(const ApiResult& result);
// Read whatever the code: a failed reply gives zero and empty texts.
CreateCourseSuccessInfo ReadCreated(const ApiResult& result);
std::string ReadShareUrl(const ApiResult& result);
int ReadGroupCount(const ApiResult& result);

}  // namespace ClassCourseReplies
