#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/bill_info.h"

class ApiResult;

// The course records behind rating a lesson. Each returns at once; its
// callback runs on the UI-helper thread, with default values unless the
// request succeeded. An empty callback drops the result.
namespace CourseRecordApi {

using CourseListCallback =
    std::function<void(int code, std::u16string message, std::vector<BillInfo> records)>;
using CourseDetailCallback = std::function<void(int code, std::u16string message, BillInfo detail)>;
using SuggestionCallback = std::function<void(int code, std::u16string message, int suggestion_code,
                                              std::u16string suggestion)>;
using CodeMsgCallback = std::function<void(int code, std::u16string message)>;

// No code asked for: the service starts its suggestions from the first one.
constexpr int kNoSuggestionCode = -1;
// More records than any teacher has waiting; the rest wait for the next list.
constexpr size_t kMaxListedRecords = 200;

struct Suggestion {
  int code = 0;
  std::string text;
};

void ApiGetUnAppraiseCourses(CourseListCallback callback);
void ApiGetCourseDetail(int64_t course_id, CourseDetailCallback callback);
void ApiToggleScholarAppraise(SuggestionCallback callback, int code);
void ApiAddFeedback(int score, const std::string& comment, int64_t course_id,
                    CodeMsgCallback callback);

// The toggle's result handler.
void InvokeCodeMsgCallback(const ApiResult& result, const SuggestionCallback& callback);

// The reply readers.
std::vector<BillInfo> ReadUnappraisedCourses(const ApiResult& result);
BillInfo ReadCourseDetail(const ApiResult& result, int64_t course_id);
Suggestion ReadSuggestion(const ApiResult& result);

}  // namespace CourseRecordApi
