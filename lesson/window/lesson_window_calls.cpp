#include "lesson/window/lesson_window_calls.h"

namespace {

LessonWindowCalls RealCalls() {
  LessonWindowCalls calls;
  return calls;
}

LessonWindowCalls& Table() {
  static LessonWindowCalls table = RealCalls();
  return table;
}

}  // namespace

const LessonWindowCalls& GetLessonWindowCalls() { return Table(); }

void SetLessonWindowCalls(const LessonWindowCalls& calls) {
  Table() = calls.get_phone_upload_url ? calls : RealCalls();
}
