#include "class_course/class_course_start_up.h"

#include "class_course/class_group_manager.h"
#include "shell/main_window/main_window_services.h"

void StartClassCourse() {
  GetMainWindowServices().get_group_config.Set(
      [] { ClassGroupManager::GetInstance().ApiGetGroupConfig(); });
}
