/*
 * Connects the student pages and services to the shell by filling its hooks, services and page
 * slots with functions. StartMyStudent only stores them; the widgets are made when the shell calls
 * one. Functions that need the main window ask GetMainWindow at each call and do nothing when
 * there is none, so no window pointer is kept between calls.
 */
#include "my_student/my_student_start_up.h"

#include <QPointer>

#include "my_student/friend_accounts.h"
#include "my_student/friend_manager.h"
#include "my_student/my_student_manager.h"
#include "my_student/ui/add_friend_form.h"
#include "my_student/ui/main_stu_homepage_form.h"
#include "my_student/ui/msg_tip_form_ex.h"
#include "my_student/ui/my_student_entrance.h"
#include "my_student/ui/pop_trail_form_ex.h"
#include "my_student/ui/search_student_form.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/main_window_services.h"
#include "shell/startup/student_hooks.h"

namespace {

// The one details pop-up of the open main window, made on first use over its
// background frame, centred and hidden; it goes with the window.
MainStuHomepageForm* StudentHomepageOf(MainWindow* window) {
  // The QPointer turns null when the pop-up is deleted along with its parent, so the next request
  // builds a new one instead of using a dangling pointer.
  static QPointer<MainStuHomepageForm> homepage;
  auto* frame = window->findChild<QWidget*>("fr_main_background");
  QWidget* parent = frame != nullptr ? frame : window;
  // The parent is compared as well, because a pop-up can still be alive under another window's
  // frame while a new window asks for its own.
  if (homepage == nullptr || homepage->parentWidget() != parent) {
    homepage = new MainStuHomepageForm(parent);
    // A parent 1000 wide and a pop-up 400 wide give x = 300. This runs only at creation, so a
    // later resize of the parent does not centre it again.
    homepage->move((parent->width() - homepage->width()) / 2,
                   (parent->height() - homepage->height()) / 2);
    homepage->hide();
    // Connected once for each pop-up made; connecting at every showing would repeat the guide for
    // a single signal.
    QObject::connect(homepage.data(), &MainStuHomepageForm::SignalShowPopTrailGuide, window,
                     &MainWindow::SlotShowPopTrailGuide);
  }
  return homepage;
}

void ShowStudentHomepage(int64_t student_id, const std::string& accid) {
  if (MainWindow* window = GetMainWindow()) {
    MainStuHomepageForm* homepage = StudentHomepageOf(window);
    // The student is set before the pop-up is shown, and raise puts it above its sibling widgets
    // in the frame.
    homepage->ShowStudent(student_id, accid);
    homepage->raise();
    homepage->show();
  }
}

// Each request gets a notice of its own, centred over the window.
void ShowTrialGuide(const MyStudentInfo& student) {
  if (MainWindow* window = GetMainWindow()) {
    // The window is the parent, so a notice still there when the window is destroyed goes with it.
    auto* notice = new PopTrailFormEx(window);
    notice->raise();
    notice->ShowTrailGuide(student, (window->width() - notice->width()) / 2,
                           (window->height() - notice->height()) / 2);
  }
}

// Page 8: the students the top bar's search finds.
MainWindowPage SearchPageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) -> QWidget* { return new SearchStudentForm(parent); };
  slot.search = [](QWidget* page, const QString& text) {
    // The cast is unchecked: the page handed in must be one that this slot's create made. The same
    // holds for the student page's slot below.
    static_cast<SearchStudentForm*>(page)->StartSearch(text);
  };
  return slot;
}

MyStudentEntrance* AsStudentEntrance(QWidget* page) {
  return static_cast<MyStudentEntrance*>(page);
}

MyStudentEntrance* MakeStudentEntrance(QWidget* parent) {
  auto* entrance = new MyStudentEntrance(parent);
  // The entrance is also the context object, so both connections end with it. The main window is
  // looked up when the signal arrives, not when the page is made.
  QObject::connect(entrance, &MyStudentEntrance::SignalTurnToErrorBookPage, entrance, [] {
    if (MainWindow* main_window = GetMainWindow()) {
      main_window->SlotTurnToErrorBookPage();
    }
  });
  QObject::connect(entrance, &MyStudentEntrance::SignalShowPopTrailGuide, entrance,
                   [](const MyStudentInfo& student) {
                     if (MainWindow* main_window = GetMainWindow()) {
                       main_window->SlotShowPopTrailGuide(student);
                     }
                   });
  return entrance;
}

}  // namespace

MainWindowPage MyStudentPageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) { return MakeStudentEntrance(parent); };
  slot.activate = [](QWidget* page, int sub, void* data) {
    // data is untyped, so whoever turns to this page must pass a MyStudentInfo or null; another
    // type would be misread without any error.
    AsStudentEntrance(page)->SwitchPage(sub, static_cast<const MyStudentInfo*>(data), true);
  };
  slot.go_backward = [](QWidget* page) { AsStudentEntrance(page)->GoBackward(); };
  slot.go_forward = [](QWidget* page) { AsStudentEntrance(page)->GoForward(); };
  return slot;
}

void StartMyStudent() {
  MyStudentManager::GetInstance();
  FriendManager::GetInstance();
  // The lambda drops the form pointer that ShowAddFriendForm returns.
  GetStudentHooks().show_add_friend.Set(
      [](const std::string& student_id) { ShowAddFriendForm(student_id); });
  GetStudentHooks().list_friend_accounts.Set(&ListFriendAccounts);
  MainWindowServices& services = GetMainWindowServices();
  services.show_student_homepage.Set(&ShowStudentHomepage);
  services.show_trial_guide.Set(&ShowTrialGuide);
  // Assigning the slot replaces all its functions at once, so a function this page does not set is
  // left empty.
  GetMainWindowPages()[kPageSearch] = SearchPageSlot();
  HintTipForm::SetMaker([] { return new MsgTipFormEx(); });
  GetMainWindowPages()[kPageMyStudent] = MyStudentPageSlot();
}
