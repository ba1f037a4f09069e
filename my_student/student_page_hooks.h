#pragma once

#include <functional>

#include "foundation/records/my_student_info.h"

// Where the student page sends what it cannot show itself; the subsystem that
// owns the window fills it at start-up. An empty hook does nothing.
struct StudentPageHooks {
  // The free-trial-lesson notice for the student, over the main window.
  std::function<void(const MyStudentInfo& student)> show_trial_guide;
};

StudentPageHooks& GetStudentPageHooks();
