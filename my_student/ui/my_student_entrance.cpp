/*
 * Keeps the student list and the error notes in a stacked layout and decides which of them is
 * seen. GoBackward and GoForward follow the entries of StackWidgetManager, SwitchPage carries out
 * a caller's choice, and SlotTurnToCreatePage answers the list's own wish to open a student's
 * notes. Of these only the last records a new history entry here. All of them change the page
 * through ShowSubPage.
 */
#include "my_student/ui/my_student_entrance.h"

#include <QStackedLayout>

#include "my_student/ui/error_note_form_ex.h"
#include "my_student/ui/my_student_main_form_ex.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/navigation/stack_widget_manager.h"
#include "ui_kit/style_refresh.h"

MyStudentEntrance::MyStudentEntrance(QWidget* parent) : QWidget(parent) {
  SetObjectNameAndRefresh(this, "wid_main_background");
  stacked_layout_ = new QStackedLayout(this);
  student_list_page_ = new MyStudentMainFormEx();
  error_note_page_ = new ErrorNoteFormEx();
  // The order of adding must match kStudentList = 0 and kErrorNotes = 1, since CurrentSubPage
  // returns the layout's index as the sub-page number.
  stacked_layout_->addWidget(student_list_page_);
  stacked_layout_->addWidget(error_note_page_);
  stacked_layout_->setCurrentWidget(student_list_page_);
  connect(student_list_page_, &MyStudentMainFormEx::SignalShowPopTrailGuide, this,
          &MyStudentEntrance::SignalShowPopTrailGuide);
  connect(student_list_page_, &MyStudentMainFormEx::SignalTurnToCreatePage, this,
          &MyStudentEntrance::SlotTurnToCreatePage);
  connect(error_note_page_, &ErrorNoteFormEx::SignalTurnToErrorBookPage, this,
          &MyStudentEntrance::SignalTurnToErrorBookPage);
}

int MyStudentEntrance::CurrentSubPage() const { return stacked_layout_->currentIndex(); }

// Any other number leaves the current page in place.
void MyStudentEntrance::ShowSubPage(int sub_page) {
  if (sub_page == kStudentList) {
    stacked_layout_->setCurrentWidget(student_list_page_);
  } else if (sub_page == kErrorNotes) {
    stacked_layout_->setCurrentWidget(error_note_page_);
  }
}

// An empty entry means there is nowhere to go and changes nothing. Otherwise only the visible page
// changes; nothing is reloaded, so the notes page still holds the student it last showed.
void MyStudentEntrance::GoBackward() {
  const PageHistoryEntry entry = StackWidgetManager::GetInstance()->GoBackward();
  if (!entry.IsNone()) {
    ShowSubPage(entry.sub_page);
  }
}

void MyStudentEntrance::GoForward() {
  const PageHistoryEntry entry = StackWidgetManager::GetInstance()->GoForward();
  if (!entry.IsNone()) {
    ShowSubPage(entry.sub_page);
  }
}

void MyStudentEntrance::SwitchPage(int sub_page, const MyStudentInfo* student, bool refresh) {
  // Tested before the switch, so a missing student leaves the current page standing; the
  // dereference at the end relies on it as well.
  if (sub_page == kErrorNotes && student == nullptr) {
    return;
  }
  ShowSubPage(sub_page);
  if (!refresh) {
    return;
  }
  if (sub_page == kStudentList) {
    student_list_page_->ReloadStudentList();
  } else if (sub_page == kErrorNotes) {
    error_note_page_->ShowStudent(*student);
  }
}

void MyStudentEntrance::SlotTurnToCreatePage(MyStudentInfo student) {
  // The entry is pushed before the navigation buttons are updated, so that they can take the new
  // step into account.
  StackWidgetManager::GetInstance()->PushPage({kPageMyStudent, kErrorNotes, 0, 0});
  if (MainWindow* main_window = GetMainWindow()) {
    main_window->UpdateNavigationButtons();
  }
  ShowSubPage(kErrorNotes);
  error_note_page_->ShowStudent(student);
}
