/*
 * Plugs the home page, the teacher homepage and the trial-course panel into the main window.
 * StartHomepage fills page slots and service hooks with functions; the widgets themselves are made
 * later, when those functions are called. The trial panel is likewise built on first use, and its
 * result callback switches the main window's dark cover.
 */
#include "homepage/homepage_start_up.h"

#include <QPointer>

#include "homepage/api/api_homepage.h"
#include "homepage/ui/apply_trial_course_form_ex.h"
#include "homepage/ui/case_window_form_ex.h"
#include "homepage/ui/homepage_entrance.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/main_window_services.h"
#include "ui_kit/main_window_access.h"

namespace {

// The cast is unchecked, so it holds only for a page made by the create function of the same slot.
CaseWindowFormEx* AsCaseWindow(QWidget* page) { return static_cast<CaseWindowFormEx*>(page); }

// One panel per main window: made on the first request, reused after.
ApplyTrialCourseFormEx* TrialPanelOf(QWidget* main_window) {
  // QPointer turns null when the main window deletes its child panel, so the next request builds a
  // new one instead of using a dead pointer.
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

// Page 5, reloaded at every switch; the personal pop-up's figures come from the
// same detail request.
void StartTeacherHomepage() {
  // A reference, so the assignments below change the page table itself and not a copy.
  MainWindowPage& slot = GetMainWindowPages()[kPageHomepage];
  slot.create = [](QWidget* parent) { return new HomepageEntrance(parent); };
  slot.activate = [](QWidget* page, int sub, void* data) {
    static_cast<HomepageEntrance*>(page)->SwitchPage(sub, data, true);
  };
  GetMainWindowServices().request_teacher_detail = [](const std::string& user_id,
                                                      MainWindowServices::TeacherDetailDone done) {
    ApiGetScholarDetail(
        user_id, [done](int code, const std::u16string& /*msg*/, const TeacherBasicInfo& info) {
          if (done) {
            // The figures are passed on whatever the code is; the receiver has to look at the code
            // before using them.
            done(code, info.studentNum, info.priceOnline, info.totalTeach);
          }
        });
  };
}

}  // namespace

MainWindowPage HomePageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) { return new CaseWindowFormEx(parent); };
  slot.activate = [](QWidget* page, int /*sub*/, void* /*data*/) { AsCaseWindow(page)->Reload(); };
  // Leaving stops the ticker and drops pending replies; the next activate loads the page afresh
  // through Reload.
  slot.leave = [](QWidget* page) {
    AsCaseWindow(page)->StopUpdateTicker();
    AsCaseWindow(page)->CancelPendingRequests();
  };
  return slot;
}

void OpenTrialCoursePanel() {
  // Without a main window there is no parent for the panel, and the request is ignored.
  if (MainWindow* window = GetMainWindow()) {
    TrialPanelOf(window)->CheckApplyStatus();
  }
}

void StartHomepage() {
  GetMainWindowPages()[kPageHome] = HomePageSlot();
  GetMainWindowServices().apply_trial_course.Set(&OpenTrialCoursePanel);
  StartTeacherHomepage();
}
