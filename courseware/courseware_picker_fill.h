#pragma once

#include <functional>

#include "lesson/board/courseware_picker_port.h"

class CourseWareInfoManager;

// The in-lesson picker's view of the library: the manager's page requests and
// registrations, and the library's own tiles. The manager is asked for at each
// use, so that it is made only when the picker first needs it.
CoursewarePickerPort MakeCoursewarePickerPort(std::function<CourseWareInfoManager&()> manager);
