/*
 * Keeps the one shared table in a static, built empty on first call.
 */
#include "lesson/core/lesson_window_functions.h"

LessonWindowFunctions& GetLessonWindowFunctions() {
  static LessonWindowFunctions functions;
  return functions;
}
