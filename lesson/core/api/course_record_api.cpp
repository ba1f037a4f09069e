/*
 * Asks the service for lessons to rate, for one lesson's figures and for suggested comments, and
 * sends the rating. Each request function captures its callback, and a Read function turns the
 * reply into records once the answer is there. The list and the detail both fill BillInfo, but
 * from differently named members and not the same fields. No state is kept between calls.
 */
#include "lesson/core/api/course_record_api.h"

#include "foundation/class_online_log_line.h"
#include "foundation/log_levels.h"
#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace CourseRecordApi {

namespace {

using namespace ReplyMembers;

// One element of the list. canAppraise is not set here; only ReadCourseDetail reads it.
BillInfo ListedRecord(const Json::Value& element) {
  BillInfo record;
  record.courseId = Int64Of(element, "courseId");
  record.portraitUrl = TextOf(element, "studentPortrait");
  record.name = TextOf(element, "studentName");
  record.teacherAmount = DoubleOf(element, "teacherGet");
  record.payAmount = DoubleOf(element, "studentPay");
  record.dealCharge = DoubleOf(element, "teacherDealCharge");
  return record;
}

}  // namespace

void ApiGetUnAppraiseCourses(CourseListCallback callback) {
  ApiRequest request;
  request.path = "/course/record/unappraised";
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), ReadUnappraisedCourses(result));
    }
  });
}

void ApiGetCourseDetail(int64_t course_id, CourseDetailCallback callback) {
  ApiRequest request;
  request.path = "/v3/online-course/detail/" + std::to_string(course_id);
  // The id is captured because ReadCourseDetail puts the requested id into the record instead of
  // taking one from the reply.
  SendApiRequest(request, [course_id, callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), ReadCourseDetail(result, course_id));
    }
  });
}

void ApiToggleScholarAppraise(SuggestionCallback callback, int code) {
  ApiRequest request;
  request.path = "/online-course/d25/toggle-scholar-appraise";
  // With -1 the parameter is left out altogether, not sent as "-1". Any other value, 0 included,
  // is sent as it is.
  if (code != kNoSuggestionCode) {
    request.params["code"] = std::to_string(code);
  }
  SendApiRequest(request,
                 [callback](const ApiResult& result) { InvokeCodeMsgCallback(result, callback); });
}

void ApiAddFeedback(int score, const std::string& comment, int64_t course_id,
                    CodeMsgCallback callback) {
  ApiRequest request;
  request.method = ApiRequest::Method::kPost;
  request.path = "/online-course/d25/add-feedback/" + std::to_string(course_id);
  request.params = {{"score", std::to_string(score)}, {"comment", comment}};
  // The comment is free text and may hold characters such as '&' or '=' that have a meaning of
  // their own between parameters.
  request.urlEncode = true;
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()));
    }
  });
}

// Takes a finished result instead of sending anything, so it can be run on any ApiResult. The
// suggestion has its own code, passed on apart from the request's code.
void InvokeCodeMsgCallback(const ApiResult& result, const SuggestionCallback& callback) {
  if (!callback) {
    return;
  }
  const Suggestion suggestion = ReadSuggestion(result);
  callback(result.code, UTF8ToUTF16(result.GetMsg()), suggestion.code,
           UTF8ToUTF16(suggestion.text));
}

std::vector<BillInfo> ReadUnappraisedCourses(const ApiResult& result) {
  std::vector<BillInfo> records;
  const Json::Value data = result.GetData();
  // A failed reply and data that is not an array both give an empty list; only the code given to
  // the callback tells a failure from having nothing to rate.
  if (!result.IsSuccess() || !data.isArray()) {
    return records;
  }
  if (data.size() > kMaxListedRecords) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"unappraised courses: {0} records, the first {1} taken")
        .AppendInt64(data.size())
        .AppendInt64(kMaxListedRecords);
  }
  // The limit is tested on what has been taken: of 250 records the first 200 are converted, in the
  // service's order, and 50 are left.
  for (Json::ArrayIndex i = 0; i < data.size() && records.size() < kMaxListedRecords; ++i) {
    records.push_back(ListedRecord(data[i]));
  }
  return records;
}

BillInfo ReadCourseDetail(const ApiResult& result, int64_t course_id) {
  BillInfo detail;
  if (!result.IsSuccess()) {
    return detail;
  }
  const Json::Value data = SuccessData(result);
  // Set only after the success test, so a failed reply leaves the default id and not the requested
  // one.
  detail.courseId = course_id;
  detail.portraitUrl = TextOf(data, "parent_portrait");
  detail.name = TextOf(data, "parent_name");
  detail.canAppraise = BoolOf(data, "canAppraise");
  detail.payAmount = DoubleOf(data, "onlineCourseIncome");
  detail.teacherAmount = DoubleOf(data, "amount");
  detail.dealCharge = DoubleOf(data, "scholardealCharge");
  return detail;
}

Suggestion ReadSuggestion(const ApiResult& result) {
  Suggestion suggestion;
  // After a failure the suggestion's code stays 0, which differs from kNoSuggestionCode: sent back
  // to ApiToggleScholarAppraise, it would go out as a parameter.
  if (result.code != 0) {
    return suggestion;
  }
  const Json::Value data = SuccessData(result);
  suggestion.code = Int32Of(data, "code");
  suggestion.text = TextOf(data, "msg");
  return suggestion;
}

}  // namespace CourseRecordApi
