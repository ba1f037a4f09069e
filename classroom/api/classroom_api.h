#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "classroom/class_operation_record.h"
#include "foundation/records/classroom_info.h"
#include "foundation/records/start_course_info.h"

// The class-room service calls. Each callback runs once, on the UI-helper
// thread, with the reply's code and message and defaults on failure. Room
// numbers and item ids go into paths only as plain decimals, percent-encoded:
// another id is refused with a log line, nothing is sent and the callback gets
// -1 at once.
namespace ClassroomApi {

template <typename T>
using ValueCallback = std::function<void(int code, const std::u16string& msg, const T& value)>;
using DoneCallback = std::function<void(int code, const std::u16string& msg)>;
using TokenCallback = std::function<void(int code, const std::u16string& msg,
                                         const std::string& base_url, const std::string& token)>;

void EnterRoom(const std::string& room_number, const std::string& course_id,
               ValueCallback<ClassroomInfo> done);
void StartCourse(const std::string& room_number, ValueCallback<StartCourseInfo> done);
void HeartBeat(const std::string& room_number, const std::string& course_id,
               ValueCallback<uint64_t> done);
void LeaveRoom(const std::string& course_id, const std::string& room_number, DoneCallback done);
void GetAgoraChannelKey(const std::string& channel_name, uint32_t agora_uid,
                        ValueCallback<std::string> done);
void PostFileToken(const std::string& file_name, TokenCallback done);
void CanUploadPdata(const std::string& item_id, ValueCallback<bool> done);
void PostCoursePdata(const std::string& item_id, const std::string& key, const std::string& content,
                     DoneCallback done);

// Records for the service; nobody waits for their outcome.
void StudentEnterRoom(const std::string& accid, const std::string& student_id,
                      const std::string& room_id, const std::u16string& name, int64_t enter_time);
void StudentLeaveRoom(const std::string& room_id, const std::string& student_id);
void AddBlackList(const std::string& room_id, const std::string& student_id);
void AddOperationRecord(const ClassOperationRecord& record);

// The teacher's trial-course application, from the home page.
void ApplyTrialCourse(DoneCallback done);
void GetTrialApplicationStatus(ValueCallback<bool> done);

// True for a non-empty text of the digits 0-9 only.
bool IsPlainDecimal(const std::string& id);

}  // namespace ClassroomApi
