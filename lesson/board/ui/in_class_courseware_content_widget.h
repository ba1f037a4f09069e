/*
 * Holds two lists of tiles, folders and files, for one place in a library, with a paging cursor
 * for each list. A caller enters a folder through the two LoadFirst calls; the page handlers then
 * receive folders and files, while the created, deleted, renamed and moved handlers receive single
 * changes. Tile reports and clicks come in through the public handlers, and the owner reads the
 * outcome through IsOnFileTile and GetSelectedCourseware. The tile lists, highlight sets and
 * single-tile fields share raw pointers to the same tiles, so they have to be kept in step.
 */
#pragma once

#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "lesson/board/courseware_picker_port.h"
#include "platform/nbase/weak_callback.h"

class FlowLayout;
class QLabel;
class QPushButton;
class QScrollArea;

// Library type codes of the picker's lists.
enum CoursewareLibraryType { kLibraryErrorBook = 1, kLibraryVideo = 2, kLibraryPPT = 3 };

// One tab of the in-lesson courseware picker: the folders and files of one
// library type, loaded page by page, opened and selected by clicking, and kept
// up to date with the library's notices. Every reply for a folder the list has
// left is dropped.
class InClassCoursewareContentWidget : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kFilePageSize = 12;
  static constexpr int kFolderPageSize = 8;
  static constexpr int kExpandedFolderPageSize = 12;
  static constexpr int kFormType = 0;
  static constexpr int kFolderTileSide = 80;
  static constexpr int kFileTileSide = 90;
  static constexpr int kThumbnailSide = 42;

  // The type is a CoursewareLibraryType value, not a tab number of the form: PPT is 3 here but 1
  // as a PickerTab.
  InClassCoursewareContentWidget(int type, int width, int height, QWidget* parent);
  InClassCoursewareContentWidget(int type, QWidget* parent);
  ~InClassCoursewareContentWidget() override;

  // The form forwards the flag to its loading page, true to show and false to hide. It installs
  // the callback while building, before any load is requested.
  void SetLoadingCallback(std::function<void(bool)> callback);
  // Folders and files load separately, so showing a folder takes this call and LoadFirstFilePage
  // with the same id, as the form does with 0 on a tab switch.
  void LoadFirstFolderPage(int folder_id);
  void LoadFirstFilePage(int folder_id);
  bool IsOnFileTile() const;
  // False, and out untouched, without a selected file.
  bool GetSelectedCourseware(BaseCoursewareInfo& out) const;

  int CurrentFolderId() const;
  int FolderCursor() const { return folder_cursor_; }
  int FileCursor() const { return file_cursor_; }
  int FolderPageSize() const { return folder_page_size_; }
  // This is a reference to the live list, not a copy: adding or removing a tile can invalidate
  // iterators a caller still holds.
  const std::vector<std::pair<int64_t, CoursewareFolderTile*>>& FolderTiles() const {
    return folder_tiles_;
  }
  const std::vector<std::pair<int64_t, CoursewareFileTile*>>& FileTiles() const {
    return file_tiles_;
  }
  QLabel* EmptyText() const { return lb_empty_text_; }
  QLabel* DirectoryTip() const { return lb_directory_tip_; }
  QLabel* DirectoryName() const { return lb_directory_name_; }
  QPushButton* ReturnButton() const { return btn_return_; }

  // The pointer reports and clicks that tiles and the mouse bring.
  void OnFolderTileReport(CoursewareFolderTile* tile);
  void OnFileTileReport(CoursewareFileTile* tile);
  void OpenFolder(int folder_id);
  void GoBack();

public slots:
  void SlotLayoutFolderExtend();
  void SlotLoadFolderNextPage(int value);
  void SlotLoadFileNextPage(int value);
  void SlotReturn();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void BuildForm(int width, int height);
  void Register();

  bool AcceptReply(int folder_id, int mode, int form_type, bool files);
  void OnFolderCreated(int parent_id, const DirInfo& info);
  void OnFolderDeleted(int folder_id);
  void OnFolderRenamed(int folder_id, const std::u16string& name);
  void OnFolderPage(int folder_id, const DirInfoVec& folders, int mode, int form_type);
  void OnFilesMoved(int64_t origin, int64_t target, const std::vector<int64_t>& ids);
  void OnFileRenamed(int file_id, const std::u16string& name);
  void OnFileDeleted(int64_t file_id);
  void OnErrorBookPage(int folder_id, const ErrorSubjectItemVector& items, int mode, int form_type);
  void OnVideoPage(int folder_id, const VideoItemInfoVec& items, int mode, int form_type);
  void OnPPTPage(int folder_id, const H5DocItemInfoVec& items, int mode, int form_type);
  // The page type fixes the setter's signature: store has to take a const reference to
  // Items::value_type, so pairing a page with another item's setter does not compile.
  template <typename Items>
  void OnPlainFilePage(int folder_id, const Items& items, int mode, int form_type,
                       void (CoursewareFileTile::*store)(const typename Items::value_type&));
  template <typename Item>
  void ShowFileTile(const Item& item, void (CoursewareFileTile::*store)(const Item&));
  void MovePPTCursor(const H5DocItemInfoVec& items, int shown, int added);

  void RequestFolderPage(int folder_id, int after, int count);
  void LoadNextFilePage(int folder_id);
  void ShowLoading(bool show);

  void AddFolderTile(const DirInfo& info, int index);
  CoursewareFileTile* AddFileTile();
  void ClearFolderList();
  void ClearFileList();
  void ClearFolderHighlights();
  void ClearFileHighlights();
  void RemoveFolderEntry(int64_t folder_id);
  void RemoveFileEntry(int64_t file_id);
  void ForgetFolderTile(CoursewareFolderTile* tile);
  void ForgetFileTile(CoursewareFileTile* tile);
  bool IsListed(const CoursewareFolderTile* tile) const;
  bool IsListed(const CoursewareFileTile* tile) const;
  void UpdateFolderEmptyText(bool none_taken);
  void ResetFolderCursor();
  void ResetFileCursor();

  CoursewarePickerPort port_;
  int type_;
  // The braces make a path with one element, folder 0. Parentheses would call the size constructor
  // and leave the path empty.
  std::deque<int> path_{0};
  // AddFolderTile takes an index, so the position in this vector matters; finding a tile by its id
  // means scanning the pairs.
  std::vector<std::pair<int64_t, CoursewareFolderTile*>> folder_tiles_;
  std::vector<std::pair<int64_t, CoursewareFileTile*>> file_tiles_;
  // Entries are plain pointers, so a tile that is destroyed has to leave this set as well as the
  // tile list and the under-pointer field, or a dangling pointer stays behind.
  std::set<CoursewareFolderTile*> highlighted_folders_;
  std::set<CoursewareFileTile*> highlighted_files_;
  // Both cursors start at -1, before any page has arrived.
  int folder_cursor_ = -1;
  int file_cursor_ = -1;
  // A variable rather than a constant because the folder area has two page sizes, 8 normally and
  // 12 when expanded.
  int folder_page_size_ = kFolderPageSize;
  bool folder_load_pending_ = true;
  bool file_load_pending_ = true;
  CoursewareFolderTile* folder_under_pointer_ = nullptr;
  CoursewareFileTile* file_under_pointer_ = nullptr;
  // Kept apart from file_under_pointer_, so the selected file and the file under the pointer can
  // be different tiles.
  CoursewareFileTile* selected_file_ = nullptr;
  std::function<void(bool)> loading_callback_;
  int continuation_count_ = 0;
  std::vector<CoursewarePickerPort::Unregister> unregister_list_;

  QLabel* lb_directory_tip_ = nullptr;
  QLabel* lb_directory_name_ = nullptr;
  QPushButton* btn_return_ = nullptr;
  QWidget* wid_scroll_folders_bg_ = nullptr;
  QScrollArea* folder_scroll_ = nullptr;
  FlowLayout* folder_layout_ = nullptr;
  QLabel* lb_empty_text_ = nullptr;
  QPushButton* btn_layout_folder_extend_ = nullptr;
  QScrollArea* file_scroll_ = nullptr;
  FlowLayout* file_layout_ = nullptr;
};
