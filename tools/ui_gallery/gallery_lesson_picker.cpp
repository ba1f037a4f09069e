/*
 * Shows the courseware picker on its PPT tab, fed by a CoursewarePickerPort whose entries are all
 * lambdas with fixed data. A request for folders or files is answered inside the same call,
 * through the page callback registered on the port earlier. MakePicker installs the port before it
 * builds the form and selects the tab last. Nothing is registered for other library types, so
 * their requests bring no answer.
 */
#include "courseware/ui/base_file_item.h"
#include "courseware/ui/file_item_factory.h"
#include "courseware/ui/folder_item.h"
#include "gallery.h"
#include "gallery_tile_ports.h"
#include "lesson/board/courseware_picker_port.h"
#include "lesson/board/ui/in_class_courseware_content_widget.h"
#include "lesson/board/ui/in_class_courseware_form.h"

namespace {

// A library of two folders and four converted decks, answering at once.
CoursewarePickerPort GalleryPort() {
  CoursewarePickerPort port;
  // The request lambda and the register lambda each hold a copy of this pointer, so both see the
  // same callback. It stays empty until one is registered, and a request made before that does
  // nothing.
  auto folder_page = std::make_shared<std::function<void(int, const DirInfoVec&, int, int)>>();
  auto ppt_page = std::make_shared<std::function<void(int, const H5DocItemInfoVec&, int, int)>>();
  port.get_folders = [folder_page](int type, int, int folder, int mode, int, int) {
    if (type == kLibraryPPT && *folder_page) {
      DirInfoVec folders(2);
      folders[0].id = 1;
      folders[0].folder_name = u"第一单元";
      folders[1].id = 2;
      folders[1].folder_name = u"期中复习";
      (*folder_page)(folder, folders, mode, 0);
    }
  };
  port.get_files = [ppt_page](int type, int, int folder, int mode, int, int) {
    if (type == kLibraryPPT && *ppt_page) {
      H5DocItemInfoVec decks(4);
      const char16_t* names[] = {u"分数的加法", u"分数的减法", u"小数乘法", u"单元测验"};
      for (int i = 0; i < 4; ++i) {
        // Ids run from 10 to 13, apart from the folder ids 1 and 2.
        decks[i].id = i + 10;
        decks[i].state = 2;
        decks[i].file_name = names[i];
      }
      (*ppt_page)(folder, decks, mode, 0);
    }
  };
  // The auto parameter lets one lambda fit callbacks of different signatures. The callback is
  // dropped and the returned Unregister does nothing, because these events never occur here.
  auto none = [](int, auto) { return CoursewarePickerPort::Unregister([] {}); };
  port.register_folder_created_callback = none;
  port.register_folder_deleted_callback = none;
  port.register_folder_renamed_callback = none;
  port.register_files_moved_callback = none;
  port.register_file_renamed_callback = none;
  port.register_callback = none;
  // Only the PPT library's callback is stored, matching get_folders, which answers no other type.
  port.register_folder_page_callback = [folder_page](int type, auto callback) {
    if (type == kLibraryPPT) {
      *folder_page = std::move(callback);
    }
    return CoursewarePickerPort::Unregister([folder_page] { *folder_page = nullptr; });
  };
  port.register_ppt_page_callback = [ppt_page](auto callback) {
    *ppt_page = std::move(callback);
    return CoursewarePickerPort::Unregister([ppt_page] { *ppt_page = nullptr; });
  };
  auto no_page = [](auto) { return CoursewarePickerPort::Unregister([] {}); };
  port.register_error_book_page_callback = no_page;
  port.register_video_page_callback = no_page;
  port.create_folder_item = [](int width, int height, QWidget* parent) -> CoursewareFolderTile* {
    return new FolderItem(width, height, parent);
  };
  port.create_file_item = [](int type, int width, int height,
                             QWidget* parent) -> CoursewareFileTile* {
    return CreateFileItem(type, width, height, parent);
  };
  return port;
}

// The picker on its PPT tab.
QWidget* MakePicker() {
  UseQuietTilePorts();
  SetCoursewarePickerPort(GalleryPort());
  auto* form = new InClassCoursewareForm();
  form->SelectKind(kTabPPT);
  return form;
}

const bool kPicker = RegisterGalleryPage("in_class_courseware", &MakePicker);

}  // namespace
