#include "gallery.h"
#include "lesson/board/ui/class_video_form_ex.h"
#include "lesson/board/ui/courseware_white_boards.h"

namespace {

// A classroom video that has opened a 62-minute video and played 65 seconds of it.
QWidget* MakeClassVideo() {
  auto* form = new ClassVideoFormEx(true, nullptr);
  form->SetVideoSize(588, 432);
  ClassVideoControlFormEx* bar = form->ControlBar();
  bar->SetBeginTime(65);
  bar->SetEndTime(3725);
  bar->SetSliderMaximum(3725);
  bar->SetSliderValue(65);
  bar->SetSliderEnabled(true);
  bar->SetPlayEnabled(true);
  bar->ShowPauseButton();
  return form;
}

// The white boards on a video page: the classroom video lies over the page.
QWidget* MakeWhiteBoardsOnAVideo() {
  auto* boards = new CoursewareWhiteBoards(kOwnView, true, u"", nullptr);
  CoursewareBoardInfo white;
  white.index = 0;
  white.caption = u"白板";
  boards->AddBoard(white);
  CoursewareBoardInfo video;
  video.index = 1;
  video.mediaUrl = "https://cdn.example.com/courseware/lesson.mp4";
  boards->AddBoard(video);
  boards->ShowBoard(1, true);
  boards->ResizeBoards(640, 480);
  boards->VideoPlayer()->ControlBar()->SetEndTime(754);
  return boards;
}

const bool kClassVideo = RegisterGalleryPage("class_video", &MakeClassVideo);
const bool kWhiteBoards = RegisterGalleryPage("white_boards_video", &MakeWhiteBoardsOnAVideo);

}  // namespace
