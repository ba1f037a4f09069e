#include "gallery.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/ui/class_online_window.h"

namespace {

ClassOnlineWindow* MakeWindow() {
  // Other pages leave a partial table of their own.
  SetLessonWindowCalls(LessonWindowCalls());
  One2OneCallInfo call;
  call.peerName = "林小雨";
  call.onlinePrice = 1.5;
  call.channelName = "gallery";
  auto* window = new ClassOnlineWindow(call);
  window->InitWindow();
  window->RestoreNormalSize();
  return window;
}

QWidget* MakeLessonWindow() { return MakeWindow(); }

// The teacher's own signalling link is lost: the countdown shows.
QWidget* MakeCountdown() {
  ClassOnlineWindow* window = MakeWindow();
  window->SlotAgoraSignallingLogout(0);
  return window;
}

const bool kWindow = RegisterGalleryPage("lesson_window", &MakeLessonWindow);
const bool kCountdown = RegisterGalleryPage("lesson_window_countdown", &MakeCountdown);

}  // namespace
