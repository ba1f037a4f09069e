#include "class_course/class_course_start_up.h"

#include <QStackedWidget>

#include "class_course/api/api_class_course.h"
#include "class_course/class_group_manager.h"
#include "class_course/ui/class_course_create_entrance.h"
#include "class_course/ui/class_course_list_form_ex.h"
#include "classroom/classroom_start_up.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/main_window_services.h"

namespace {

// Page 3 until its own frame comes: the list, and the wizard it opens.
QWidget* CreateClassCoursePage(QWidget* parent) {
  auto* page = new QStackedWidget(parent);
  auto* list = new ClassCourseListFormEx;
  auto* wizard = new ClassCourseCreateEntrance;
  page->addWidget(list);
  page->addWidget(wizard);
  QObject::connect(list, &ClassCourseListFormEx::SignalCreateClassCourse, page, [page, wizard] {
    wizard->Open();
    page->setCurrentWidget(wizard);
  });
  // Until the course detail page comes, a course card enters its class room.
  QObject::connect(
      list, &ClassCourseListFormEx::SignalShowClassDetail, page, [](const std::string& course_id) {
        ApiClassCourse::ApiGetSeriesCourseInfo(
            course_id,
            [course_id](int code, const std::u16string&, const ClassCourseDetailInfo& course) {
              if (code == 0 && !course.roomId.empty()) {
                EnterClassroom(course.roomId, course_id);
              }
            });
      });
  QObject::connect(wizard, &ClassCourseCreateEntrance::SignalCourseCreated, page, [page, list] {
    page->setCurrentWidget(list);
    list->Reload(0);
  });
  return page;
}

MainWindowPage ClassCoursePageSlot() {
  MainWindowPage slot;
  slot.create = &CreateClassCoursePage;
  slot.activate = [](QWidget* page, int, void*) {
    auto* stack = static_cast<QStackedWidget*>(page);
    auto* list = static_cast<ClassCourseListFormEx*>(stack->widget(0));
    stack->setCurrentWidget(list);
    list->Reload(1);
  };
  return slot;
}

}  // namespace

void StartClassCourse() {
  GetMainWindowPages()[kPageClassCourse] = ClassCoursePageSlot();
  GetMainWindowServices().get_group_config.Set(
      [] { ClassGroupManager::GetInstance().ApiGetGroupConfig(); });
}
