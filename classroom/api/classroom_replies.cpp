/*
 * Turns the service's class-room replies into plain records and single values. The readers check
 * the reply and that its data is an object before looking members up, since JsonCpp allows lookup
 * by name only on objects and null. Members then pass through small converters that give empty, 0
 * or false when a value can't be read, so callers get defaults rather than errors.
 * ReadClassroomInfo is the largest reader and relies on HasRoomControl to tell an entry without a
 * chat room from a usable one.
 */
#include "classroom/api/classroom_replies.h"

#include "foundation/log_line.h"
#include "foundation/string_util.h"

namespace ClassroomReplies {

namespace {

constexpr char kRepliesLogSource[] = "classroom\\classroom_replies";

std::string RoomText(const Json::Value& value) {
  std::string text;
  return JsonToText(value, text) ? text : std::string();
}

int64_t RoomInt64(const Json::Value& value) {
  int64_t number = 0;
  return JsonToInt64(value, number) ? number : 0;
}

bool RoomBool(const Json::Value& value) {
  bool flag = false;
  return JsonToBool(value, flag) && flag;
}

double RoomDouble(const Json::Value& value) {
  double number = 0.0;
  return JsonToDouble(value, number) ? number : 0.0;
}

// An element that is not an object gives a default course; members that are absent or unreadable
// become empty or 0 one by one.
ClassroomCourseInfo ReadRoomCourse(const Json::Value& element) {
  ClassroomCourseInfo course;
  if (!element.isObject()) {
    return course;
  }
  course.id = RoomText(element["id"]);
  course.startTime = ReadUint64(element["startTime"]);
  course.endTime = ReadUint64(element["endTime"]);
  course.title = RoomText(element["title"]);
  course.teacherName = RoomText(element["teacherName"]);
  course.price = RoomDouble(element["price"]);
  course.teacherId = ReadUint64(element["teacherId"]);
  course.itemId = RoomText(element["itemId"]);
  return course;
}

}  // namespace

// Tries the number form first, then a numeric text. A negative number such as -1 is neither an
// unsigned integer nor a string, so it gives 0.
uint64_t ReadUint64(const Json::Value& value) {
  if (value.isUInt64()) {
    return value.asUInt64();
  }
  uint64_t number = 0;
  if (value.isString() && StringToUint64(value.asString(), &number)) {
    return number;
  }
  return 0;
}

// A failed reply also gives true, so false means just one thing: the service answered with success
// but sent no "roomCtl" object.
bool HasRoomControl(const ApiResult& result) {
  return !result.IsSuccess() || (result.data.isObject() && result.data["roomCtl"].isObject());
}

ClassroomInfo ReadClassroomInfo(const ApiResult& result, const std::string& course_id) {
  ClassroomInfo room;
  if (!result.IsSuccess() || !result.data.isObject()) {
    return room;
  }
  const Json::Value& data = result.data;
  // Success is already established here, so false can only mean that "roomCtl" is missing or no
  // object. Returning now also guarantees that the lookups in control below work on an object.
  if (!HasRoomControl(result)) {
    LogLine(kRepliesLogSource, __LINE__)
        .SetLevel(LV_ERR)
        .Pattern(u"ClassroomReplies::ReadClassroomInfo: no roomCtl for course {0}")
        .AppendString(course_id);
    return room;
  }
  const Json::Value& courses = data["courses"];
  if (courses.isArray()) {
    for (const Json::Value& element : courses) {
      // Each element replaces the one before, so with several courses the last one stays; an empty
      // array leaves the default course.
      room.course = ReadRoomCourse(element);
    }
  }
  room.courseId = course_id;
  const Json::Value& control = data["roomCtl"];
  room.neteaseRoomId = ReadUint64(control["neteaseRoomId"]);
  int ceiling = 0;
  room.maxUserCnt = JsonToInt32(control["maxUserCnt"], ceiling) ? ceiling : 0;
  room.canStartCourse = RoomBool(data["canStartCourse"]);
  room.curTime = ReadUint64(data["curTime"]);
  room.courseStartTime = ReadUint64(data["courseStartTime"]);
  room.courseEndTime = ReadUint64(data["courseEndTime"]);
  room.channelName = RoomText(data["channelName"]);
  room.reentryCourse = RoomBool(data["reentryCourse"]);
  // Catches a limit that was absent, unreadable, zero or negative: the read above turns the first
  // two into 0, and each of them ends as 200.
  if (room.maxUserCnt < 1) {
    room.maxUserCnt = 200;
  }
  // An absent "lessonId" keeps the record's own default, while one that is present but unreadable
  // sets 0.
  if (data.isMember("lessonId")) {
    room.lessonId = RoomInt64(data["lessonId"]);
  }
  return room;
}

StartCourseInfo ReadStartCourse(const ApiResult& result) {
  StartCourseInfo start;
  if (!result.IsSuccess() || !result.data.isObject()) {
    return start;
  }
  const Json::Value& data = result.data;
  start.startTime = RoomInt64(data["startTime"]);
  start.curTime = RoomInt64(data["curTime"]);
  start.lessonId = RoomInt64(data["lessonId"]);
  // Keeps the low 32 bits of the number: 12 stays 12, and 4294967297 would become 1.
  start.lessonCount = static_cast<int>(static_cast<uint32_t>(RoomInt64(data["lessonCount"])));
  start.itemId = RoomInt64(data["itemId"]);
  return start;
}

uint64_t ReadHeartBeatTime(const ApiResult& result) {
  return result.IsSuccess() && result.data.isObject() ? ReadUint64(result.data["curTime"]) : 0;
}

std::string ReadChannelKey(const ApiResult& result) {
  return result.IsSuccess() && result.data.isObject() ? RoomText(result.data["channelKey"])
                                                      : std::string();
}

// Here the reply's data is itself the boolean, not an object with members.
bool ReadCanUpload(const ApiResult& result) { return result.IsSuccess() && RoomBool(result.data); }

bool ReadTrialApplying(const ApiResult& result) {
  return result.data.isObject() && result.data["status"].isString() &&
         result.data["status"].asString() == "applying";
}

}  // namespace ClassroomReplies
