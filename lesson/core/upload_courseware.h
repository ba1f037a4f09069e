#pragma once

#include <cstdint>
#include <string>

// One lesson note: a saved board page to upload and register with the course.
struct UploadCourseware {
  uint64_t course_id = 0;
  std::u16string file_path;
  // "course-note" for a whiteboard page, "course-pic" for a picture page,
  // "course-ppt" for a PPT page.
  std::string type;
  int32_t reserved = 0;
  int32_t page = 0;
  // The name the token is asked for and the object's name in the store (UTF-8).
  std::string file_name;
};
