/*
 * Stores this subsystem's window functions in the tables of the lesson core and the main window,
 * which can then open and find the windows without knowing their classes. Nothing is opened here;
 * the work happens when a stored function is called.
 */
#include "lesson/window/lesson_window_start_up.h"

#include <QPointer>

#include "lesson/core/lesson_window_functions.h"
#include "shell/main_window/main_window_services.h"
#include "lesson/window/ui/bill_form_ex.h"
#include "lesson/window/ui/class_online_window.h"
#include "lesson/window/ui/evaluate_form_ex.h"
#include "lesson/window/ui/large_evaluate_form_ex.h"

namespace {

// Returns the form together with a function that gives it a later record. That function holds a
// QPointer, which turns null once the form is destroyed, so a late call does nothing.
EvaluateFormHandle MakeEvaluateForm(const BillInfo& record, QWidget* parent,
                                    std::function<void()> closed) {
  auto* form = new EvaluateFormEx(record, parent);
  // An empty function is left unconnected, because calling it on the signal would throw.
  if (closed) {
    QObject::connect(form, &EvaluateFormEx::SignalCloseEvaluate, form, std::move(closed));
  }
  QPointer<EvaluateFormEx> guarded(form);
  return {form, [guarded](const BillInfo& next) {
            if (guarded) {
              guarded->SetBillInfo(next);
            }
          }};
}

void CloseOpenLesson() {
  if (ClassOnlineWindow* window = FindClassOnlineWindow()) {
    window->CloseForAppExit();
  }
}

}  // namespace

void StartLessonWindows() {
  LessonWindowFunctions& functions = GetLessonWindowFunctions();
  functions.showClassOnlineWindow = &ShowClassOnlineWindow;
  functions.getClassOnlineWindow = [] { return static_cast<QWidget*>(FindClassOnlineWindow()); };
  functions.showLargeEvaluateForm = &ShowLargeEvaluateForm;
  functions.getBillForm = [] { return static_cast<QWidget*>(GetBillForm()); };
  functions.showBillForm = &ShowBillForm;
  functions.makeEvaluateForm = &MakeEvaluateForm;
  GetMainWindowServices().close_open_lessons.Set(&CloseOpenLesson);
}
