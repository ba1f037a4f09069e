/*
 * Builds the port through which the lesson picker reaches the courseware library. Each page
 * request and registration is a closure that holds its own copy of the manager getter and calls it
 * on use; registrations hand back what the manager returns. Notices that arrive as one info struct
 * are unpacked into plain arguments, so the picker's callbacks need none of those struct types.
 * The two tile makers do not touch the manager.
 */
#include "courseware/courseware_picker_fill.h"

#include "courseware/courseware_info_manager.h"
#include "courseware/ui/file_item_factory.h"
#include "courseware/ui/folder_item.h"
#include "courseware/ui/base_file_item.h"

namespace {

// A picker callback over a model notice that carries a files page.
template <typename Info, typename Item>
std::function<void(const Info&)> PickerFilesPage(
    std::function<void(int, const std::vector<Item>&, int, int)> callback) {
  // Info is named by the caller, while Item is deduced from the callback. Info must have these
  // four fields: a notice for folder 7 with increase_mode 1 and form 2 becomes callback(7, items,
  // 1, 2).
  return [callback](const Info& info) {
    callback(info.folder_id, info.items, info.increase_mode, info.courseware_form_type);
  };
}

}  // namespace

CoursewarePickerPort MakeCoursewarePickerPort(std::function<CourseWareInfoManager&()> m) {
  CoursewarePickerPort port;
  port.get_folders = [m](int type, int form, int folder, int mode, int after, int count) {
    m().GetFolders(type, form, folder, mode, after, count);
  };
  port.get_files = [m](int type, int form, int folder, int mode, int after, int count) {
    m().GetFiles(type, form, folder, mode, after, count);
  };
  port.register_folder_created_callback = [m](int type,
                                              std::function<void(int, const DirInfo&)> callback) {
    // The wrapper owns a copy of callback, since it is called after this registration has
    // returned.
    return m().RegisterNewFolderCallback(
        type, [callback](const NewFolderCbInfo& info) { callback(info.folder_id, info.folder); });
  };
  port.register_folder_deleted_callback = [m](int type, std::function<void(int)> callback) {
    // The callback already has the arguments the manager passes, so it goes through without a
    // wrapper.
    return m().RegisterDeleteFolderCallback(type, callback);
  };
  port.register_folder_renamed_callback =
      [m](int type, std::function<void(int, const std::u16string&)> callback) {
        return m().RegisterRenameFolderCallback(type, callback);
      };
  port.register_folder_page_callback =
      [m](int type, std::function<void(int, const DirInfoVec&, int, int)> callback) {
        // Unpacked by hand, because this struct calls its fields folders and increase_model, which
        // PickerFilesPage does not accept.
        return m().RegisterGetFoldersCallback(type, [callback](
                                                        const CoursewareGetFoldersCbInfo& info) {
          callback(info.folder_id, info.folders, info.increase_model, info.courseware_form_type);
        });
      };
  port.register_files_moved_callback =
      [m](int type, std::function<void(int64_t, int64_t, const std::vector<int64_t>&)> callback) {
        return m().RegisterMoveFilesCallback(type, callback);
      };
  port.register_file_renamed_callback =
      [m](int type, std::function<void(int, const std::u16string&)> callback) {
        return m().RegisterRenameFileCallback(type, callback);
      };
  port.register_callback = [m](int type, std::function<void(int64_t)> callback) {
    return m().RegisterCallback(type, callback);
  };
  port.register_error_book_page_callback =
      [m](std::function<void(int, const ErrorSubjectItemVector&, int, int)> callback) {
        return m().RegisterGetErrorBooksCallback(
            PickerFilesPage<CoursewareGetErrorBooksCbInfo>(callback));
      };
  port.register_video_page_callback =
      [m](std::function<void(int, const VideoItemInfoVec&, int, int)> callback) {
        return m().RegisterGetVideosCallback(PickerFilesPage<CoursewareGetVideosCbInfo>(callback));
      };
  port.register_ppt_page_callback =
      [m](std::function<void(int, const H5DocItemInfoVec&, int, int)> callback) {
        return m().RegisterGetPPTsCallback(PickerFilesPage<CoursewareGetPPTsCbInfo>(callback));
      };
  // Captures nothing, so making a tile does not bring the manager into being.
  port.create_folder_item = [](int width, int height, QWidget* parent) -> CoursewareFolderTile* {
    return new FolderItem(width, height, parent);
  };
  port.create_file_item = [](int type, int width, int height,
                             QWidget* parent) -> CoursewareFileTile* {
    return CreateFileItem(type, width, height, parent);
  };
  return port;
}
