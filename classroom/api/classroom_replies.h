#pragma once

#include <cstdint>
#include <string>

#include "foundation/records/classroom_info.h"
#include "foundation/records/start_course_info.h"
#include "service/api_result.h"

// Readers of the class-room replies; a failed reply gives the defaults.
namespace ClassroomReplies {

// The room record; course_id is the one the room was entered for. A reply
// without "roomCtl" names no chat room: it reads as a failed entry (default
// record, log line).
ClassroomInfo ReadClassroomInfo(const ApiResult& result, const std::string& course_id);
// False when a successful reply lacks the chat room's control record.
bool HasRoomControl(const ApiResult& result);
StartCourseInfo ReadStartCourse(const ApiResult& result);
uint64_t ReadHeartBeatTime(const ApiResult& result);
std::string ReadChannelKey(const ApiResult& result);
bool ReadCanUpload(const ApiResult& result);
// True exactly for the status text "applying".
bool ReadTrialApplying(const ApiResult& result);

// Numbers and numeric texts as unsigned 64-bit; anything else is 0.
uint64_t ReadUint64(const Json::Value& value);

}  // namespace ClassroomReplies
