#include "gallery.h"
#include "lesson/board/ui/class_video_form_ex.h"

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

const bool kClassVideo = RegisterGalleryPage("class_video", &MakeClassVideo);

}  // namespace
