/*
 * Keeps the one StudentHooks object, built on first use.
 */
#include "shell/startup/student_hooks.h"

StudentHooks& GetStudentHooks() {
  static StudentHooks hooks;
  return hooks;
}
