/*
 * Declares the requests a client makes about class courses: listing, details, students,
 * appraisals, income, creation, ending and deletion. The functions return nothing; the outcome
 * arrives later through the callback passed last. Since that callback runs on the UI-helper
 * thread, code touching GUI state has to move over to the GUI thread first, which
 * ClassCourseManager does by wrapping its callbacks in WeakOnGui.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/records/base_evaluation_info.h"
#include "foundation/records/class_course_detail_info.h"
#include "foundation/records/class_course_intent_student_info.h"
#include "foundation/records/course_condition.h"
#include "foundation/records/create_class_course_info.h"
#include "foundation/records/create_course_success_info.h"
#include "foundation/records/income_detail_info.h"
#include "service/global_config.h"

// The class-course service calls. Each callback runs once, on the UI-helper
// thread, with the reply's code and message and defaults on failure. Ids in
// paths and every value are percent-encoded.
namespace ApiClassCourse {

// The value comes by const reference, so a receiver that needs it after the callback returns must
// copy it. DoneCallback serves the requests whose outcome is just a code and a message.
template <typename T>
using ValueCallback = std::function<void(int code, const std::u16string& msg, const T& value)>;
using DoneCallback = std::function<void(int code, const std::u16string& msg)>;

void ApiGetTeacherSeries(const std::string& status, int page, int pageSize,
                         ValueCallback<ClassCourseDetailInfoVec> callback);
void ApiGetSeriesCourseInfo(const std::string& courseId,
                            ValueCallback<ClassCourseDetailInfo> callback);
void ApiGetShareQrCode(const std::string& courseId, ValueCallback<std::string> callback);
void ApiGetClassStudentList(const std::string& courseId, int page, int pageSize,
                            ValueCallback<ClassCourseIntentStudentInfoVec> callback);
void ApiGetItemAppraise(const std::string& itemId, int page, int pagesize, int score,
                        ValueCallback<BaseEvaluationInfo> callback);
void ApiGetSerieIncomeDetails(const std::string& courseId, ValueCallback<IncomeDetailInfo> callback);
// ClassCourseManager::CancelClass uses this one and DeleteCourseSeries uses ApiDeleteSeries; both
// take a course id.
void ApiDeleteCoursePlan(const std::string& courseId, DoneCallback callback);
void ApiDeleteSeries(const std::string& courseId, DoneCallback callback);
// Takes a lesson id, not a course id. Both are plain strings, so the compiler will not catch a
// mix-up.
void ApiEndClassRoomCourse(const std::string& lessonId, DoneCallback callback);
void ApiGetGradeList(ValueCallback<std::vector<Grade>> callback);
void ApiGetGroupDiscountList(ValueCallback<std::map<std::string, std::u16string>> callback);
void ApiGetSeriesCondition(ValueCallback<CourseCondition> callback);
void ApiCreateSeriesCourse(const CreateClassCourseInfo& course,
                           ValueCallback<CreateCourseSuccessInfo> callback);
void ApiGetGroupConfig(ValueCallback<int> callback);

}  // namespace ApiClassCourse
