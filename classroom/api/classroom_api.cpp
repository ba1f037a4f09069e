/*
 * Builds the class-room requests and turns their replies into callback calls. Functions that put a
 * room number or item id into the path check it first and take the refusal helpers' way out, or an
 * equivalent of it, when it fails. The others go straight to sending. Shared senders either read a
 * value from the reply, pass on just code and message, or drop the outcome; entering and leaving a
 * room send on their own because one may replace the reply's code and the other is resent. The
 * functions keep no state between calls.
 */
#include "classroom/api/classroom_api.h"

#include <algorithm>

#include "classroom/api/classroom_replies.h"
#include "foundation/class_online_log_line.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api/resent_request.h"
#include "service/api/upload_token_api.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace ClassroomApi {

namespace {

using Method = ApiRequest::Method;

constexpr char kRoomApiLogSource[] = "classroom\\classroom_api";

// The path is used as given, so callers must percent-encode its variable parts before joining
// them.
ApiRequest RoomRequest(Method method, const std::string& path, ApiParams params = {}) {
  ApiRequest request;
  request.method = method;
  request.path = path;
  request.params = std::move(params);
  return request;
}

std::u16string RoomMsg(const ApiResult& result) { return UTF8ToUTF16(result.GetMsg()); }

// False, with a log line, for an id that must not go into a path.
bool CheckPathId(const char* operation, const std::string& id) {
  if (IsPlainDecimal(id)) {
    return true;
  }
  // Only the length is logged, not the id itself: "12/3" is refused for its slash and reported as
  // 4 characters.
  LogLine(kRoomApiLogSource, __LINE__)
      .SetLevel(LV_ERR)
      .Pattern(u"ClassroomApi::{0}: refused a path id of {1} characters")
      .AppendText(operation)
      .AppendInt64(static_cast<int64_t>(id.size()));
  return false;
}

// T must be named at the call: it cannot be deduced from the lambda or function pointer passed as
// read.
template <typename T>
void SendRoomReading(const ApiRequest& request, ValueCallback<T> done,
                     std::function<T(const ApiResult&)> read) {
  SendApiRequest(request, [done, read](const ApiResult& result) {
    // Read before done is checked, so the reader runs even without a callback; HeartBeat relies on
    // this to log each reply.
    const T value = read(result);
    if (done) {
      done(result.code, RoomMsg(result), value);
    }
  });
}

void SendRoomDone(const ApiRequest& request, DoneCallback done) {
  SendApiRequest(request, [done](const ApiResult& result) {
    if (done) {
      done(result.code, RoomMsg(result));
    }
  });
}

void SendRoomRecord(const ApiRequest& request) {
  SendApiRequest(request, [](const ApiResult&) {});
}

template <typename T>
void RefuseReading(const ValueCallback<T>& done) {
  // T() gives 0 for a number and false for a bool, which can equal a real answer, so the caller
  // has to look at the code to tell a refusal apart.
  if (done) {
    done(-1, std::u16string(), T());
  }
}

void RefuseDone(const DoneCallback& done) {
  // Calling an empty std::function throws std::bad_function_call, hence this test wherever a
  // callback is optional.
  if (done) {
    done(-1, std::u16string());
  }
}

// Chosen fields only: the reply may carry keys the log must not hold.
void LogEnteredRoom(int code, const ClassroomInfo& room) {
  // The values are appended in the order of the placeholders {0} to {4}; keep both in step when
  // changing one.
  LogLine(kRoomApiLogSource, __LINE__)
      .SetLevel(LV_INF)
      .Pattern(u"Api EnterRoom:: code {0} chat room {1} channel {2} lesson {3} max users {4}")
      .AppendInt64(code)
      .AppendString(Uint64ToString(room.neteaseRoomId))
      .AppendString(room.channelName)
      .AppendInt64(room.lessonId)
      .AppendInt64(room.maxUserCnt);
}

}  // namespace

bool IsPlainDecimal(const std::string& id) {
  // The empty test is needed because all_of is true for an empty range. Signs and spaces fail, so
  // "-5" is refused, while "007" passes. Neither length nor numeric range is limited.
  return !id.empty() &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void EnterRoom(const std::string& room_number, const std::string& course_id,
               ValueCallback<ClassroomInfo> done) {
  if (!CheckPathId("EnterRoom", room_number)) {
    ClassroomInfo room;
    if (done) {
      done(-1, std::u16string(), room);
    }
    return;
  }
  // SendRoomReading does not fit here: the reader also needs the course id, and the code may be
  // replaced. The id is captured by copy because the reply can come after the caller's string is
  // gone.
  SendApiRequest(
      RoomRequest(Method::kPost, "/class-room/teacher/enter/" + PercentEncode(room_number),
                  {{"courseId", course_id}}),
      [done, course_id](const ApiResult& result) {
        const ClassroomInfo room = ClassroomReplies::ReadClassroomInfo(result, course_id);
        // A record without its chat room cannot be entered.
        const int code = ClassroomReplies::HasRoomControl(result) ? result.code : -1;
        // Logs the adjusted code, the same one the callback gets; the message still comes from the
        // reply unchanged.
        LogEnteredRoom(code, room);
        if (done) {
          done(code, RoomMsg(result), room);
        }
      });
}

void StartCourse(const std::string& room_number, ValueCallback<StartCourseInfo> done) {
  if (!CheckPathId("StartCourse", room_number)) {
    RefuseReading(done);
    return;
  }
  SendRoomReading<StartCourseInfo>(
      RoomRequest(Method::kPost, "/class-room-course/teacher/start/" + PercentEncode(room_number)),
      std::move(done), &ClassroomReplies::ReadStartCourse);
}

void HeartBeat(const std::string& room_number, const std::string& course_id,
               ValueCallback<uint64_t> done) {
  if (!CheckPathId("HeartBeat", room_number)) {
    RefuseReading(done);
    return;
  }
  SendRoomReading<uint64_t>(
      RoomRequest(Method::kPost, "/class-room/teacher/heartbeat/" + PercentEncode(room_number),
                  {{"courseId", course_id}}),
      std::move(done), [](const ApiResult& result) {
        CLASS_ONLINE_LOG_LINE(CLT_BANKE, u"ClassrooomApi::HeartBeat result: {0}")
            .AppendText(ToCompactJson(result.data));
        return ClassroomReplies::ReadHeartBeatTime(result);
      });
}

// The course id comes first here, the reverse of EnterRoom and HeartBeat. Both are strings, so the
// compiler does not notice a swap, and two decimal ids would pass the check as well.
void LeaveRoom(const std::string& course_id, const std::string& room_number, DoneCallback done) {
  if (!CheckPathId("LeaveRoom", room_number)) {
    RefuseDone(done);
    return;
  }
  // A lost leave would keep the class running at the service after the window has gone.
  SendApiRequestResentUntilAnswered(
      RoomRequest(Method::kPost, "/class-room/teacher/leave/" + PercentEncode(room_number),
                  {{"courseId", course_id}}),
      [done](const ApiResult& result) {
        if (done) {
          done(result.code, RoomMsg(result));
        }
      });
}

void GetAgoraChannelKey(const std::string& channel_name, uint32_t agora_uid,
                        ValueCallback<std::string> done) {
  // A channel name need not be a number, so it gets no decimal check and relies on the
  // percent-encoding alone.
  SendRoomReading<std::string>(
      RoomRequest(Method::kGet,
                  "/v3/common/ext-im-channel-token/agora/" + PercentEncode(channel_name),
                  {{"extUid", UintToString(agora_uid)}}),
      std::move(done), &ClassroomReplies::ReadChannelKey);
}

void PostFileToken(const std::string& file_name, TokenCallback done) {
  // This message already arrives as UTF-16, so it needs no RoomMsg conversion. The wrapper lets
  // callers pass an empty callback.
  ApiGetUploadToken(
      file_name, [done](int code, std::u16string message, std::string base_url, std::string token) {
        if (done) {
          done(code, message, base_url, token);
        }
      });
}

void CanUploadPdata(const std::string& item_id, ValueCallback<bool> done) {
  if (!CheckPathId("CanUploadPdata", item_id)) {
    RefuseReading(done);
    return;
  }
  SendRoomReading<bool>(RoomRequest(Method::kGet, "/class-room-course/teacher/can-upload-pdata/" +
                                                      PercentEncode(item_id)),
                        std::move(done), &ClassroomReplies::ReadCanUpload);
}

void PostCoursePdata(const std::string& item_id, const std::string& key, const std::string& content,
                     DoneCallback done) {
  // The id stands in the middle of the path, before "/series-course", so it is checked before the
  // path is built; key and content travel as parameters and are not checked.
  if (!CheckPathId("PostCoursePdata", item_id)) {
    RefuseDone(done);
    return;
  }
  SendRoomDone(
      RoomRequest(Method::kPost,
                  "/course-resource/d25/add-or-update/" + PercentEncode(item_id) + "/series-course",
                  {{"type", "course-pdata-tea"}, {"key", key}, {"content", content}}),
      std::move(done));
}

void StudentEnterRoom(const std::string& accid, const std::string& student_id,
                      const std::string& room_id, const std::u16string& name, int64_t enter_time) {
  // The ids here are parameters rather than parts of the path, so the decimal rule does not apply
  // to them.
  SendRoomRecord(RoomRequest(Method::kPost, "/class-operation/stu-enter-room",
                             {{"roomId", room_id},
                              {"stuId", student_id},
                              {"accid", accid},
                              {"name", UTF16ToUTF8(name)},
                              {"enterTime", Int64ToString(enter_time)}}));
}

// The room id comes first, whereas StudentEnterRoom takes it third; all of these ids are strings,
// so a wrong order still compiles.
void StudentLeaveRoom(const std::string& room_id, const std::string& student_id) {
  SendRoomRecord(RoomRequest(Method::kPost, "/class-operation/stu-leave-room",
                             {{"roomId", room_id}, {"stuId", student_id}}));
}

void AddBlackList(const std::string& room_id, const std::string& student_id) {
  SendRoomRecord(RoomRequest(Method::kPost, "/class-room/black_list",
                             {{"roomId", room_id}, {"studentId", student_id}}));
}

void AddOperationRecord(const ClassOperationRecord& record) {
  ApiParams params = {{"type", record.type},
                      {"roomId", record.roomId},
                      {"courseId", Uint64ToString(record.courseId)},
                      {"lessonId", Uint64ToString(record.lessonId)},
                      {"userId", record.userId},
                      {"userType", "0"}};
  // The result is sent only together with a message. With an empty message the request carries
  // just the six parameters above, even if result is true; with "ok" and true it also carries "1"
  // and "ok".
  if (!record.resultMessage.empty()) {
    // The digit, not the character code: a NUL byte would end the value.
    params["result"] = record.result ? "1" : "0";
    params["resultMessage"] = record.resultMessage;
  }
  SendRoomRecord(RoomRequest(Method::kPost, "/class-operation/add-record", std::move(params)));
}

// No id goes into the path of either trial call, so neither has a local refusal branch.
void ApplyTrialCourse(DoneCallback done) {
  SendRoomDone(RoomRequest(Method::kPost, "/trial-course/application"), std::move(done));
}

void GetTrialApplicationStatus(ValueCallback<bool> done) {
  SendRoomReading<bool>(RoomRequest(Method::kGet, "/trial-course/application/status"),
                        std::move(done), &ClassroomReplies::ReadTrialApplying);
}

}  // namespace ClassroomApi
