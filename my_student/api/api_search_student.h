#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/records/search_student_info.h"

class ApiResult;

// The teacher's search over the service's students.
namespace ApiSearchStudentReplies {

// A page never holds more students than this; the rest are dropped.
constexpr size_t kMaxFound = 1000;

// The students of a successful reply whose data is an array, in its order;
// members missing or of another type read as 0 or empty.
std::vector<SearchStudentInfo> ReadSearchStudents(const ApiResult& result);

}  // namespace ApiSearchStudentReplies

using SearchStudentCallback = std::function<void(int code, const std::u16string& msg,
                                                 std::vector<SearchStudentInfo> students)>;

// Asks for page_size students from the page-th found one on (the search page
// passes the number of cards it shows). The query travels percent-encoded as
// typed. Returns at once; the callback runs once on the UI-helper thread, with
// an empty list on failure.
void ApiSearchStudent(const std::string& query, int page, int page_size,
                      SearchStudentCallback callback);
