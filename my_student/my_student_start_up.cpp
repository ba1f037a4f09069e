#include "my_student/my_student_start_up.h"

#include "my_student/friend_accounts.h"
#include "my_student/friend_manager.h"
#include "my_student/my_student_manager.h"
#include "my_student/student_page_hooks.h"
#include "my_student/ui/add_friend_form.h"
#include "my_student/ui/msg_tip_form_ex.h"
#include "my_student/ui/my_student_entrance.h"
#include "shell/main_window/main_window.h"
#include "shell/startup/student_hooks.h"

namespace {

MyStudentEntrance* AsStudentEntrance(QWidget* page) {
  return static_cast<MyStudentEntrance*>(page);
}

MyStudentEntrance* MakeStudentEntrance(QWidget* parent) {
  auto* entrance = new MyStudentEntrance(parent);
  QObject::connect(entrance, &MyStudentEntrance::SignalTurnToErrorBookPage, entrance, [] {
    if (MainWindow* main_window = GetMainWindow()) {
      main_window->SlotTurnToErrorBookPage();
    }
  });
  QObject::connect(entrance, &MyStudentEntrance::SignalShowPopTrailGuide, entrance,
                   [](const MyStudentInfo& student) {
                     if (GetStudentPageHooks().show_trial_guide) {
                       GetStudentPageHooks().show_trial_guide(student);
                     }
                   });
  return entrance;
}

}  // namespace

MainWindowPage MyStudentPageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) { return MakeStudentEntrance(parent); };
  slot.activate = [](QWidget* page, int sub, void* data) {
    AsStudentEntrance(page)->SwitchPage(sub, static_cast<const MyStudentInfo*>(data), true);
  };
  slot.go_backward = [](QWidget* page) { AsStudentEntrance(page)->GoBackward(); };
  slot.go_forward = [](QWidget* page) { AsStudentEntrance(page)->GoForward(); };
  return slot;
}

void StartMyStudent() {
  MyStudentManager::GetInstance();
  FriendManager::GetInstance();
  GetStudentHooks().show_add_friend.Set(
      [](const std::string& student_id) { ShowAddFriendForm(student_id); });
  GetStudentHooks().list_friend_accounts.Set(&ListFriendAccounts);
  HintTipForm::SetMaker([] { return new MsgTipFormEx(); });
  GetMainWindowPages()[kPageMyStudent] = MyStudentPageSlot();
}
