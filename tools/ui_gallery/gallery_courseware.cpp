#include "courseware/ui/ppt_upload_progress_window.h"
#include "gallery.h"

namespace {

// A run part-way through its uploads, with its cancel button.
QWidget* MakePptUploadProgress() {
  auto* window = new PPTUploadProgressWindow;
  window->InitWindow();
  window->SlotSetPorgress(72);
  return window;
}

// After cancel: re-upload and close.
QWidget* MakePptUploadCancelled() {
  auto* window = new PPTUploadProgressWindow;
  window->InitWindow();
  window->SlotSetPorgress(72);
  window->SlotBtnCancelClick();
  return window;
}

const bool kRegistered = RegisterGalleryPage("ppt_upload_progress", &MakePptUploadProgress) &&
                         RegisterGalleryPage("ppt_upload_cancelled", &MakePptUploadCancelled);

}  // namespace
