#include "classroom/ui/video_ceiling_tip.h"
#include "gallery.h"
#include "ui_kit/confirmation_pop_up_form.h"

namespace {

QWidget* MakeClassroomVideoCeilingTip() {
  ConfirmationPopUpForm* tip = MakeVideoCeilingTip();
  tip->setAttribute(Qt::WA_DeleteOnClose, false);
  return tip;
}

const bool kVideoCeiling =
    RegisterGalleryPage("classroom_video_ceiling_tip", &MakeClassroomVideoCeilingTip);

}  // namespace
