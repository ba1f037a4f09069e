#include "my_student/my_student_start_up.h"

#include "my_student/friend_accounts.h"
#include "my_student/friend_manager.h"
#include "my_student/my_student_manager.h"
#include "my_student/ui/add_friend_form.h"
#include "shell/startup/student_hooks.h"

void StartMyStudent() {
  MyStudentManager::GetInstance();
  FriendManager::GetInstance();
  GetStudentHooks().show_add_friend.Set(
      [](const std::string& student_id) { ShowAddFriendForm(student_id); });
  GetStudentHooks().list_friend_accounts.Set(&ListFriendAccounts);
}
