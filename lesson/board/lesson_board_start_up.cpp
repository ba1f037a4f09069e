#include "lesson/board/lesson_board_start_up.h"

void StartLessonBoards() {}
