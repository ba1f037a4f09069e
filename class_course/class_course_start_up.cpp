#include "class_course/class_course_start_up.h"

#include "class_course/class_group_manager.h"
#include "class_course/ui/class_course_list_form_ex.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/main_window_services.h"

namespace {

MainWindowPage ClassCoursePageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) { return new ClassCourseListFormEx(parent); };
  slot.activate = [](QWidget* page, int, void*) {
    static_cast<ClassCourseListFormEx*>(page)->Reload(1);
  };
  return slot;
}

}  // namespace

void StartClassCourse() {
  GetMainWindowPages()[kPageClassCourse] = ClassCoursePageSlot();
  GetMainWindowServices().get_group_config.Set(
      [] { ClassGroupManager::GetInstance().ApiGetGroupConfig(); });
}
