#pragma once

#include <cstdint>
#include <vector>

#include "foundation/records/course_video_item_info.h"
#include "foundation/records/dir_info.h"
#include "foundation/records/error_subject_item.h"
#include "foundation/records/h5_doc_item_info.h"

// What the courseware models tell their subscribers. courseware_form_type is the
// requesting view's tag, passed through so each view keeps only its own pages.

struct NewFolderCbInfo {
  int folder_id = 0;
  DirInfo folder;
};

struct CoursewareGetFoldersCbInfo {
  int folder_id = 0;
  std::vector<DirInfo> folders;
  int increase_model = 0;
  int courseware_form_type = 0;
  // The service did not give the page: folders are only what was held before.
  bool failed = false;
};

template <typename Item>
struct CoursewareGetFilesCbInfo {
  int folder_id = 0;
  std::vector<Item> items;
  int increase_mode = 0;
  int courseware_form_type = 0;
  // The service did not give the page: items are only what was held before.
  bool failed = false;
};

using CoursewareGetPPTsCbInfo = CoursewareGetFilesCbInfo<H5DocItemInfo>;
using CoursewareGetErrorBooksCbInfo = CoursewareGetFilesCbInfo<ErrorSubjectItem>;
using CoursewareGetVideosCbInfo = CoursewareGetFilesCbInfo<CourseVideoItemInfo>;
