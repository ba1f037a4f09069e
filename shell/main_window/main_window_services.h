#pragma once

#include <QStringList>
#include <functional>
#include <string>

#include "foundation/observer_list.h"
#include "foundation/records/my_student_info.h"
#include "shell/startup/start_up_hook.h"

// A vendor client's log-in result or log-out: code, message and vendor
// (0 Agora, 1 NetEase, 2 ZEGO).
using AccountObserver = std::function<void(int code, const std::u16string& message, int vendor)>;

// What the main window asks of subsystems the shell cannot link, filled from
// their start-up. A hook nobody filled is skipped with a log line.
struct MainWindowServices {
  using Registration = std::function<ObserverRemover(AccountObserver observer)>;
  // code, then the student count, price per minute and teaching minutes (code 0 only).
  using TeacherDetailDone = std::function<void(int code, int students, double price, int minutes)>;
  // The answer may come on any thread.
  using TeacherDetailRequest =
      std::function<void(const std::string& user_id, TeacherDetailDone done)>;

  // Built with the window, once per sign-in.
  StartUpHook<> init_agora_engine{"Agora engine"};
  StartUpHook<> init_im_controller{"IM controllers"};
  Registration register_login_result;
  Registration register_logout;
  // Start-up requests of other subsystems, in the window's order.
  StartUpHook<> get_unappraised_courses{"unappraised courses"};
  StartUpHook<> set_class_image_paths{"class image paths"};
  StartUpHook<> init_log_report{"log report"};
  StartUpHook<> get_group_config{"group configuration"};
  StartUpHook<> upload_leftover_board_data{"leftover board data"};
  // Exit.
  StartUpHook<> logout_all_clients{"vendor logout"};
  StartUpHook<const QStringList&> restart_program{"restart"};
  StartUpHook<> close_open_lessons{"open lessons"};
  // Ends the event loop; start-up fills it with the application's quit.
  StartUpHook<> quit_program{"quit"};
  StartUpHook<> show_feedback{"feedback window"};
  TeacherDetailRequest request_teacher_detail;
  // The total unread IM message count for the left bar's badge (GUI thread).
  std::function<ObserverRemover(std::function<void(int count)> observer)> register_unread_count;
  StartUpHook<> apply_trial_course{"trial course"};
  // The student's details pop-up (user id, IM account) and the free-trial
  // notice for a student, both over the window.
  StartUpHook<int64_t, const std::string&> show_student_homepage{"student homepage"};
  StartUpHook<const MyStudentInfo&> show_trial_guide{"trial guide"};
};

MainWindowServices& GetMainWindowServices();
