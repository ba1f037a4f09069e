/*
 * Wraps the evaluation form in a frameless window that ignores close requests until
 * CloseAfterEvaluation lifts the block. The free functions at the end open, raise and find it
 * through the window registry.
 */
#include "lesson/window/ui/large_evaluate_form_ex.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "foundation/window_class_names.h"
#include "lesson/window/ui/after_lesson_windows.h"
#include "lesson/window/ui/evaluate_form_ex.h"
#include "lesson/window/ui/registered_window.h"

// Only stores the bill; form_ stays null until InitWindow builds the form from it.
LargeEvaluateFormEx::LargeEvaluateFormEx(const BillInfo& bill, QWidget* parent)
    : BaseWindow(parent), bill_(bill) {}

std::u16string LargeEvaluateFormEx::GetWindowClassName() const {
  return window_class_names::kLargeEvaluateFormEx;
}

std::u16string LargeEvaluateFormEx::GetWindowId() const {
  return window_class_names::kLargeEvaluateFormEx;
}

void LargeEvaluateFormEx::InitWindow() {
  setWindowFlags(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName("LargeEvaluateForm");
  setWindowTitle(QObject::tr("LARGE_EVALUATE_WINDOW_TITLE"));
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("main_layout");
  layout->setContentsMargins(15, 8, 0, 15);
  layout->setSpacing(0);
  // The left margin of 15 leaves 395 of the 410 pixels, 15 more than the form's fixed 380.
  setFixedSize(kWidth, kHeight);
  form_ = new EvaluateFormEx(bill_);
  layout->addWidget(form_);
  ApplyShadowEffect(GetGreyShadowEffect(0.5), form_);
}

void LargeEvaluateFormEx::CloseAfterEvaluation() {
  // Set first, because close() runs closeEvent before it returns.
  close_allowed_ = true;
  close();
}

void LargeEvaluateFormEx::closeEvent(QCloseEvent* event) {
  if (!close_allowed_) {
    event->ignore();
    return;
  }
  BaseWindow::closeEvent(event);
}

// With a window already open the given bill is not used. The windows are arranged anew in both
// cases.
void ShowLargeEvaluateForm(const BillInfo& bill) {
  if (!RaiseOpenWindow(GetLargeEvaluateForm())) {
    OpenRegisteredWindow<LargeEvaluateFormEx>(bill);
  }
  PlaceAfterLessonWindows();
}

// Callers must expect null when no such window is open.
LargeEvaluateFormEx* GetLargeEvaluateForm() {
  return FindRegisteredWindow<LargeEvaluateFormEx>(window_class_names::kLargeEvaluateFormEx);
}
