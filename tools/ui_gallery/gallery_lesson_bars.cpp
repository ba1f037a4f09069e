/*
 * Builds the lesson's right bar in six states and the top bar in one, a page for each.
 * MakeRightBar gives every right bar the same size, title and balances and varies only the trial
 * mode; the makers then repeat the calls that lead to their state. The pending and failed pages go
 * through SlotClickStart, while the started ones call ShowCourseStarted straight away.
 */
#include <QRadioButton>
#include <QWidget>

#include "gallery.h"
#include "lesson/window/ui/class_online_right_bar_form_ex.h"
#include "lesson/window/ui/class_online_top_bar_form_ex.h"
#include "lesson/window/ui/class_online_vedio_form_ex.h"

namespace {

// What is left of 612 once the top bar's height is taken off, so the two bars together come to
// 612.
constexpr int kBarHeight = 612 - ClassOnlineTopBarFormEx::kHeight;

ClassOnlineRightBarFormEx* MakeRightBar(bool trial) {
  auto* bar = new ClassOnlineRightBarFormEx("", u"林小雨（初二数学）");
  bar->resize(ClassOnlineRightBarFormEx::kWidth, kBarHeight);
  bar->SetTrialMode(trial, 30);
  bar->SetBalances("126.50", "30.00", "1.5");
  return bar;
}

QWidget* MakeNotStarted() { return MakeRightBar(false); }

// The start asked for; the student's confirmation not yet in.
QWidget* MakeStarting() {
  ClassOnlineRightBarFormEx* bar = MakeRightBar(false);
  bar->SlotClickStart();
  return bar;
}

// Started, the teacher's camera turned off.
QWidget* MakeStarted() {
  ClassOnlineRightBarFormEx* bar = MakeRightBar(false);
  bar->ShowCourseStarted(false);
  // 45 * 60 + 7 = 2707 seconds, that is 45 minutes and 7 seconds.
  bar->ShowCourseSpan(45 * 60 + 7);
  // Goes through the button's own click, so whatever is connected to it runs as it would for a
  // user. Qt ignores click() on a disabled button, so the button has to be enabled by this point.
  bar->LocalCamera()->CloseButton()->click();
  return bar;
}

// The service refused the start: the button offers it again.
QWidget* MakeStartFailed() {
  ClassOnlineRightBarFormEx* bar = MakeRightBar(false);
  // The click has to come first: the reset is meant to act on a bar that is already waiting for
  // its start.
  bar->SlotClickStart();
  bar->ResetStartButtons();
  return bar;
}

QWidget* MakeTrial() { return MakeRightBar(true); }

QWidget* MakeTrialStarted() {
  ClassOnlineRightBarFormEx* bar = MakeRightBar(true);
  // The argument repeats the trial flag given to MakeRightBar, just as MakeStarted passes false
  // for both.
  bar->ShowCourseStarted(true);
  bar->ShowRemainingMinutes(12);
  return bar;
}

QWidget* MakeTopBar() {
  auto* bar = new ClassOnlineTopBarFormEx;
  bar->resize(1034, ClassOnlineTopBarFormEx::kHeight);
  return bar;
}

const bool kNotStarted = RegisterGalleryPage("lesson_right_bar", &MakeNotStarted);
const bool kStarting = RegisterGalleryPage("lesson_right_bar_starting", &MakeStarting);
const bool kFailed = RegisterGalleryPage("lesson_right_bar_start_failed", &MakeStartFailed);
const bool kStarted = RegisterGalleryPage("lesson_right_bar_started", &MakeStarted);
const bool kTrial = RegisterGalleryPage("lesson_right_bar_trial", &MakeTrial);
const bool kTrialStarted = RegisterGalleryPage("lesson_right_bar_trial_started", &MakeTrialStarted);
const bool kTopBar = RegisterGalleryPage("lesson_top_bar", &MakeTopBar);

}  // namespace
