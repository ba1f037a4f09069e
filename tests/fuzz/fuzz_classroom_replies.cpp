// The class-room replies are read from whatever the service sends: the readers
// never throw or crash, a failed reply gives the defaults and the member
// ceiling is always usable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classroom/api/classroom_replies.h"
#include "service/api_result.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ClassroomReplies;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ApiResult result;
  ParseApiResult(text, result);

  const bool ok = result.IsSuccess();
  const ClassroomInfo room = ReadClassroomInfo(result, "c");
  Check(room.maxUserCnt >= 1);
  Check((ok && HasRoomControl(result)) || (room.courseId.empty() && room.neteaseRoomId == 0));
  const StartCourseInfo start = ReadStartCourse(result);
  Check(ok || (start.lessonId == 0 && start.lessonCount == 0 && start.itemId == 0));
  Check(ok || ReadHeartBeatTime(result) == 0);
  Check(ok || ReadChannelKey(result).empty());
  Check(ok || !ReadCanUpload(result));
  ReadTrialApplying(result);
  return 0;
}
