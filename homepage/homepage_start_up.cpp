#include "homepage/homepage_start_up.h"

#include <QPointer>

#include "homepage/ui/apply_trial_course_form_ex.h"
#include "homepage/ui/case_window_form_ex.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_services.h"
#include "ui_kit/main_window_access.h"

namespace {

CaseWindowFormEx* AsCaseWindow(QWidget* page) { return static_cast<CaseWindowFormEx*>(page); }

// One panel per main window: made on the first request, reused after.
ApplyTrialCourseFormEx* TrialPanelOf(QWidget* main_window) {
  static QPointer<ApplyTrialCourseFormEx> panel;
  if (panel == nullptr || panel->parentWidget() != main_window) {
    panel = new ApplyTrialCourseFormEx(256, 320, main_window);
    panel->move(372, 185);
    panel->setObjectName("wid_class_trial_course_bk");
    panel->SetResultCallback([](bool shown) { MainWindowSetBlack(shown); });
    panel->hide();
  }
  return panel;
}

}  // namespace

MainWindowPage HomePageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) { return new CaseWindowFormEx(parent); };
  slot.activate = [](QWidget* page, int /*sub*/, void* /*data*/) { AsCaseWindow(page)->Reload(); };
  slot.leave = [](QWidget* page) {
    AsCaseWindow(page)->StopUpdateTicker();
    AsCaseWindow(page)->CancelPendingRequests();
  };
  return slot;
}

void OpenTrialCoursePanel() {
  if (MainWindow* window = GetMainWindow()) {
    TrialPanelOf(window)->CheckApplyStatus();
  }
}

void StartHomepage() {
  GetMainWindowPages()[kPageHome] = HomePageSlot();
  GetMainWindowServices().apply_trial_course.Set(&OpenTrialCoursePanel);
}
