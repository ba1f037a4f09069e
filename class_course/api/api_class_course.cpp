/*
 * Sends the class course requests to the service and hands the parsed replies to callbacks. Most
 * functions build their request with CourseRequest and pass it to SendReading, which runs a reader
 * from ClassCourseReplies, or to SendDone where only the outcome matters. Failures take the same
 * path as successes: the callback gets the reply's code and message either way and has to check
 * the code before using the value. Nothing is kept between calls.
 */
#include "class_course/api/api_class_course.h"

#include "class_course/api/class_course_form.h"
#include "class_course/api/class_course_replies.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api_caller.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace ApiClassCourse {

namespace {

constexpr char kCourseApiLogSource[] = "api\\api_class_course";

// The id is encoded and appended as the last part of the path, so path must end in a slash when an
// id is given: "/item/type/" with "3" gives "/item/type/3". Without an id the path stays as it is.
ApiRequest CourseRequest(ApiRequest::Method method, const std::string& path,
                         const std::string& id = std::string(), ApiParams params = {}) {
  ApiRequest request;
  request.method = method;
  request.path = path + PercentEncode(id);
  request.params = std::move(params);
  return request;
}

// The name of the size parameter is passed in because the endpoints spell it differently: pageSize
// in most, pagesize in ApiGetItemAppraise.
ApiParams CoursePaging(int page, int pageSize, const char* sizeName) {
  return {{"page", std::to_string(page)}, {sizeName, std::to_string(pageSize)}};
}

// Sends request and hands the callback what read makes of the reply.
template <typename T, typename Read>
void SendReading(const ApiRequest& request, ValueCallback<T> callback, Read read) {
  SendApiRequest(request, [callback, read](const ApiResult& result) {
    const T value = read(result);
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), value);
    }
  });
}

// For requests whose reply has no value to read; the callback may be empty.
void SendDone(const ApiRequest& request, DoneCallback callback) {
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()));
    }
  });
}

void LogCourseFailure(const char16_t* pattern, const ApiResult& result) {
  LogLine(kCourseApiLogSource, __LINE__)
      .SetLevel(LV_ERR)
      .Pattern(pattern)
      .AppendInt64(result.code)
      .AppendString(result.GetMsg());
}

}  // namespace

void ApiGetTeacherSeries(const std::string& status, int page, int pageSize,
                         ValueCallback<ClassCourseDetailInfoVec> callback) {
  ApiParams params = CoursePaging(page, pageSize, "pageSize");
  // The status is sent twice, as the end of the path and as a parameter. The course and item
  // queries below do the same with their ids.
  params["status"] = status;
  SendReading(CourseRequest(ApiRequest::Method::kGet, "/course-plan/teacher-series/", status,
                            params),
              std::move(callback), &ClassCourseReplies::ReadCourseList);
}

void ApiGetSeriesCourseInfo(const std::string& courseId,
                            ValueCallback<ClassCourseDetailInfo> callback) {
  SendReading(CourseRequest(ApiRequest::Method::kGet, "/series-course/course-info/", courseId,
                            {{"courseId", courseId}}),
              std::move(callback), [courseId](const ApiResult& result) {
                ClassCourseDetailInfo course = ClassCourseReplies::ReadCourseDetail(result);
                // The id is filled in from the request, and only on success, so a failed reply
                // does not yield a course that looks real because it has an id.
                if (result.IsSuccess()) {
                  course.courseId = courseId;
                }
                return course;
              });
}

void ApiGetShareQrCode(const std::string& courseId, ValueCallback<std::string> callback) {
  ApiRequest request = CourseRequest(ApiRequest::Method::kGet, "/share-class/get-share/", courseId);
  // Added after the course id as a further path part. The slash stays outside PercentEncode, which
  // would otherwise turn it into part of the text.
  request.path += "/" + PercentEncode(u8"二维码");
  SendReading(request, std::move(callback), &ClassCourseReplies::ReadShareUrl);
}

void ApiGetClassStudentList(const std::string& courseId, int page, int pageSize,
                            ValueCallback<ClassCourseIntentStudentInfoVec> callback) {
  ApiParams params = CoursePaging(page, pageSize, "pageSize");
  params["courseId"] = courseId;
  SendReading(CourseRequest(ApiRequest::Method::kGet, "/series-course/getClassStudentList/",
                            courseId, params),
              std::move(callback), &ClassCourseReplies::ReadStudentList);
}

void ApiGetItemAppraise(const std::string& itemId, int page, int pagesize, int score,
                        ValueCallback<BaseEvaluationInfo> callback) {
  // The lower-case spelling is the one this endpoint is sent; changing it to match the others
  // would rename the parameter.
  ApiParams params = CoursePaging(page, pagesize, "pagesize");
  params["itemId"] = itemId;
  params["score"] = std::to_string(score);
  SendReading(CourseRequest(ApiRequest::Method::kGet,
                            "/series-course-appraise/student/get-item-appraise/", itemId, params),
              std::move(callback), &ClassCourseReplies::ReadAppraise);
}

void ApiGetSerieIncomeDetails(const std::string& courseId,
                              ValueCallback<IncomeDetailInfo> callback) {
  SendReading(CourseRequest(ApiRequest::Method::kGet, "/class-course/getSerieIncomeDetails/",
                            courseId, {{"courseId", courseId}}),
              std::move(callback), &ClassCourseReplies::ReadIncome);
}

// Deleting is a POST with the id in the path and no parameters, as it is for ApiDeleteSeries and
// ApiEndClassRoomCourse.
void ApiDeleteCoursePlan(const std::string& courseId, DoneCallback callback) {
  SendDone(CourseRequest(ApiRequest::Method::kPost, "/course-plan/delete/", courseId),
           std::move(callback));
}

void ApiDeleteSeries(const std::string& courseId, DoneCallback callback) {
  SendDone(CourseRequest(ApiRequest::Method::kPost, "/course-plan/deleteSeries/", courseId),
           std::move(callback));
}

void ApiEndClassRoomCourse(const std::string& lessonId, DoneCallback callback) {
  SendDone(CourseRequest(ApiRequest::Method::kPost, "/class-room-course/teacher/end/", lessonId),
           std::move(callback));
}

// Grades and group discounts come from the same item endpoint and differ only in the type number
// at the end of the path, 3 here and 53 for discounts.
void ApiGetGradeList(ValueCallback<std::vector<Grade>> callback) {
  SendReading(CourseRequest(ApiRequest::Method::kGet, "/item/type/", "3"), std::move(callback),
              [](const ApiResult& result) {
                // The failure is logged and the reply still goes through the reader, so the
                // callback runs with the error code.
                if (result.code != 0) {
                  LogCourseFailure(u"Get Grade List Failed int Create Class Course: {0}, msg: {1}",
                                   result);
                }
                return ClassCourseReplies::ReadGrades(result);
              });
}

void ApiGetGroupDiscountList(ValueCallback<std::map<std::string, std::u16string>> callback) {
  SendReading(CourseRequest(ApiRequest::Method::kGet, "/item/type/", "53"), std::move(callback),
              [](const ApiResult& result) {
                if (result.code != 0) {
                  LogCourseFailure(
                      u"Get Group Discount List Failed int Create Class Course: {0}, msg: {1}",
                      result);
                }
                return ClassCourseReplies::ReadDiscounts(result);
              });
}

void ApiGetSeriesCondition(ValueCallback<CourseCondition> callback) {
  // No id and no parameters: the path is sent exactly as written.
  SendReading(CourseRequest(ApiRequest::Method::kGet, "/series-course/create-condition"),
              std::move(callback), &ClassCourseReplies::ReadCondition);
}

void ApiCreateSeriesCourse(const CreateClassCourseInfo& course,
                           ValueCallback<CreateCourseSuccessInfo> callback) {
  // The request comes from ClassCourseForm instead of CourseRequest; the reply is handled like the
  // others.
  SendReading(ClassCourseForm::CreateRequest(course), std::move(callback),
              &ClassCourseReplies::ReadCreated);
}

void ApiGetGroupConfig(ValueCallback<int> callback) {
  // The 1 is a fixed part of the path, and the callback receives a single number.
  SendReading(CourseRequest(ApiRequest::Method::kGet, "/bargain-group/getGroupConfig/", "1"),
              std::move(callback), &ClassCourseReplies::ReadGroupCount);
}

}  // namespace ApiClassCourse
