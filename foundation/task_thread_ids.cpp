/*
 * Looks up a fixed name by thread number; the number is the index, so the table must keep the
 * TaskThreadId order.
 */
#include "foundation/task_thread_ids.h"

const char* GetTaskThreadName(int number) {
  static const char* const kNames[kTaskThreadCount] = {
      "Api Task Thread",           "Heartbeat Task Thread",   "Http Task Thread",
      "UiHelper Task Thread",      "More Task Helper Thread", "Websocket Task Thread",
      "CourseCommand Task Thread", "ApiPing Task Thread",
  };
  return number >= 0 && number < kTaskThreadCount ? kNames[number] : nullptr;
}
