#include "lesson/window/lesson_window_start_up.h"

#include "lesson/core/lesson_window_functions.h"
#include "lesson/window/ui/bill_form_ex.h"
#include "lesson/window/ui/large_evaluate_form_ex.h"

void StartLessonWindows() {
  LessonWindowFunctions& functions = GetLessonWindowFunctions();
  functions.showLargeEvaluateForm = &ShowLargeEvaluateForm;
  functions.getBillForm = [] { return static_cast<QWidget*>(GetBillForm()); };
  functions.showBillForm = &ShowBillForm;
}
