/*
 * Holds the one set of hooks, made empty on first use.
 */
#include "my_student/student_page_hooks.h"

StudentPageHooks& GetStudentPageHooks() {
  static StudentPageHooks hooks;
  return hooks;
}
