#include "lesson/window/lesson_window_start_up.h"

void StartLessonWindows() {}
