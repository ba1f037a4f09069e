/*
 * Shows one folder of a courseware library as tiles, subfolders above and files below, and handles
 * paging, opening, going back and selecting. Requests leave through port_ and the answers arrive
 * in the callbacks set up by Register, where AcceptReply drops those meant for another folder. The
 * last entry of path_ is the current folder, and each list keeps a cursor, the id after which the
 * next page is requested. Tiles report when they are under the pointer; a mouse press acts on the
 * last report, not on the click position.
 */
#include "lesson/board/ui/in_class_courseware_content_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/style_refresh.h"

namespace {

// The extend button's object name also holds the panel's state: SlotLayoutFolderExtend compares it
// with these names to decide which way to switch.
constexpr char kCollapsedName[] = "courseware_extend_folder_layout";
constexpr char kExpandedName[] = "courseware_extract_folder_layout";
// Continuations of one PPT request; also bounds a library that answers inside the request.
constexpr int kMaxContinuations = 12;

QScrollArea* MakeScrollArea(QWidget* content, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->verticalScrollBar()->setObjectName("scroll_courseware_management");
  area->setWidget(content);
  return area;
}

// Compares addresses and never looks into the tile, so it can be asked about one that has already
// been taken off the list.
template <typename Tiles, typename Tile>
bool Contains(const Tiles& tiles, const Tile* tile) {
  return std::any_of(tiles.begin(), tiles.end(),
                     [tile](const auto& entry) { return entry.second == tile; });
}

// Returns an iterator into the caller's own container, which the remove methods use to erase the
// entry. With a repeated id the first entry wins.
template <typename Tiles>
auto FindEntry(Tiles& tiles, int64_t id) {
  return std::find_if(tiles.begin(), tiles.end(),
                      [id](const auto& entry) { return entry.first == id; });
}

}  // namespace

InClassCoursewareContentWidget::InClassCoursewareContentWidget(int type, int width, int height,
                                                               QWidget* parent)
    : QWidget(parent), port_(GetCoursewarePickerPort()), type_(type) {
  // The form comes first because the callbacks registered next work on its labels, layouts and
  // scroll areas.
  BuildForm(width, height);
  Register();
}

InClassCoursewareContentWidget::InClassCoursewareContentWidget(int type, QWidget* parent)
    : InClassCoursewareContentWidget(type, 0, 0, parent) {}

InClassCoursewareContentWidget::~InClassCoursewareContentWidget() {
  // Each registration returned a function that undoes it; running them here ends the library's
  // hold on this widget's callbacks.
  for (const auto& unregister : unregister_list_) {
    if (unregister) {
      unregister();
    }
  }
}

void InClassCoursewareContentWidget::BuildForm(int width, int height) {
  setObjectName("UiInClassCoursewareContentWidget");
  // A zero width or height leaves the size to the surrounding layout; the shorter constructor
  // relies on this.
  if (width > 0 && height > 0) {
    setFixedSize(width, height);
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  auto* location = new QHBoxLayout();
  lb_directory_tip_ = new QLabel(GetLiteralText("current_station"), this);
  lb_directory_tip_->setObjectName("lb_text_310");
  lb_directory_tip_->setFixedHeight(20);
  lb_directory_name_ = new QLabel(GetLiteralText("all_files"), this);
  lb_directory_name_->setObjectName("lb_text_344");
  lb_directory_name_->setFixedHeight(20);
  // Folder names are shown here, and as plain text a name containing markup appears literally.
  lb_directory_name_->setTextFormat(Qt::PlainText);
  btn_return_ = new QPushButton(GetLiteralText("return"), this);
  btn_return_->setObjectName("btn_courseware_back_up");
  btn_return_->setFixedSize(70, 32);
  btn_return_->setCursor(Qt::PointingHandCursor);
  btn_return_->hide();
  location->addWidget(lb_directory_tip_);
  location->addWidget(lb_directory_name_);
  location->addStretch();
  location->addWidget(btn_return_);
  column->addLayout(location);

  wid_scroll_folders_bg_ = new QWidget(this);
  wid_scroll_folders_bg_->setObjectName("wid_26");
  wid_scroll_folders_bg_->setFixedSize(395, 100);
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), wid_scroll_folders_bg_);
  auto* folder_bg_layout = new QVBoxLayout(wid_scroll_folders_bg_);
  folder_bg_layout->setContentsMargins(0, 0, 0, 0);
  // Has no parent yet; QScrollArea takes ownership in setWidget.
  auto* folder_content = new QWidget();
  folder_content->setObjectName("wid_26");
  folder_layout_ = new FlowLayout(folder_content, 0, 8);
  folder_scroll_ = MakeScrollArea(folder_content, wid_scroll_folders_bg_);
  folder_scroll_->setObjectName("wid_26");
  folder_bg_layout->addWidget(folder_scroll_);
  lb_empty_text_ = new QLabel(GetLiteralText("folder_empty"), folder_content);
  lb_empty_text_->setObjectName("lb_text_349");
  lb_empty_text_->setFixedSize(70, 20);
  lb_empty_text_->setAlignment(Qt::AlignCenter);
  // The label is not in the flow layout, so it is placed by hand and SlotLayoutFolderExtend must
  // move it whenever the panel's height changes.
  lb_empty_text_->move(155, 30);
  btn_layout_folder_extend_ = new QPushButton(GetLiteralText("open_up"), wid_scroll_folders_bg_);
  btn_layout_folder_extend_->setObjectName(kCollapsedName);
  btn_layout_folder_extend_->setFixedSize(42, 25);
  // At y 75 the 25 high button ends at the panel's lower edge of 100. The expanded panel is 200
  // high and uses y 175 for the same reason.
  btn_layout_folder_extend_->move(350, 75);
  btn_layout_folder_extend_->setCursor(Qt::PointingHandCursor);
  // Keeps the button above the scroll area, which fills the whole panel.
  btn_layout_folder_extend_->raise();
  column->addWidget(wid_scroll_folders_bg_);

  auto* file_content = new QWidget();
  file_content->setObjectName("wid_main_background");
  file_layout_ = new FlowLayout(file_content);
  file_scroll_ = MakeScrollArea(file_content, this);
  column->addWidget(file_scroll_, 1);

  connect(btn_layout_folder_extend_, &QPushButton::clicked, this,
          &InClassCoursewareContentWidget::SlotLayoutFolderExtend);
  connect(folder_scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &InClassCoursewareContentWidget::SlotLoadFolderNextPage);
  connect(file_scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &InClassCoursewareContentWidget::SlotLoadFileNextPage);
  connect(btn_return_, &QPushButton::clicked, this, &InClassCoursewareContentWidget::SlotReturn);
}

void InClassCoursewareContentWidget::Register() {
  // An unfilled port must not be called. The widget then registers nothing, and the request
  // methods make the same check.
  if (!port_.IsFilled()) {
    return;
  }
  auto& list = unregister_list_;
  list.push_back(port_.register_folder_created_callback(
      type_,
      ToWeakCallback([this](int parent, const DirInfo& info) { OnFolderCreated(parent, info); })));
  list.push_back(port_.register_folder_deleted_callback(
      type_, ToWeakCallback([this](int id) { OnFolderDeleted(id); })));
  list.push_back(port_.register_folder_renamed_callback(
      type_,
      ToWeakCallback([this](int id, const std::u16string& name) { OnFolderRenamed(id, name); })));
  list.push_back(port_.register_folder_page_callback(
      type_, ToWeakCallback([this](int folder, const DirInfoVec& folders, int mode, int form) {
        OnFolderPage(folder, folders, mode, form);
      })));
  list.push_back(port_.register_files_moved_callback(
      type_,
      ToWeakCallback([this](int64_t origin, int64_t target, const std::vector<int64_t>& ids) {
        OnFilesMoved(origin, target, ids);
      })));
  list.push_back(port_.register_file_renamed_callback(
      type_,
      ToWeakCallback([this](int id, const std::u16string& name) { OnFileRenamed(id, name); })));
  list.push_back(
      port_.register_callback(type_, ToWeakCallback([this](int64_t id) { OnFileDeleted(id); })));
  // The folder and file-change callbacks are common to all types, but pages of files arrive in a
  // different item type per library. A type not listed here registers no callback for file pages.
  switch (type_) {
    case kLibraryErrorBook:
      list.push_back(port_.register_error_book_page_callback(
          ToWeakCallback([this](int folder, const ErrorSubjectItemVector& items, int mode,
                                int form) { OnErrorBookPage(folder, items, mode, form); })));
      break;
    case kLibraryVideo:
      list.push_back(port_.register_video_page_callback(
          ToWeakCallback([this](int folder, const VideoItemInfoVec& items, int mode, int form) {
            OnVideoPage(folder, items, mode, form);
          })));
      break;
    case kLibraryPPT:
      list.push_back(port_.register_ppt_page_callback(
          ToWeakCallback([this](int folder, const H5DocItemInfoVec& items, int mode, int form) {
            OnPPTPage(folder, items, mode, form);
          })));
      break;
    default:
      break;
  }
}

void InClassCoursewareContentWidget::SetLoadingCallback(std::function<void(bool)> callback) {
  loading_callback_ = std::move(callback);
}

void InClassCoursewareContentWidget::ShowLoading(bool show) {
  if (loading_callback_) {
    loading_callback_(show);
  }
}

int InClassCoursewareContentWidget::CurrentFolderId() const {
  // An empty path is the top level, whose folder id is 0.
  return path_.empty() ? 0 : path_.back();
}

void InClassCoursewareContentWidget::LoadFirstFolderPage(int folder_id) {
  // The pending flag makes this a one-time load. It is cleared only when the request goes out, so
  // a call made while the port is unfilled leaves the load still to be done.
  if (!folder_load_pending_ || !port_.IsFilled()) {
    return;
  }
  folder_load_pending_ = false;
  // The 1 is the mode and -1 means no cursor. A reply carrying mode 1 makes AcceptReply empty the
  // list first, whereas the next-page requests send 0 and have their tiles appended.
  port_.get_folders(type_, kFormType, folder_id, 1, -1, folder_page_size_);
}

void InClassCoursewareContentWidget::LoadFirstFilePage(int folder_id) {
  if (!file_load_pending_ || !port_.IsFilled()) {
    return;
  }
  file_load_pending_ = false;
  ShowLoading(true);
  port_.get_files(type_, kFormType, folder_id, 1, -1, kFilePageSize);
}

void InClassCoursewareContentWidget::RequestFolderPage(int folder_id, int after, int count) {
  if (port_.IsFilled()) {
    port_.get_folders(type_, kFormType, folder_id, 0, after, count);
  }
}

void InClassCoursewareContentWidget::LoadNextFilePage(int folder_id) {
  if (!port_.IsFilled()) {
    return;
  }
  // The page handlers switch this off again once they accept a reply.
  ShowLoading(true);
  // After ClearFileList the cursor is -1, so this same call also fetches the first page of a newly
  // opened folder.
  port_.get_files(type_, kFormType, folder_id, 0, file_cursor_, kFilePageSize);
}

bool InClassCoursewareContentWidget::IsOnFileTile() const {
  // A folder report still standing means the pointer is not counted as being on a file.
  return file_under_pointer_ != nullptr && folder_under_pointer_ == nullptr;
}

bool InClassCoursewareContentWidget::GetSelectedCourseware(BaseCoursewareInfo& out) const {
  // Without a selection the output is left untouched, so callers must check the result before
  // reading it.
  if (!selected_file_) {
    return false;
  }
  selected_file_->GetCoursewareInfo(out);
  return true;
}

bool InClassCoursewareContentWidget::AcceptReply(int folder_id, int mode, int form_type,
                                                 bool files) {
  // The user may have left the folder while the request was under way; its late reply must not mix
  // into the current list.
  if (folder_id != CurrentFolderId()) {
    return false;
  }
  // Accepting such a reply has a side effect: the list is emptied, even if the new page holds
  // nothing. The form type is not checked in this case, so call this once per reply and before
  // adding tiles.
  if (mode == 1) {
    files ? ClearFileList() : ClearFolderList();
    return true;
  }
  return form_type == kFormType;
}

void InClassCoursewareContentWidget::OnFolderPage(int folder_id, const DirInfoVec& folders,
                                                  int mode, int form_type) {
  if (!AcceptReply(folder_id, mode, form_type, false)) {
    return;
  }
  ClearFolderHighlights();
  // Entries beyond one page are not shown. Since the cursor ends on the last tile added, the next
  // request continues from there.
  const size_t taken = std::min(folders.size(), static_cast<size_t>(folder_page_size_));
  // Judged before the tiles are added: the text appears only if this page is empty and no earlier
  // page left tiles behind.
  UpdateFolderEmptyText(taken == 0);
  for (size_t i = 0; i < taken; ++i) {
    AddFolderTile(folders[i], -1);
  }
  ResetFolderCursor();
}

// Shared by the libraries whose items are all shown. The member pointer picks the tile's setter
// for the item type, so the paging logic exists once for error books and videos.
template <typename Items>
void InClassCoursewareContentWidget::OnPlainFilePage(
    int folder_id, const Items& items, int mode, int form_type,
    void (CoursewareFileTile::*store)(const typename Items::value_type&)) {
  if (!AcceptReply(folder_id, mode, form_type, true)) {
    return;
  }
  ClearFileHighlights();
  ShowLoading(false);
  const size_t taken = std::min(items.size(), static_cast<size_t>(kFilePageSize));
  for (size_t i = 0; i < taken; ++i) {
    ShowFileTile(items[i], store);
  }
  ResetFileCursor();
}

void InClassCoursewareContentWidget::OnErrorBookPage(int folder_id,
                                                     const ErrorSubjectItemVector& items, int mode,
                                                     int form_type) {
  OnPlainFilePage(folder_id, items, mode, form_type, &CoursewareFileTile::SetErrorBookInfo);
}

void InClassCoursewareContentWidget::OnVideoPage(int folder_id, const VideoItemInfoVec& items,
                                                 int mode, int form_type) {
  OnPlainFilePage(folder_id, items, mode, form_type, &CoursewareFileTile::SetVideoInfo);
}

void InClassCoursewareContentWidget::OnPPTPage(int folder_id, const H5DocItemInfoVec& items,
                                               int mode, int form_type) {
  if (!AcceptReply(folder_id, mode, form_type, true)) {
    return;
  }
  ClearFileHighlights();
  ShowLoading(false);
  int shown = 0;
  int added = 0;
  for (const H5DocItemInfo& item : items) {
    // Decks in these states get no tile, which is why a PPT page can come out shorter than the
    // reply and needs the cursor handling below.
    if (item.state == 0 || item.state == 1 || item.state == 3) {
      continue;
    }
    ++shown;
    if (added < kFilePageSize) {
      ShowFileTile(item, &CoursewareFileTile::SetPPTInfo);
      ++added;
    }
  }
  // MovePPTCursor looks for this id among the items, so the cursor must first point at the last
  // tile.
  if (!file_tiles_.empty()) {
    file_cursor_ = static_cast<int>(file_tiles_.back().first);
  }
  // A full page was shown, and the cursor on its last tile is already the right place to continue.
  if (shown >= kFilePageSize) {
    return;
  }
  // Must come before LoadNextFilePage, which sends the cursor; otherwise the next request would
  // start at the old position.
  MovePPTCursor(items, shown, added);
  const int n = static_cast<int>(items.size());
  // Only a reply longer than one page is taken as a sign that more decks follow.
  if (n <= kFilePageSize) {
    return;
  }
  // If each reply shows 5 decks and that is less than a page, the count goes 0, 5, 10, 15: three
  // more requests are sent, and the fourth reply finds 15, resets the count and stops. If no reply
  // shows a deck, twelve more are sent.
  if (continuation_count_ < kMaxContinuations) {
    // A page of nothing but unconverted decks still counts, so a library that
    // keeps answering such pages cannot keep the list asking.
    continuation_count_ += std::max(shown, 1);
    LoadNextFilePage(folder_id);
  } else {
    continuation_count_ = 0;
  }
}

// Moves the cursor past decks that got no tile, so the next request does not start in front of
// them. An empty reply, or a cursor id not found in the reply, leaves it where it was.
void InClassCoursewareContentWidget::MovePPTCursor(const H5DocItemInfoVec& items, int shown,
                                                   int added) {
  if (items.empty()) {
    return;
  }
  const int n = static_cast<int>(items.size());
  // With no tile to start from, the cursor goes to the last entry of the first page's worth, or to
  // the last entry of a shorter reply.
  if (shown == 0) {
    file_cursor_ = items[n >= kFilePageSize ? kFilePageSize - 1 : n - 1].id;
    return;
  }
  const auto found = std::find_if(items.begin(), items.end(), [this](const H5DocItemInfo& item) {
    return item.id == file_cursor_;
  });
  if (found == items.end()) {
    return;
  }
  // Here every showable deck has its tile, so the entries after the last one are all hidden and
  // can be skipped. If a page held 10 and a reply 11, with 4 shown and the last at index 3, the
  // target is 3 + 6 = 9; with the last at index 6 it is 12, capped at 10.
  const int target = static_cast<int>(found - items.begin()) + (kFilePageSize - added);
  file_cursor_ = items[std::min(target, n - 1)].id;
}

void InClassCoursewareContentWidget::AddFolderTile(const DirInfo& info, int index) {
  CoursewareFolderTile* tile = port_.create_folder_item(kFolderTileSide, kFolderTileSide, nullptr);
  // Index 0 on an empty list also takes this branch. Layout and list must be changed at the same
  // position, because the list's last entry supplies the paging cursor.
  if (index < 0 || index >= static_cast<int>(folder_tiles_.size())) {
    folder_layout_->InsertWidget(-1, tile);
    folder_tiles_.emplace_back(info.id, tile);
  } else {
    folder_layout_->InsertWidget(index, tile);
    folder_tiles_.insert(folder_tiles_.begin() + index, {info.id, tile});
  }
  tile->SetDirInfo(info);
  tile->UpdateName();
  tile->SetItemCallback(
      ToWeakCallback([this](CoursewareFolderTile* reported) { OnFolderTileReport(reported); }));
  tile->show();
}

template <typename Item>
void InClassCoursewareContentWidget::ShowFileTile(const Item& item,
                                                  void (CoursewareFileTile::*store)(const Item&)) {
  CoursewareFileTile* tile = AddFileTile();
  (tile->*store)(item);
  // The item has to be stored before this, since the tile shows its stored data and GetItemId
  // below is read back from it.
  tile->ShowItem();
  // Until this entry exists, IsListed is false and any report from the new tile is ignored.
  file_tiles_.emplace_back(tile->GetItemId(), tile);
}

CoursewareFileTile* InClassCoursewareContentWidget::AddFileTile() {
  CoursewareFileTile* tile = port_.create_file_item(type_, kFileTileSide, kFileTileSide, nullptr);
  tile->SetThumbnailSize(kThumbnailSide, kThumbnailSide);
  tile->SetItemCallback(
      ToWeakCallback([this](CoursewareFileTile* reported) { OnFileTileReport(reported); }));
  file_layout_->InsertWidget(-1, tile);
  tile->show();
  return tile;
}

// A null report passes the check and clears the record, meaning that no folder tile is under the
// pointer.
void InClassCoursewareContentWidget::OnFolderTileReport(CoursewareFolderTile* tile) {
  // A removed tile may still report before it is gone; it is no longer ours.
  if (tile && !IsListed(tile)) {
    return;
  }
  folder_under_pointer_ = tile;
}

void InClassCoursewareContentWidget::OnFileTileReport(CoursewareFileTile* tile) {
  if (tile && !IsListed(tile)) {
    return;
  }
  file_under_pointer_ = tile;
  // In the video library a file report leaves the folder record alone. Elsewhere an accepted file
  // report, null included, drops it.
  if (type_ != kLibraryVideo) {
    folder_under_pointer_ = nullptr;
  }
}

bool InClassCoursewareContentWidget::IsListed(const CoursewareFolderTile* tile) const {
  return Contains(folder_tiles_, tile);
}

bool InClassCoursewareContentWidget::IsListed(const CoursewareFileTile* tile) const {
  return Contains(file_tiles_, tile);
}

// Removes every reference this widget holds to the tile. Callers take the tile off the list first,
// so IsListed already rejects it while it is being hidden.
void InClassCoursewareContentWidget::ForgetFolderTile(CoursewareFolderTile* tile) {
  highlighted_folders_.erase(tile);
  if (folder_under_pointer_ == tile) {
    folder_under_pointer_ = nullptr;
  }
  tile->SetItemCallback(nullptr);
  tile->hide();
  // Opening a folder gets here from a mouse press that may have come through this very tile, so it
  // must outlive the current event; deleteLater waits for the event loop.
  tile->deleteLater();
}

void InClassCoursewareContentWidget::ForgetFileTile(CoursewareFileTile* tile) {
  highlighted_files_.erase(tile);
  if (file_under_pointer_ == tile) {
    file_under_pointer_ = nullptr;
  }
  // A removed file cannot stay selected: GetSelectedCourseware would otherwise read a deleted
  // tile.
  if (selected_file_ == tile) {
    selected_file_ = nullptr;
  }
  tile->SetItemCallback(nullptr);
  tile->hide();
  tile->deleteLater();
}

void InClassCoursewareContentWidget::ClearFolderHighlights() {
  for (CoursewareFolderTile* tile : highlighted_folders_) {
    tile->SetHighlighted(false);
  }
  highlighted_folders_.clear();
}

void InClassCoursewareContentWidget::ClearFileHighlights() {
  for (CoursewareFileTile* tile : highlighted_files_) {
    tile->SetHighlighted(false);
  }
  highlighted_files_.clear();
}

void InClassCoursewareContentWidget::ClearFolderList() {
  ClearFolderHighlights();
  // The member list is emptied before any tile is touched, so a report made while a tile is hidden
  // finds it unlisted. The explicit clear is needed because a moved-from container has no
  // guaranteed content.
  auto tiles = std::move(folder_tiles_);
  folder_tiles_.clear();
  for (const auto& entry : tiles) {
    ForgetFolderTile(entry.second);
  }
  folder_cursor_ = -1;
}

void InClassCoursewareContentWidget::ClearFileList() {
  ClearFileHighlights();
  auto tiles = std::move(file_tiles_);
  file_tiles_.clear();
  for (const auto& entry : tiles) {
    ForgetFileTile(entry.second);
  }
  file_cursor_ = -1;
}

void InClassCoursewareContentWidget::RemoveFolderEntry(int64_t folder_id) {
  const auto found = FindEntry(folder_tiles_, folder_id);
  if (found != folder_tiles_.end()) {
    CoursewareFolderTile* tile = found->second;
    // Erased by iterator, so the tile pointer has to be taken out beforehand.
    folder_tiles_.erase(found);
    ForgetFolderTile(tile);
  }
  ClearFolderHighlights();
  // The removed folder may have been the last one, whose id was the cursor.
  ResetFolderCursor();
  if (folder_tiles_.empty()) {
    lb_empty_text_->show();
  }
}

void InClassCoursewareContentWidget::RemoveFileEntry(int64_t file_id) {
  const auto found = FindEntry(file_tiles_, file_id);
  if (found != file_tiles_.end()) {
    CoursewareFileTile* tile = found->second;
    file_tiles_.erase(found);
    ForgetFileTile(tile);
  }
  // Highlights and cursor are refreshed even when the id was not listed, for example when the
  // deleted file lies on a page not yet loaded.
  ClearFileHighlights();
  ResetFileCursor();
}

void InClassCoursewareContentWidget::ResetFolderCursor() {
  // The cursor is the id of the last tile, or -1 for an empty list, which requests from the
  // beginning.
  folder_cursor_ = folder_tiles_.empty() ? -1 : static_cast<int>(folder_tiles_.back().first);
}

void InClassCoursewareContentWidget::ResetFileCursor() {
  file_cursor_ = file_tiles_.empty() ? -1 : static_cast<int>(file_tiles_.back().first);
}

void InClassCoursewareContentWidget::UpdateFolderEmptyText(bool none_taken) {
  lb_empty_text_->setVisible(none_taken && folder_tiles_.empty());
}

void InClassCoursewareContentWidget::OnFolderCreated(int parent_id, const DirInfo& info) {
  if (parent_id != CurrentFolderId()) {
    return;
  }
  // Only a first folder sets the cursor. Otherwise the new tile goes to the front, the last tile
  // stays last and paging continues from it.
  if (folder_tiles_.empty()) {
    folder_cursor_ = static_cast<int>(info.id);
  }
  lb_empty_text_->hide();
  AddFolderTile(info, 0);
  // Scrolls to the top, where the new tile was put.
  folder_scroll_->verticalScrollBar()->setValue(0);
}

void InClassCoursewareContentWidget::OnFolderDeleted(int folder_id) {
  RemoveFolderEntry(folder_id);
}

void InClassCoursewareContentWidget::OnFolderRenamed(int folder_id, const std::u16string& name) {
  const auto found = FindEntry(folder_tiles_, folder_id);
  if (found != folder_tiles_.end()) {
    found->second->SetFolderName(name);
  }
}

void InClassCoursewareContentWidget::OnFileDeleted(int64_t file_id) { RemoveFileEntry(file_id); }

void InClassCoursewareContentWidget::OnFileRenamed(int file_id, const std::u16string& name) {
  // A file on a page not yet loaded has no tile, and its new name needs no handling here.
  const auto found = FindEntry(file_tiles_, file_id);
  if (found != file_tiles_.end()) {
    found->second->SetFileName(name);
  }
}

// Only departures are handled: files moved out of the current folder lose their tiles. The target
// is ignored, so files moved into the current folder do not appear through this callback.
void InClassCoursewareContentWidget::OnFilesMoved(int64_t origin, int64_t,
                                                  const std::vector<int64_t>& ids) {
  if (origin != CurrentFolderId()) {
    return;
  }
  for (int64_t id : ids) {
    RemoveFileEntry(id);
  }
}

void InClassCoursewareContentWidget::mousePressEvent(QMouseEvent* event) {
  const bool on_tile = folder_under_pointer_ || file_under_pointer_;
  if (event->button() == Qt::LeftButton && on_tile) {
    // Null when only a folder is under the pointer, so opening a folder also drops the selection.
    selected_file_ = file_under_pointer_;
    ClearFolderHighlights();
    ClearFileHighlights();
    if (folder_under_pointer_ && !file_under_pointer_) {
      // The id is passed by value because OpenFolder discards the tile it came from.
      OpenFolder(static_cast<int>(folder_under_pointer_->GetDirInfo().id));
    } else if (file_under_pointer_ && !folder_under_pointer_) {
      file_under_pointer_->SetHighlighted(true);
      highlighted_files_.insert(file_under_pointer_);
    }
  } else {
    // A press beside the tiles, or with another button, resets everything. A tile must then report
    // itself again before a left press can act on it.
    folder_under_pointer_ = nullptr;
    file_under_pointer_ = nullptr;
    selected_file_ = nullptr;
    ClearFolderHighlights();
    ClearFileHighlights();
  }
  QWidget::mousePressEvent(event);
}

void InClassCoursewareContentWidget::keyPressEvent(QKeyEvent* event) {
  // Same effect as the return button. The event still goes to the base class afterwards.
  if (event->key() == Qt::Key_Backspace) {
    GoBack();
  }
  QWidget::keyPressEvent(event);
}

void InClassCoursewareContentWidget::OpenFolder(int folder_id) {
  const auto found = FindEntry(folder_tiles_, folder_id);
  if (found != folder_tiles_.end()) {
    // The old name moves into the path text: from "all files", opening Maths and then Algebra
    // leaves "all files/Maths/" after the tip's original text, with Algebra as the name. The tile
    // is read here because ClearFolderList below removes it.
    lb_directory_tip_->setText(lb_directory_tip_->text() + lb_directory_name_->text() + "/");
    lb_directory_name_->setText(QString::fromStdU16String(found->second->GetDirInfo().folder_name));
  }
  // Clearing also sets both cursors to -1, which LoadNextFilePage depends on to start the new
  // folder at its first file.
  ClearFileList();
  ClearFolderList();
  // Pushed before the requests, so a reply given inside the request already matches
  // CurrentFolderId in AcceptReply.
  path_.push_back(folder_id);
  btn_return_->show();
  RequestFolderPage(folder_id, -1, folder_page_size_);
  LoadNextFilePage(folder_id);
}

void InClassCoursewareContentWidget::GoBack() {
  // Nothing lies above the top level, whether it is an empty path or an entry of 0.
  if (path_.empty() || path_.back() == 0) {
    return;
  }
  lb_directory_tip_->setText(GetLiteralText("current_station"));
  lb_directory_name_->setText(GetLiteralText("all_files"));
  // Must precede CurrentFolderId: with folders 3 and 8 on the path, 8 is removed and 3 is loaded
  // again.
  path_.pop_back();
  btn_return_->hide();
  ClearFileList();
  ClearFolderList();
  const int folder_id = CurrentFolderId();
  RequestFolderPage(folder_id, -1, folder_page_size_);
  LoadNextFilePage(folder_id);
}

void InClassCoursewareContentWidget::SlotReturn() { GoBack(); }

void InClassCoursewareContentWidget::SlotLoadFolderNextPage(int value) {
  // Reaching the end of the scroll range requests the folders after the last tile; other scroll
  // positions request nothing.
  if (value == folder_scroll_->verticalScrollBar()->maximum()) {
    RequestFolderPage(CurrentFolderId(), folder_cursor_, folder_page_size_);
  }
}

void InClassCoursewareContentWidget::SlotLoadFileNextPage(int value) {
  if (value == file_scroll_->verticalScrollBar()->maximum()) {
    LoadNextFilePage(CurrentFolderId());
  }
}

void InClassCoursewareContentWidget::SlotLayoutFolderExtend() {
  if (btn_layout_folder_extend_->objectName() == kCollapsedName) {
    btn_layout_folder_extend_->setText(GetLiteralText("pack_up"));
    wid_scroll_folders_bg_->setFixedSize(395, 200);
    SetObjectNameAndRefresh(btn_layout_folder_extend_, kExpandedName);
    // Exactly one collapsed page of tiles suggests that more folders exist, and the taller panel
    // has room for them. Fewer tiles mean the list ended, and more mean that further pages were
    // already fetched.
    if (folder_tiles_.size() == static_cast<size_t>(kFolderPageSize)) {
      RequestFolderPage(CurrentFolderId(), folder_cursor_, kFolderPageSize);
    }
    folder_page_size_ = kExpandedFolderPageSize;
    btn_layout_folder_extend_->move(350, 175);
    lb_empty_text_->move(155, 70);
  } else {
    wid_scroll_folders_bg_->setFixedSize(395, 100);
    btn_layout_folder_extend_->setText(GetLiteralText("open_up"));
    SetObjectNameAndRefresh(btn_layout_folder_extend_, kCollapsedName);
    // Only affects later requests and how many entries of a reply are taken; tiles already loaded
    // stay in the list.
    folder_page_size_ = kFolderPageSize;
    btn_layout_folder_extend_->move(350, 75);
    lb_empty_text_->move(155, 30);
  }
}
