#pragma once

#include <functional>
#include <string>

// How the courseware models speak to the user, on the GUI thread. Tests put
// recorders in place of the boxes.
struct CoursewareNotices {
  // A timed notice titled "提示".
  std::function<void(const std::u16string& text)> message;
  // The folder still holds files and was not deleted.
  std::function<void()> folder_not_empty;
  // The main window's loading cover while a file page is fetched.
  std::function<void(bool shown)> loading;
};

CoursewareNotices& GetCoursewareNotices();
