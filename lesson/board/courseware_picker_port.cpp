/*
 * Keeps the single port, which setting replaces as a whole, so references handed out earlier see
 * the new functions.
 */
#include "lesson/board/courseware_picker_port.h"

namespace {

CoursewarePickerPort& Port() {
  static CoursewarePickerPort port;
  return port;
}

}  // namespace

bool CoursewarePickerPort::IsFilled() const {
  // An empty std::function tests false, so one unset member makes the whole port count as
  // unfilled.
  return get_folders && get_files && register_folder_created_callback &&
         register_folder_deleted_callback && register_folder_renamed_callback &&
         register_folder_page_callback && register_files_moved_callback &&
         register_file_renamed_callback && register_callback && register_error_book_page_callback &&
         register_video_page_callback && register_ppt_page_callback && create_folder_item &&
         create_file_item;
}

void SetCoursewarePickerPort(CoursewarePickerPort port) { Port() = std::move(port); }

const CoursewarePickerPort& GetCoursewarePickerPort() { return Port(); }
