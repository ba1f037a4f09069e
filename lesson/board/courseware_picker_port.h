#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/base_courseware_info.h"
#include "foundation/records/course_video_item_info.h"
#include "foundation/records/dir_info.h"
#include "foundation/records/error_subject_item.h"
#include "foundation/records/h5_doc_item_info.h"

// A folder tile of the courseware library, as the in-lesson picker uses it.
class CoursewareFolderTile : public QWidget {
public:
  using ItemCallback = std::function<void(CoursewareFolderTile* tile)>;

  using QWidget::QWidget;

  virtual void SetDirInfo(const DirInfo& info) = 0;
  virtual void UpdateName() = 0;
  virtual DirInfo GetDirInfo() const = 0;
  virtual void SetFolderName(const std::u16string& name) = 0;
  virtual void SetHighlighted(bool highlighted) = 0;
  // Called with the tile when the pointer enters it, with null when it leaves.
  virtual void SetItemCallback(ItemCallback callback) = 0;
};

// A file tile of the courseware library (error book, video or PPT).
class CoursewareFileTile : public QWidget {
public:
  using ItemCallback = std::function<void(CoursewareFileTile* tile)>;

  using QWidget::QWidget;

  virtual void SetItemCallback(ItemCallback callback) = 0;
  virtual void SetThumbnailSize(int width, int height) = 0;
  virtual void SetHighlighted(bool highlighted) = 0;
  virtual void SetFileName(const std::u16string& name) = 0;
  virtual void SetVideoInfo(const CourseVideoItemInfo& item) = 0;
  virtual void SetErrorBookInfo(const ErrorSubjectItem& item) = 0;
  virtual void SetPPTInfo(const H5DocItemInfo& item) = 0;
  virtual void GetCoursewareInfo(BaseCoursewareInfo& info) = 0;
  virtual int64_t GetItemId() = 0;
  virtual void ShowItem() = 0;
};

// What the in-lesson courseware picker reaches of the courseware library: its
// model's page requests and notices, and its tiles. The library's start-up
// fills it; until then the picker does not open. Replies and notices arrive on
// the GUI thread, possibly inside the request that asked for them.
struct CoursewarePickerPort {
  using Unregister = std::function<void()>;
  // (type code, form type, folder id, mode, after id, count)
  using PageRequest = std::function<void(int, int, int, int, int, int)>;
  template <typename... Args>
  using Registration = std::function<Unregister(int type, std::function<void(Args...)>)>;
  template <typename... Args>
  using FixedRegistration = std::function<Unregister(std::function<void(Args...)>)>;

  PageRequest get_folders;
  PageRequest get_files;
  Registration<int, const DirInfo&> register_folder_created_callback;
  Registration<int> register_folder_deleted_callback;
  Registration<int, const std::u16string&> register_folder_renamed_callback;
  // (folder id, folders, mode, form type)
  Registration<int, const DirInfoVec&, int, int> register_folder_page_callback;
  // (origin folder id, target folder id, file ids)
  Registration<int64_t, int64_t, const std::vector<int64_t>&> register_files_moved_callback;
  Registration<int, const std::u16string&> register_file_renamed_callback;
  // A file was deleted.
  Registration<int64_t> register_callback;
  FixedRegistration<int, const ErrorSubjectItemVector&, int, int> register_error_book_page_callback;
  FixedRegistration<int, const VideoItemInfoVec&, int, int> register_video_page_callback;
  FixedRegistration<int, const H5DocItemInfoVec&, int, int> register_ppt_page_callback;

  // (width, height, parent)
  std::function<CoursewareFolderTile*(int, int, QWidget*)> create_folder_item;
  // (type code, width, height, parent)
  std::function<CoursewareFileTile*(int, int, int, QWidget*)> create_file_item;

  // True when every member is set.
  bool IsFilled() const;
};

// GUI thread only. The library's start-up sets it; tests set their own.
void SetCoursewarePickerPort(CoursewarePickerPort port);
const CoursewarePickerPort& GetCoursewarePickerPort();
