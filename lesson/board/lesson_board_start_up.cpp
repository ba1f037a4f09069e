/*
 * Gives the UI kit a factory whose video views are VideoViewFormEx objects.
 */
#include "lesson/board/lesson_board_start_up.h"

#include "lesson/board/ui/video_view_form_ex.h"
#include "ui_kit/video_view.h"

void StartLessonBoards() {
  SetVideoViewFactory([](VideoView::EventCallback callback, QWidget* parent) -> VideoView* {
    return new VideoViewFormEx(std::move(callback), parent);
  });
}
