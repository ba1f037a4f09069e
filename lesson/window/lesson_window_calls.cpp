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

bool LessonWindowCalls::IsEmpty() const {
  return !get_phone_upload_url && !add_course_summary && !add_feedback &&
         !toggle_scholar_appraise && !bind_error_uploader && !upload_error_pictures &&
         !post_update_error_books;
}

const LessonWindowCalls& GetLessonWindowCalls() { return Table(); }

void SetLessonWindowCalls(const LessonWindowCalls& calls) {
  Table() = calls.IsEmpty() ? RealCalls() : calls;
}
