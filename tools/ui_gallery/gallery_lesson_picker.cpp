#include <QLabel>
#include <QVBoxLayout>

#include "gallery.h"
#include "lesson/board/courseware_picker_port.h"
#include "lesson/board/ui/in_class_courseware_content_widget.h"
#include "lesson/board/ui/in_class_courseware_form.h"

namespace {

// Plain tiles in place of the courseware library's, which the gallery does not link.
class GalleryFolderTile : public CoursewareFolderTile {
public:
  explicit GalleryFolderTile(QWidget* parent) : CoursewareFolderTile(parent) {
    auto* column = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setFixedSize(44, 34);
    icon->setStyleSheet("background-color: #f5c453; border-radius: 4px;");
    column->addWidget(icon, 0, Qt::AlignHCenter);
    name_->setStyleSheet("font-size: 11px;");
    column->addWidget(name_, 0, Qt::AlignHCenter);
  }
  void SetDirInfo(const DirInfo& info) override { info_ = info; }
  void UpdateName() override { name_->setText(QString::fromStdU16String(info_.folder_name)); }
  DirInfo GetDirInfo() const override { return info_; }
  void SetFolderName(const std::u16string& name) override { info_.folder_name = name; }
  void SetHighlighted(bool) override {}
  void SetItemCallback(ItemCallback) override {}

private:
  DirInfo info_;
  QLabel* name_ = new QLabel(this);
};

class GalleryFileTile : public CoursewareFileTile {
public:
  explicit GalleryFileTile(QWidget* parent) : CoursewareFileTile(parent) {
    auto* column = new QVBoxLayout(this);
    thumbnail_->setStyleSheet("background-color: #e8f5fc; border: 1px solid #0097db;");
    name_->setStyleSheet("font-size: 11px;");
    column->addWidget(thumbnail_, 0, Qt::AlignHCenter);
    column->addWidget(name_, 0, Qt::AlignHCenter);
  }
  void SetItemCallback(ItemCallback) override {}
  void SetThumbnailSize(int width, int height) override { thumbnail_->setFixedSize(width, height); }
  void SetHighlighted(bool) override {}
  void SetFileName(const std::u16string& name) override {
    name_->setText(QString::fromStdU16String(name));
  }
  void SetVideoInfo(const CourseVideoItemInfo&) override {}
  void SetErrorBookInfo(const ErrorSubjectItem&) override {}
  void SetPPTInfo(const H5DocItemInfo& item) override {
    id_ = item.id;
    SetFileName(item.file_name);
  }
  void GetCoursewareInfo(BaseCoursewareInfo&) override {}
  int64_t GetItemId() override { return id_; }
  void ShowItem() override {}

private:
  int64_t id_ = 0;
  QLabel* thumbnail_ = new QLabel(this);
  QLabel* name_ = new QLabel(this);
};

// A library of two folders and four converted decks, answering at once.
CoursewarePickerPort GalleryPort() {
  CoursewarePickerPort port;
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
        decks[i].id = i + 10;
        decks[i].state = 2;
        decks[i].file_name = names[i];
      }
      (*ppt_page)(folder, decks, mode, 0);
    }
  };
  auto none = [](int, auto) { return CoursewarePickerPort::Unregister([] {}); };
  port.register_folder_created_callback = none;
  port.register_folder_deleted_callback = none;
  port.register_folder_renamed_callback = none;
  port.register_files_moved_callback = none;
  port.register_file_renamed_callback = none;
  port.register_callback = none;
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
  port.create_folder_item = [](int width, int height, QWidget* parent) {
    auto* tile = new GalleryFolderTile(parent);
    tile->setFixedSize(width, height);
    return tile;
  };
  port.create_file_item = [](int, int width, int height, QWidget* parent) {
    auto* tile = new GalleryFileTile(parent);
    tile->setFixedSize(width, height);
    return tile;
  };
  return port;
}

// The picker on its PPT tab.
QWidget* MakePicker() {
  SetCoursewarePickerPort(GalleryPort());
  auto* form = new InClassCoursewareForm();
  form->SelectKind(kTabPPT);
  return form;
}

const bool kPicker = RegisterGalleryPage("in_class_courseware", &MakePicker);

}  // namespace
