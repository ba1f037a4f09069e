#pragma once

#include <string>

#include "foundation/records/base_evaluation_info.h"
#include "foundation/records/teacher_basic_info.h"

class ApiResult;

// Readers of the teacher homepage replies. Each reads only a successful reply;
// a member that is missing, null or of another type reads as empty or 0.
namespace HomepageReplies {

// No list of a reply holds more entries than this; the rest are dropped.
constexpr size_t kMaxEntries = 1000;

TeacherBasicInfo ReadScholarDetail(const ApiResult& result);
BaseEvaluationInfo ReadAppraiseList(const ApiResult& result);
// The frame picture's address, or "" unless the data's own "code" is 0.
std::string ReadVideoPic(const ApiResult& result);

}  // namespace HomepageReplies
