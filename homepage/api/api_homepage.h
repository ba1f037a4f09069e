#pragma once

#include <functional>
#include <string>

#include "foundation/records/base_evaluation_info.h"
#include "foundation/records/teacher_basic_info.h"

// The teacher homepage requests. Each returns at once; its callback runs once
// on the UI-helper thread. A teacher id that is no number is refused with code
// -1 and nothing is sent.
using ScholarDetailCallback =
    std::function<void(int code, const std::u16string& msg, const TeacherBasicInfo& info)>;
using AppraiseListCallback =
    std::function<void(int code, const std::u16string& msg, const BaseEvaluationInfo& info)>;
// The frame picture's address, "" on any failure.
using VideoPicCallback = std::function<void(const std::string& picture_url)>;

void ApiGetScholarDetail(const std::string& teacher_id, ScholarDetailCallback callback);
void ApiGetAppraiseList(const std::string& teacher_id, int page, int page_size, int score,
                        AppraiseListCallback callback);
void ApiGetVideoPic(const std::string& video_url, VideoPicCallback callback);

// The path of a video's frame request: its file name as one path segment.
std::string VideoPicPath(const std::string& video_url);
