/*
 * Holds the list, the detail and the wizard in one stack and decides which is seen. Moves that
 * start inside the page push a history entry, then load and show their target; SwitchPage shows
 * one without touching the history, and back or forward replays an entry without reloading. A
 * successful creation clears the history and ends on the list.
 */
#include "class_course/ui/class_course_entrance.h"

#include <QStackedLayout>

#include "class_course/class_course_manager.h"
#include "class_course/ui/class_course_create_entrance.h"
#include "class_course/ui/class_course_list_form_ex.h"
#include "class_course/ui/class_detail_form.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/navigation/stack_widget_manager.h"

namespace {

// These are course statuses as the list's Reload takes them, not positions in its row of tabs,
// where the ongoing one stands first.
constexpr int kNotStartedTab = 0;
constexpr int kOngoingTab = 1;

}  // namespace

ClassCourseEntrance::ClassCourseEntrance(QWidget* parent) : QWidget(parent) {
  stack_ = new QStackedLayout(this);
  list_ = new ClassCourseListFormEx;
  detail_ = new ClassDetailForm;
  wizard_ = new ClassCourseCreateEntrance;
  stack_->addWidget(list_);
  stack_->addWidget(detail_);
  stack_->addWidget(wizard_);
  stack_->setCurrentWidget(list_);
  connect(list_, &ClassCourseListFormEx::SignalShowClassDetail, this,
          &ClassCourseEntrance::SlotShowCourseDetail);
  connect(list_, &ClassCourseListFormEx::SignalCreateClassCourse, this,
          &ClassCourseEntrance::SlotShowCreateClassCourse);
  // The list's signal of the same name asks for the wizard; the manager's carries the result of a
  // creation.
  connect(ClassCourseManager::GetInstance(), &ClassCourseManager::SignalCreateClassCourse, this,
          &ClassCourseEntrance::SlotCreateClassCourse);
}

int ClassCourseEntrance::CurrentSubPage() const { return stack_->currentIndex(); }

void ClassCourseEntrance::ShowSubPage(int subPage) {
  if (subPage >= kList && subPage <= kWizard) {
    stack_->setCurrentIndex(subPage);
  }
}

void ClassCourseEntrance::PushSubPage(int subPage) {
  StackWidgetManager::GetInstance()->PushPage({kPageClassCourse, subPage, 0, 0});
  if (MainWindow* window = GetMainWindow()) {
    window->UpdateNavigationButtons();
  }
}

void ClassCourseEntrance::GoBackward() {
  // Moves the shared history as well as reading it; a none entry leaves the sub-page as it is.
  const PageHistoryEntry entry = StackWidgetManager::GetInstance()->GoBackward();
  if (!entry.IsNone()) {
    ShowSubPage(entry.sub_page);
  }
}

void ClassCourseEntrance::GoForward() {
  const PageHistoryEntry entry = StackWidgetManager::GetInstance()->GoForward();
  if (!entry.IsNone()) {
    ShowSubPage(entry.sub_page);
  }
}

void ClassCourseEntrance::SwitchPage(int subPage, const char* courseId, bool refresh) {
  if (subPage < kList || subPage > kWizard) {
    return;
  }
  ShowSubPage(subPage);
  if (!refresh) {
    return;
  }
  if (subPage == kList) {
    list_->Reload(kOngoingTab);
  } else if (subPage == kDetail) {
    // A null pointer can't be made into a std::string, so it becomes an empty id.
    detail_->LoadCourseDetail(courseId != nullptr ? courseId : "");
  } else {
    wizard_->Reset();
  }
}

void ClassCourseEntrance::SlotShowCourseDetail(std::string courseId) {
  PushSubPage(kDetail);
  detail_->LoadCourseDetail(std::move(courseId));
  ShowSubPage(kDetail);
}

void ClassCourseEntrance::SlotShowCreateClassCourse() {
  PushSubPage(kWizard);
  wizard_->Reset();
  ShowSubPage(kWizard);
}

void ClassCourseEntrance::SlotCreateClassCourse(int code, std::u16string,
                                                const CreateCourseSuccessInfo&) {
  MainWindow* window = GetMainWindow();
  if (window != nullptr) {
    // Must come before Reload, which raises the loading page again for its own request. The
    // wizard's second step connected earlier, so its lowering also runs before this slot.
    window->ShowLoadingPage(false);
  }
  if (code != 0) {
    return;
  }
  // The new course starts a history of its own on the not-started tab.
  StackWidgetManager::GetInstance()->Clear();
  // Pushed after the clear, so going back can't lead into the finished wizard.
  PushSubPage(kList);
  list_->Reload(kNotStartedTab);
  ShowSubPage(kList);
}
