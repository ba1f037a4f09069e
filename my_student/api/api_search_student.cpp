/*
 * Searches the service's students by a typed query and reads the reply into SearchStudentInfo
 * records. ApiSearchStudent builds the request and, when the reply comes, ReadSearchStudents takes
 * its rows through ReadFoundStudent before the callback gets them. The reader needs nothing but
 * the reply, so it can be used without sending a request.
 */
#include "my_student/api/api_search_student.h"

#include <cmath>

#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace ApiSearchStudentReplies {

namespace {

using namespace ReplyMembers;

SearchStudentInfo ReadFoundStudent(const Json::Value& row) {
  SearchStudentInfo student;
  student.accid = TextOf(row, "accid");
  student.courseTime = Int32Of(row, "courseTime");
  student.gmt_create = Int64Of(row, "gmt_create");
  student.grade = WideOf(row, "grade");
  student.lateErrorUpdate = Int64Of(row, "lateErrorUpdate");
  student.level = Int32Of(row, "level");
  student.levelName = WideOf(row, "levelName");
  student.parent_id = Int64Of(row, "parent_id");
  student.parent_name = WideOf(row, "parent_name");
  student.parent_status = Int32Of(row, "parent_status");
  student.portrait_url = TextOf(row, "portrait_url");
  student.price = DoubleOf(row, "price");
  student.province = WideOf(row, "province");
  const double balance = DoubleOf(row, "relBalance");
  // A balance within a millionth of zero counts as exactly 0, whatever its sign: -0.0000004
  // becomes 0.0, while 0.01 and -0.01 stay as sent.
  student.relBalance = std::fabs(balance) <= 1e-6 ? 0.0 : balance;
  student.student_remark_name = WideOf(row, "student_remark_name");
  student.subject = WideOf(row, "subject");
  student.teachDuration = WideOf(row, "teachDuration");
  student.trialCourseRemainTime = Int32Of(row, "trialCourseRemainTime");
  student.trialCourseTotalTime = Int32Of(row, "trialCourseTotalTime");
  return student;
}

}  // namespace

std::vector<SearchStudentInfo> ReadSearchStudents(const ApiResult& result) {
  std::vector<SearchStudentInfo> students;
  // A failed reply is given null data, which is no array, so failure and unusable data leave by
  // the same empty return.
  const Json::Value rows = result.IsSuccess() ? result.GetData() : Json::Value();
  if (!rows.isArray()) {
    return students;
  }
  for (const Json::Value& row : rows) {
    // Tested before the append, so the list stops at exactly kMaxFound and later rows are not
    // read.
    if (students.size() >= kMaxFound) {
      break;
    }
    // Every element counts; one that is no object reads as an empty student.
    students.push_back(ReadFoundStudent(row.isObject() ? row : Json::Value()));
  }
  return students;
}

}  // namespace ApiSearchStudentReplies

void ApiSearchStudent(const std::string& query, int page, int page_size,
                      SearchStudentCallback callback) {
  ApiRequest request;
  request.path = "/v3/relation/search-s";
  // The transport percent-encodes each value; the signature covers them as typed.
  request.params = {
      {"query", query}, {"page", IntToString(page)}, {"pageSize", IntToString(page_size)}};
  SendApiRequest(request, [callback](const ApiResult& result) {
    // The list is local to this handler and can be moved into the callback, which takes it by
    // value, without copying the records.
    auto students = ApiSearchStudentReplies::ReadSearchStudents(result);
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), std::move(students));
    }
  });
}
