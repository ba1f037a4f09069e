#include "courseware/courseware_start_up.h"

void StartCourseware() {}
