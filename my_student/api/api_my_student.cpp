/*
 * Builds the requests about a teacher's students, their courses, course resources and error book,
 * and turns each reply into a callback. Text ids pass IsDecimalId before they enter a path or a
 * parameter; a refused one sends nothing and, where there is a callback, answers -1. Requests that
 * return records go through StudentSend with a reader from MyStudentReplies, and those that need
 * only code and message through StudentSendPlain. No state is kept here: each reply handler
 * carries copies of what it needs.
 */
#include "my_student/api/api_my_student.h"

#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "my_student/api/my_student_replies.h"
#include "my_student/api/student_request.h"
#include "service/api_request.h"
#include "service/api_result.h"
#include "service/current_user_info.h"

namespace {

using Method = ApiRequest::Method;
using namespace MyStudentReplies;

// Hands the callback the code, the message and what read takes from the reply.
template <typename Callback, typename Reader>
void StudentSend(const ApiRequest& request, Callback callback, Reader read) {
  // Both the callback and the reader are copied into the handler, since the arguments are gone by
  // the time the reply comes.
  SendApiRequest(request, [callback, read](const ApiResult& result) {
    // Reading comes before the callback test, so the log lines written inside some readers appear
    // even when no callback was given.
    auto records = read(result);
    if (callback) {
      callback(result.code, StudentReplyMsg(result), std::move(records));
    }
  });
}

void StudentSendPlain(const ApiRequest& request, ApiMyStudent::PlainCallback callback) {
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, StudentReplyMsg(result));
    }
  });
}

// A list reply is logged by its code and row count, never by its rows.
template <typename Rows>
void LogRows(const char16_t* pattern, const ApiResult& result, const Rows& rows) {
  // The pattern's {0} takes the code and {1} the row count, so callers must keep that order in
  // their text.
  LOG_LINE(LV_INF, pattern).AppendInt64(result.code).AppendInt64(static_cast<int64_t>(rows.size()));
}

// True when id is no number: the callback then gets code -1 and empty records.
template <typename Callback, typename... Empty>
bool RefusedId(const std::string& id, const Callback& callback, Empty... empty) {
  // The empty arguments must match what the callback takes after code and message: none for a
  // PlainCallback, one empty record or list for the others. The callback is called directly,
  // before the requesting method returns, and the caller must then return without sending.
  if (IsDecimalId(id)) {
    return false;
  }
  if (callback) {
    callback(-1, u"", empty...);
  }
  return true;
}

}  // namespace

// Stricter than a test for digits: the text must also come back unchanged after a trip through
// int64_t. "42" and "-7" pass, while "007" (printed as "7"), "-0" (printed as "0"), "1-2" and
// numbers beyond 64 bits are refused. The callers append accepted ids to paths unescaped, so
// loosening this test would let other characters into them.
bool IsDecimalId(const std::string& id) {
  int64_t value = 0;
  const bool digits = !id.empty() && id.find_first_not_of("-0123456789") == std::string::npos;
  return digits && StringToInt64(id, &value) && Int64ToString(value) == id;
}

void ApiMyStudent::ApiGetMyStudents(int page, int pagesize, StudentsCallback callback) {
  StudentSend(MakeStudentRequest(Method::kGet, "/v3/relation/s",
                             {{"page", IntToString(page)}, {"pagesize", IntToString(pagesize)}}),
              callback, &ReadMyStudents);
}

void ApiMyStudent::ApiDeleteStudent(const std::string& student_id, PlainCallback callback) {
  if (RefusedId(student_id, callback)) {
    return;
  }
  StudentSendPlain(MakeStudentRequest(Method::kDelete, "/v3/relation/del/" + student_id), callback);
}

// There is no callback to tell, so an unusable id ends the call silently and the outcome of a sent
// request is only logged.
void ApiMyStudent::ApiPostReadStuCardInfo(const std::string& student_id) {
  if (!IsDecimalId(student_id)) {
    return;
  }
  SendApiRequest(MakeStudentRequest(Method::kPost, "/v3/relation/read_card_info/" + student_id),
                 [student_id](const ApiResult& result) {
                   LOG_LINE(LV_INF, u"ApiMyStudent::ApiPostReadStuCardInfo code:{0},id:{1}")
                       .AppendInt64(result.code)
                       .AppendString(student_id);
                 });
}

void ApiMyStudent::ApiGetStuInfo(const std::string& student_id, StudentCallback callback) {
  if (RefusedId(student_id, callback, MyStudentInfo())) {
    return;
  }
  StudentSend(MakeStudentRequest(Method::kGet, "/v3/scholar/stu-info/" + student_id), callback,
              &ReadStuInfo);
}

// The id is already a number and needs no check. The handler captures it because ReadStuDetail
// takes the student's id from the caller, not from the reply.
void ApiMyStudent::ApiGetStuDetail(int64_t student_id, StudentCallback callback) {
  StudentSend(MakeStudentRequest(Method::kGet, "/v3/scholar/stu-info/detail/" +
                                               Int64ToString(student_id)),
              callback, [student_id](const ApiResult& result) {
                LOG_LINE(LV_INF, u"ApiMyStudent::ApiGetStuDetail code:{0},id:{1}")
                    .AppendInt64(result.code)
                    .AppendInt64(student_id);
                return ReadStuDetail(result, student_id);
              });
}

void ApiMyStudent::AsyncGetStuCourse(const std::string& student_id, int page, int size,
                                     CoursesCallback callback) {
  if (RefusedId(student_id, callback, std::vector<EvaluateInfo>())) {
    return;
  }
  StudentSend(MakeStudentRequest(Method::kGet, "/v3/online-course/stu-courses/" + student_id,
                             {{"page", IntToString(page)}, {"size", IntToString(size)}}),
              callback, [](const ApiResult& result) {
                auto courses = ReadStuCourses(result);
                LogRows(u"AsyncGetStuCourse code:{0},rows:{1}", result, courses);
                return courses;
              });
}

// Checks two ids, the student's and the signed-in teacher's, because both become path parts:
// teacher 7 and student 42 give "/v3/coupon/trial_course/7/42/1". The callback gets student_id
// back, on refusal too, so that the caller can tell which student the answer belongs to.
void ApiMyStudent::ApiGetTrialCourseRemain(const std::string& student_id,
                                           TrialRemainCallback callback) {
  const std::string teacher_id = CurrentUserInfo::GetInstance().GetUserId();
  if (!IsDecimalId(student_id) || !IsDecimalId(teacher_id)) {
    if (callback) {
      callback(-1, u"", student_id, 0);
    }
    return;
  }
  SendApiRequest(
      MakeStudentRequest(Method::kGet, "/v3/coupon/trial_course/" + teacher_id + "/" + student_id + "/1"),
      [callback, student_id](const ApiResult& result) {
        if (callback) {
          callback(result.code, StudentReplyMsg(result), student_id, ReadTrialCourseRemain(result));
        }
      });
}

void ApiMyStudent::ApiGetCourseResources(const std::string& course_id,
                                         const std::string& course_type,
                                         const std::vector<std::string>& res_types,
                                         ResourcesCallback callback) {
  if (RefusedId(course_id, callback, std::vector<std::string>())) {
    return;
  }
  ApiRequest request = MakeStudentRequest(Method::kGet, "/course-resource/d25/res/" + course_id,
                                      {{"courseType", course_type}});
  // The list travels beside the ordinary parameters, as one key with many values; course_type and
  // these values are passed on unchecked.
  request.repeatedKey = "resTypes";
  request.repeatedValues = res_types;
  StudentSend(request, callback, &ReadCourseResources);
}

void ApiMyStudent::ApiGetStuErrorBook(int page, int page_size, const std::string& parent_id,
                                      ErrorBookCallback callback) {
  // The id is a parameter here and not part of the path, yet it is held to the same rule.
  if (RefusedId(parent_id, callback, ErrorSubjectItemVector())) {
    return;
  }
  StudentSend(MakeStudentRequest(Method::kGet, "/errorBook/find-stu-error",
                             {{"parentId", parent_id},
                              {"page", IntToString(page)},
                              {"pageSize", IntToString(page_size)}}),
              callback, [](const ApiResult& result) {
                auto items = ReadStuErrorBook(result);
                LogRows(u"ApiGetStuErrorBook code:{0},rows:{1}", result, items);
                return items;
              });
}

void ApiMyStudent::ApiInsertErrorBook(const std::string& parent_id,
                                      const std::vector<int64_t>& ids,
                                      const std::string& error_book, PlainCallback callback) {
  if (RefusedId(parent_id, callback)) {
    return;
  }
  ApiRequest request = MakeStudentRequest(Method::kPost, "/errorBook/insert",
                                      {{"parentId", parent_id}, {"errorBook", error_book}});
  request.repeatedKey = "ids";
  // Ids {3, 5} become the values "3" and "5" under the one key, in the given order and with
  // duplicates kept.
  for (const int64_t id : ids) {
    request.repeatedValues.push_back(Int64ToString(id));
  }
  StudentSendPlain(request, callback);
}

void ApiMyStudent::ApiDeleteErrorBook(const std::string& id, PlainCallback callback) {
  if (RefusedId(id, callback)) {
    return;
  }
  StudentSendPlain(MakeStudentRequest(Method::kPost, "/errorBook/del/" + id), callback);
}
