#include "lesson/window/lesson_window_start_up.h"

#include <QPointer>

#include "lesson/core/lesson_window_functions.h"
#include "lesson/window/ui/bill_form_ex.h"
#include "lesson/window/ui/evaluate_form_ex.h"
#include "lesson/window/ui/large_evaluate_form_ex.h"

namespace {

EvaluateFormHandle MakeEvaluateForm(const BillInfo& record, QWidget* parent,
                                    std::function<void()> closed) {
  auto* form = new EvaluateFormEx(record, parent);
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

}  // namespace

void StartLessonWindows() {
  LessonWindowFunctions& functions = GetLessonWindowFunctions();
  functions.showLargeEvaluateForm = &ShowLargeEvaluateForm;
  functions.getBillForm = [] { return static_cast<QWidget*>(GetBillForm()); };
  functions.showBillForm = &ShowBillForm;
  functions.makeEvaluateForm = &MakeEvaluateForm;
}
