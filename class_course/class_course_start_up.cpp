/*
 * Registers the class course page in the main window's page table and installs the callback that
 * requests the group-buy size. The page entry is a set of captureless lambdas that receive the
 * page as a plain QWidget and cast it back to ClassCourseEntrance before forwarding the call.
 */
#include "class_course/class_course_start_up.h"

#include "class_course/class_group_manager.h"
#include "class_course/ui/class_course_entrance.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/main_window_services.h"

namespace {

ClassCourseEntrance* AsClassCourseEntrance(QWidget* page) {
  // The cast is unchecked, so page must be one that the slot's own create made.
  return static_cast<ClassCourseEntrance*>(page);
}

MainWindowPage ClassCoursePageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) -> QWidget* { return new ClassCourseEntrance(parent); };
  // The detail comes with the course id as a std::string; every other switch
  // shows the list.
  slot.activate = [](QWidget* page, int sub, void* data) {
    // data is read as a std::string only for kDetail; otherwise a null id is passed on.
    const auto* course_id = sub == ClassCourseEntrance::kDetail && data != nullptr
                                ? static_cast<const std::string*>(data)
                                : nullptr;
    AsClassCourseEntrance(page)->SwitchPage(sub, course_id ? course_id->c_str() : nullptr, true);
  };
  slot.go_backward = [](QWidget* page) { AsClassCourseEntrance(page)->GoBackward(); };
  slot.go_forward = [](QWidget* page) { AsClassCourseEntrance(page)->GoForward(); };
  return slot;
}

}  // namespace

void StartClassCourse() {
  GetMainWindowPages()[kPageClassCourse] = ClassCoursePageSlot();
  GetMainWindowServices().get_group_config.Set(
      [] { ClassGroupManager::GetInstance().ApiGetGroupConfig(); });
}
