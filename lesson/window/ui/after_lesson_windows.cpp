/*
 * Places the summary beside the rating form, or beside the bill when the rating is absent or
 * hidden. Unless both windows of the pair are visible, nothing is moved.
 */
#include "lesson/window/ui/after_lesson_windows.h"

#include "lesson/window/ui/bill_form_ex.h"
#include "lesson/window/ui/class_online_summary_window.h"
#include "lesson/window/ui/large_evaluate_form_ex.h"
#include "ui_kit/window_placement.h"

void PlaceAfterLessonWindows() {
  QWidget* summary = GetSummaryWindow();
  QWidget* answer = GetLargeEvaluateForm();
  if (answer == nullptr || !answer->isVisible()) {
    answer = GetBillForm();
  }
  if (summary != nullptr && summary->isVisible() && answer != nullptr && answer->isVisible()) {
    PlaceSideBySide(summary, answer);
  }
}
