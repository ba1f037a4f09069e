/*
 * Shows one kind of courseware (1 error books, 2 videos, 3 PPTs) as a strip of folder tiles above
 * a grid of file tiles, for the folder at the end of folder_path_. Loading, scrolling and opening
 * a folder send requests to CourseWareInfoManager, and the answers return through the callbacks
 * set in Subscribe, where list answers for another folder are dropped. Tiles report hovering, and
 * mouse presses act on the hovered and anchor pointers to select, open or show the menu. Code that
 * drops a tile must also clear those pointers and the selection, because the press handlers
 * dereference them.
 */
#include "courseware/ui/my_courseware_content_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "courseware/courseware_info_manager.h"
#include "courseware/ui/base_file_item.h"
#include "courseware/ui/courseware_file_menu.h"
#include "courseware/ui/file_item_factory.h"
#include "courseware/ui/folder_item.h"
#include "courseware/ui/ppt_file_item.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/navigation/stack_widget_manager.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/delay_timer.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr int kContentTileSize = 115;

// Gives the text of the empty page for a courseware kind. A kind outside 1 to 3 yields an empty
// string, so the page then has a picture but no words.
std::u16string ContentEmptyText(int kind) {
  switch (kind) {
    case 1:
      return GetLiteralTextW("got_wrong_courseware_generate_wrong");
    case 2:
      return GetLiteralTextW("video_courseware_click_local_upload");
    case 3:
      return GetLiteralTextW("any_courseware_click_local_upload");
    default:
      return std::u16string();
  }
}

// Keeps the low 32 bits of a 64-bit id, because folder ids, paging ids and some callbacks are
// plain ints. For example 4294967303, which is 2^32 + 7, becomes 7. Two ids that differ only in
// their high half compare equal after this.
int ContentLow32(int64_t id) { return static_cast<int>(static_cast<uint32_t>(id)); }

}  // namespace

// The order of the steps matters. BuildForm creates the widgets that SetUpLooks styles and the
// file area that is the parent of the empty page, ConnectSignals needs that page, and Subscribe
// comes last so that a notification finds the widgets it touches.
MyCoursewareContentWidget::MyCoursewareContentWidget(int kind, QWidget* parent)
    : QWidget(parent), kind_(kind) {
  // Folder id 0 is the root. The path starts as [0], and opening folder 7 makes it [0, 7], so the
  // last element is the folder on show.
  folder_path_.push_back(0);
  SetBusyTimer(std::make_unique<QtDelayTimer>());
  upload_folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  BuildForm();
  SetUpLooks();
  // Backspace leads back to the root once the page was clicked.
  setFocusPolicy(Qt::ClickFocus);
  menu_ = new CoursewareFileMenu(104, 0, this);
  menu_->SetMenuCallback(ToWeakCallback([this](int action) { OnMenuAction(action); }));
  menu_->hide();
  // The page is a child of the scrolled file area and is placed by hand, outside the flow layout,
  // so it takes no slot among the tiles and does not shift the indexes that SelectFileRange uses.
  empty_page_ = new CommonBlankPage(u"", u"", wid_file_content_);
  empty_page_->SetText(ContentEmptyText(kind_));
  empty_page_->SetButtonVisible(false);
  // The height equals the minimum height of wid_file_content_, so the page fits even when there
  // are no tiles to stretch the area.
  empty_page_->setFixedSize(485, 350);
  empty_page_->SetImageObjectName("lb_courseware_file_empty");
  empty_page_->SetImageSize(200, 185);
  empty_page_->SetTextObjectName("lb_text_310");
  empty_page_->move(160, 0);
  empty_page_->hide();
  BuildMessageStrip();
  ConnectSignals();
  Subscribe();
}

MyCoursewareContentWidget::~MyCoursewareContentWidget() {
  polling_flag_.Cancel();
  // The manager is reached as a singleton and its handlers capture this widget, so each remover
  // collected in Subscribe has to run before the widget is gone.
  for (const ObserverRemover& unsubscribe : unsubscribes_) {
    unsubscribe();
  }
}

void MyCoursewareContentWidget::BuildForm() {
  setObjectName("MyCoursewareContentWidget");
  auto* layout_main = new QVBoxLayout(this);
  layout_main->setSpacing(9);
  layout_main->setContentsMargins(0, 0, 0, 0);

  auto* path_row = new QHBoxLayout;
  path_row->setSpacing(0);
  // Qt takes a negative margin as not set, so the sides given as -1 keep the layout's default.
  path_row->setContentsMargins(4, -1, 6, -1);
  lb_directory_tip_ = new QLabel(this);
  lb_directory_tip_->setFixedHeight(20);
  lb_directory_name_ = new QLabel(this);
  lb_directory_name_->setFixedHeight(20);
  lb_directory_name_->setTextFormat(Qt::PlainText);
  btn_add_folder_ = new QPushButton(this);
  btn_add_folder_->setFixedSize(90, 20);
  path_row->addWidget(lb_directory_tip_);
  path_row->addWidget(lb_directory_name_);
  path_row->addStretch(1);
  path_row->addWidget(btn_add_folder_);
  layout_main->addLayout(path_row);

  auto* folder_row = new QHBoxLayout;
  folder_row->setSpacing(0);
  folder_row->setContentsMargins(5, 0, 5, -1);
  wid_scroll_folders_bg_ = new QWidget(this);
  wid_scroll_folders_bg_->setFixedHeight(110);
  auto* folders_bg_layout = new QVBoxLayout(wid_scroll_folders_bg_);
  folders_bg_layout->setContentsMargins(5, 15, 1, 15);
  scroll_area_folder_ = new QScrollArea(wid_scroll_folders_bg_);
  scroll_area_folder_->setWidgetResizable(true);
  scroll_area_folder_->setFrameShape(QFrame::NoFrame);
  wid_folder_content_ = new QWidget;
  auto* folder_content_layout = new QVBoxLayout(wid_folder_content_);
  folder_content_layout->setSpacing(0);
  folder_content_layout->setContentsMargins(0, 0, 0, 0);
  folder_layout_ = new FlowLayout(0, 30, -1);
  folder_layout_->setContentsMargins(10, 0, 0, 0);
  // The row wrapper works on the same layout that is placed in the strip, so tiles should be added
  // and removed through folder_tiles_ to keep its list and the layout in step.
  folder_tiles_ = FolderTileRow(folder_layout_);
  folder_content_layout->addLayout(folder_layout_);
  // The stretch takes the spare height, which keeps a short list of folders at the top of the
  // strip.
  folder_content_layout->addStretch(1);
  scroll_area_folder_->setWidget(wid_folder_content_);
  lb_empty_text_ = new QLabel(wid_folder_content_);
  lb_empty_text_->setFixedSize(70, 20);
  lb_empty_text_->setAlignment(Qt::AlignHCenter);
  lb_empty_text_->move(365, 35);
  lb_empty_text_->hide();
  folders_bg_layout->addWidget(scroll_area_folder_);
  btn_layout_folder_extend_ = new QPushButton(wid_scroll_folders_bg_);
  btn_layout_folder_extend_->setFixedSize(42, 25);
  // The button is placed by hand over the strip's lower right corner. At y 80 with a height of 25
  // it ends at 105 of 110 pixels. SlotLayoutFolderExtend moves it to y 210 when the strip grows to
  // 240, so the gap of 5 stays the same.
  btn_layout_folder_extend_->move(743, 80);
  btn_layout_folder_extend_->raise();
  folder_row->addWidget(wid_scroll_folders_bg_);
  layout_main->addLayout(folder_row);

  auto* upload_row = new QHBoxLayout;
  upload_row->setSpacing(0);
  upload_row->setContentsMargins(-1, -1, 6, -1);
  upload_row->addStretch(1);
  btn_add_file_ = new QPushButton(this);
  btn_add_file_->setFixedSize(75, 20);
  upload_row->addWidget(btn_add_file_);
  layout_main->addLayout(upload_row);

  auto* file_row = new QHBoxLayout;
  file_row->setSpacing(0);
  file_row->setContentsMargins(0, 0, 1, 0);
  wid_scroll_files_bg_ = new QWidget(this);
  auto* files_bg_layout = new QVBoxLayout(wid_scroll_files_bg_);
  files_bg_layout->setSpacing(0);
  files_bg_layout->setContentsMargins(0, 0, 0, 0);
  scroll_area_file_ = new QScrollArea(wid_scroll_files_bg_);
  scroll_area_file_->setWidgetResizable(true);
  scroll_area_file_->setFrameShape(QFrame::NoFrame);
  scroll_area_file_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  wid_file_content_ = new QWidget;
  wid_file_content_->setMinimumHeight(350);
  file_layout_ = new FlowLayout(wid_file_content_, 0, 12, 20);
  file_layout_->setContentsMargins(15, 20, 0, 0);
  scroll_area_file_->setWidget(wid_file_content_);
  files_bg_layout->addWidget(scroll_area_file_);
  file_row->addWidget(wid_scroll_files_bg_);
  // Stretch factor 1 gives the file area the height left over by the other rows, whose stretch is
  // 0.
  layout_main->addLayout(file_row, 1);
  // Kind 1 offers no upload. ShowRootButtons repeats this rule when it brings the buttons back, so
  // both places must change together.
  if (kind_ == 1) {
    btn_add_file_->hide();
  }
}

void MyCoursewareContentWidget::SetUpLooks() {
  // A QLabel has no clicked signal, so the press that leads back to the root is caught in
  // eventFilter.
  lb_directory_tip_->installEventFilter(this);
  lb_directory_tip_->setText(GetLiteralText("current_station"));
  lb_directory_name_->setText(GetLiteralText("all_files"));
  btn_add_folder_->setText(GetLiteralText("add_folder"));
  btn_add_file_->setText(GetLiteralText("upload_courseware"));
  lb_empty_text_->setText(GetLiteralText("empty_folder"));
  btn_layout_folder_extend_->setText(GetLiteralText("open_up"));
  SetObjectNameAndRefresh(wid_file_content_, "wid_main_background");
  SetObjectNameAndRefresh(wid_scroll_files_bg_, "wid_main_background");
  for (QScrollArea* area : {scroll_area_file_, scroll_area_folder_}) {
    area->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    SetObjectNameAndRefresh(area->verticalScrollBar(), "scroll_courseware_management");
  }
  SetObjectNameAndRefresh(wid_scroll_folders_bg_, "wid_26");
  SetObjectNameAndRefresh(wid_folder_content_, "wid_26");
  SetObjectNameAndRefresh(scroll_area_folder_, "wid_26");
  // This object name is more than a style hook: SlotLayoutFolderExtend reads it to tell whether
  // the strip is collapsed. Renaming it here alone would leave the button without effect.
  SetObjectNameAndRefresh(btn_layout_folder_extend_, "courseware_extend_folder_layout");
  SetObjectNameAndRefresh(lb_directory_tip_, "lb_text_310");
  SetObjectNameAndRefresh(lb_directory_name_, "lb_text_344");
  SetObjectNameAndRefresh(btn_add_folder_, "btn_courseware_management_add_folder");
  SetObjectNameAndRefresh(btn_add_file_, "btn_courseware_management_add_folder");
  SetObjectNameAndRefresh(lb_empty_text_, "lb_text_349");
  for (QPushButton* button : {btn_add_file_, btn_add_folder_, btn_layout_folder_extend_}) {
    button->setCursor(Qt::PointingHandCursor);
  }
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), wid_scroll_folders_bg_);
}

void MyCoursewareContentWidget::ConnectSignals() {
  connect(empty_page_, &CommonBlankPage::SignalButtonClicked, this,
          &MyCoursewareContentWidget::SlotOpenFile);
  connect(btn_add_file_, &QPushButton::clicked, this, &MyCoursewareContentWidget::SlotOpenFile);
  connect(btn_add_folder_, &QPushButton::clicked, this, &MyCoursewareContentWidget::SlotNewFolder);
  connect(btn_layout_folder_extend_, &QPushButton::clicked, this,
          &MyCoursewareContentWidget::SlotLayoutFolderExtend);
  // Paging is driven by the scroll bars: the slots ask for more once the value reaches the
  // maximum.
  connect(scroll_area_file_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &MyCoursewareContentWidget::SlotLoadFileNextPage);
  connect(scroll_area_folder_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &MyCoursewareContentWidget::SlotLoadFolderNextPage);
  connect(this, &MyCoursewareContentWidget::SignalUploadPPTComplete, this,
          &MyCoursewareContentWidget::SlotUploadPPTComplete);
  connect(this, &MyCoursewareContentWidget::SignalUploadVideoComplete, this,
          &MyCoursewareContentWidget::SlotUploadVideoComplete);
  connect(this, &MyCoursewareContentWidget::SignalDealAddVideoItem, this,
          &MyCoursewareContentWidget::SlotDealAddVideoItem);
  connect(this, &MyCoursewareContentWidget::SignalUpdatePPTState, this,
          &MyCoursewareContentWidget::SlotUpdatePPTState);
  connect(this, &MyCoursewareContentWidget::SignalGetVideoToken, this,
          &MyCoursewareContentWidget::SlotGetVideoToken);
  connect(this, &MyCoursewareContentWidget::SignalVideoKeyMade, this,
          &MyCoursewareContentWidget::SlotVideoKeyMade);
  if (kind_ == 3) {
    connect(this, &MyCoursewareContentWidget::SignalLoopApiGetPPTState, this,
            &MyCoursewareContentWidget::SlotLoopApiGetPPTState);
  }
}

// Registers the handlers under this page's kind and keeps the remover that each registration
// returns for the destructor. The handlers for folders, moves, renames and deletions are the same
// for each kind; only the one for file lists depends on it.
void MyCoursewareContentWidget::Subscribe() {
  CourseWareInfoManager& manager = CourseWareInfoManager::GetInstance();
  unsubscribes_.push_back(manager.RegisterNewFolderCallback(
      kind_, ToWeakCallback([this](const NewFolderCbInfo& info) { OnFolderCreated(info); })));
  unsubscribes_.push_back(manager.RegisterDeleteFolderCallback(
      kind_, ToWeakCallback([this](int folder_id) { OnFolderDeleted(folder_id); })));
  unsubscribes_.push_back(manager.RegisterRenameFolderCallback(
      kind_, ToWeakCallback([this](int folder_id, const std::u16string& name) {
        OnFolderRenamed(folder_id, name);
      })));
  unsubscribes_.push_back(manager.RegisterGetFoldersCallback(
      kind_,
      ToWeakCallback([this](const CoursewareGetFoldersCbInfo& info) { OnFolders(info); })));
  unsubscribes_.push_back(manager.RegisterMoveFilesCallback(
      kind_, ToWeakCallback([this](int64_t origin, int64_t target,
                                   const std::vector<int64_t>& ids) {
        OnFilesMoved(origin, target, ids);
      })));
  unsubscribes_.push_back(manager.RegisterRenameFileCallback(
      kind_, ToWeakCallback([this](int file_id, const std::u16string& name) {
        OnFileRenamed(file_id, name);
      })));
  // Despite its general name, this registration delivers the ids of deleted files.
  unsubscribes_.push_back(manager.RegisterCallback(
      kind_, ToWeakCallback([this](int64_t file_id) { OnFileDeleted(file_id); })));
  // Each branch instantiates OnFiles with another record type, and that type then selects the
  // matching AddFileTile overload. A kind other than these three receives no file lists.
  if (kind_ == 1) {
    unsubscribes_.push_back(manager.RegisterGetErrorBooksCallback(
        ToWeakCallback([this](const CoursewareGetErrorBooksCbInfo& info) { OnFiles(info); })));
  } else if (kind_ == 2) {
    unsubscribes_.push_back(manager.RegisterGetVideosCallback(
        ToWeakCallback([this](const CoursewareGetVideosCbInfo& info) { OnFiles(info); })));
  } else if (kind_ == 3) {
    unsubscribes_.push_back(manager.RegisterGetPPTsCallback(
        ToWeakCallback([this](const CoursewareGetPPTsCbInfo& info) { OnFiles(info); })));
  }
}

// Takes ownership of the timer, which must not be null because it is used at once. The timer is
// the fallback that releases busy_ when no folder answer does so; stopping it in its own handler
// makes it fire once per Start.
void MyCoursewareContentWidget::SetBusyTimer(std::unique_ptr<DelayTimer> timer) {
  busy_timer_ = std::move(timer);
  busy_timer_->SetTimeout([this] {
    busy_timer_->Stop();
    busy_ = false;
  });
}

// An empty path counts as the root. This can occur because OpenFolder(0) pops an element even when
// only the root is left.
int MyCoursewareContentWidget::GetCurrentFolderId() const {
  return folder_path_.empty() ? 0 : folder_path_.back();
}

void MyCoursewareContentWidget::LoadFoldersOnce(int folder_id) {
  if (!first_folder_load_) {
    return;
  }
  // The flag is cleared before the request, so if a failure is reported during the call, OnFolders
  // can set it again without being overwritten here.
  first_folder_load_ = false;
  CourseWareInfoManager::GetInstance().GetFolders(kind_, kRequesterTag, folder_id, 1, -1,
                                                  folder_page_size_);
}

// With force equal to 1 the list is requested regardless of first_file_load_, and the flag is left
// as it was. With other values the request goes out once, until a failed root load sets the flag
// again.
void MyCoursewareContentWidget::LoadFiles(int folder_id, int force) {
  if (force != 1) {
    if (!first_file_load_) {
      return;
    }
    first_file_load_ = false;
  }
  CourseWareInfoManager::GetInstance().GetFiles(kind_, kRequesterTag, folder_id, 1, -1,
                                                kFilePageSize);
}

// ---- Model notifications ----

void MyCoursewareContentWidget::OnFolders(const CoursewareGetFoldersCbInfo& info) {
  // An answer can arrive after the user has moved on. Without this check the folders of the
  // previous place would be mixed into the one on show.
  if (info.folder_id != GetCurrentFolderId()) {
    return;
  }
  // Mode 1 replaces the whole strip, whoever asked for it. In other modes the folders are
  // appended, so only answers carrying this page's own requester tag are taken; otherwise another
  // requester's page would add tiles here.
  if (info.increase_model == 1) {
    ClearFolderTiles();
  } else if (info.courseware_form_type != kRequesterTag) {
    return;
  }
  ClearFolderSelection();
  // Only a failed replacing load of the root makes LoadFoldersOnce willing to ask again. A failed
  // further page leaves the flag alone.
  if (info.failed && info.increase_model == 1 && info.folder_id == 0) {
    first_folder_load_ = true;
  }
  const size_t kept = std::min(info.folders.size(), static_cast<size_t>(folder_page_size_));
  // The label needs three things: nothing in this answer, nothing already in the strip, and no
  // failure. An empty second page after 10 tiles therefore does not show it.
  lb_empty_text_->setVisible(kept == 0 && folder_tiles_.Empty() && !info.failed);
  for (size_t i = 0; i < kept; ++i) {
    AddFolderTile(info.folders[i], -1);
  }
  // The last tile's id is where the next page continues, so it is read after the new tiles are in.
  folder_paging_id_ = folder_tiles_.LastId();
  // A folder answer that gets this far, failed or not, ends the wait begun in OpenFolder. Answers
  // returned from above leave the release to a later answer or the timer.
  busy_ = false;
  busy_timer_->Stop();
}

// Serves all three record types with the same filter as OnFolders: the folder must be the current
// one, mode 1 replaces the tiles, and appended pages must carry this page's tag. It does not
// release busy_, which depends on the folder answer alone.
template <typename Item>
void MyCoursewareContentWidget::OnFiles(const CoursewareGetFilesCbInfo<Item>& info) {
  if (info.folder_id != GetCurrentFolderId()) {
    return;
  }
  if (info.increase_mode == 1) {
    ClearFileTiles();
  } else if (info.courseware_form_type != kRequesterTag) {
    return;
  }
  ClearFileSelection();
  // A list that did not come says nothing of an empty library, and the tab's
  // next visit asks for it again.
  if (info.failed && info.increase_mode == 1 && info.folder_id == 0) {
    first_file_load_ = true;
  }
  const size_t kept = std::min(info.items.size(), static_cast<size_t>(kFilePageSize));
  UpdateEmptyPage(kept == 0 && !info.failed);
  for (size_t i = 0; i < kept; ++i) {
    AddFileTile(info.items[i]);
  }
  // Paging continues from the last tile in the list, and -1 stands for starting from the
  // beginning. The id is cut to 32 bits because the paging id is an int.
  file_paging_id_ = file_tiles_.empty() ? -1 : ContentLow32(file_tiles_.back().first);
}

void MyCoursewareContentWidget::OnFolderCreated(const NewFolderCbInfo& info) {
  if (info.folder_id != GetCurrentFolderId()) {
    return;
  }
  // The new folder goes to the front, so the paging id normally stays with the last tile. Only in
  // an empty strip is the new tile also the last one, and then its id has to be taken over.
  if (folder_tiles_.Empty()) {
    folder_paging_id_ = ContentLow32(info.folder.id);
  }
  AddFolderTile(info.folder, 0);
  lb_empty_text_->hide();
  // Scrolls to the top so that the new tile is in view.
  scroll_area_folder_->verticalScrollBar()->setValue(0);
}

// The tile is looked up by id in the row, so its deletion must be scheduled before
// RemoveFolderTile takes it out. That call also updates folder_paging_id_, from which one more
// folder is then requested to fill the gap.
void MyCoursewareContentWidget::OnFolderDeleted(int folder_id) {
  DeleteFolderTileLater(folder_id);
  RemoveFolderTile(folder_id);
  lb_empty_text_->setVisible(folder_tiles_.Empty());
  CourseWareInfoManager::GetInstance().GetFolders(kind_, kRequesterTag, GetCurrentFolderId(), 0,
                                                  folder_paging_id_, 1);
}

void MyCoursewareContentWidget::OnFolderRenamed(int folder_id, const std::u16string& name) {
  folder_tiles_.Rename(folder_id, name);
}

// Scheduling the deletion must come first, because the search goes through file_tiles_ and
// RemoveFileTile erases the entry. The object outlives both calls, since deleteLater waits for the
// event loop, so clearing the selection can still touch it.
void MyCoursewareContentWidget::OnFileDeleted(int64_t file_id) {
  DeleteFileTileLater(file_id);
  RemoveFileTile(file_id);
}

// Drops the tiles of the moved files, where present, and requests the first page of the target
// folder. OnFiles uses an answer only if its folder is the one on show. The origin is not needed.
void MyCoursewareContentWidget::OnFilesMoved(int64_t, int64_t target,
                                             const std::vector<int64_t>& ids) {
  for (int64_t id : ids) {
    DeleteFileTileLater(id);
    RemoveFileTile(id);
  }
  CourseWareInfoManager::GetInstance().GetFiles(kind_, kRequesterTag, static_cast<int>(target), 1,
                                                -1, kFilePageSize);
}

// The callback carries a 32-bit id, so the stored 64-bit ids are cut down before comparing. The
// loop does not stop at the first match, so each tile with that id gets the name.
void MyCoursewareContentWidget::OnFileRenamed(int file_id, const std::u16string& name) {
  for (const auto& entry : file_tiles_) {
    if (ContentLow32(entry.first) == file_id) {
      entry.second->SetName(name);
    }
  }
}

// ---- Tiles ----

void MyCoursewareContentWidget::AddFolderTile(const DirInfo& folder, int index) {
  // OnFolders passes -1 for the folders of a page, and OnFolderCreated passes 0 for a new folder.
  // The cast back to FolderItem relies on this row holding nothing but folder tiles.
  folder_tiles_.Add(folder, index, ToWeakCallback([this](CoursewareFolderTile* hovered) {
                      OnFolderHover(static_cast<FolderItem*>(hovered));
                    }));
}

// The tile is made without a parent and gets one when AppendFileTile adds it to the layout. The
// factory may return null, which the callers treat as a record to skip.
BaseFileItem* MyCoursewareContentWidget::CreateFileTile() {
  return CreateFileItem(kind_, kContentTileSize, kContentTileSize, nullptr);
}

void MyCoursewareContentWidget::AppendFileTile(BaseFileItem* tile) {
  tile->SetItemCallback(ToWeakCallback([this](CoursewareFileTile* hovered) {
    OnFileHover(static_cast<BaseFileItem*>(hovered));
  }));
  file_layout_->addWidget(tile);
}

void MyCoursewareContentWidget::AddFileTile(const H5DocItemInfo& record) {
  BaseFileItem* tile = CreateFileTile();
  if (tile == nullptr) {
    return;
  }
  AppendFileTile(tile);
  tile->SetPPTInfo(record);
  tile->ShowInfo();
  // The id is read after the record has been set on the tile, and the pair is appended so that
  // file_tiles_ keeps the order of the layout.
  file_tiles_.emplace_back(tile->GetItemId(), tile);
  const auto ticks = tick_counts_.find(tile->GetItemId());
  // Rebuilding the list creates new tiles, so a progress count kept in tick_counts_ is carried
  // over to the new one. A count of 40 in state 0 or 1 is restored; a count of 100, or any other
  // state, is not. The cast relies on these records being shown only with kind 3 tiles.
  if ((record.state == 0 || record.state == 1) && ticks != tick_counts_.end() &&
      ticks->second < 100) {
    static_cast<PPTFileItem*>(tile)->SetTickCount(static_cast<int>(ticks->second));
    tile->OnUploadFinished();
  }
}

void MyCoursewareContentWidget::AddFileTile(const CourseVideoItemInfo& record) {
  BaseFileItem* tile = CreateFileTile();
  if (tile == nullptr) {
    return;
  }
  AppendFileTile(tile);
  tile->SetVideoInfo(record);
  tile->ShowInfo();
  file_tiles_.emplace_back(tile->GetItemId(), tile);
}

void MyCoursewareContentWidget::AddFileTile(const ErrorSubjectItem& record) {
  BaseFileItem* tile = CreateFileTile();
  if (tile == nullptr) {
    return;
  }
  AppendFileTile(tile);
  tile->SetErrorBookInfo(record);
  tile->ShowInfo();
  file_tiles_.emplace_back(tile->GetItemId(), tile);
}

// Expects DeleteFolderTileLater to have run already, since it only takes the tile out of the row.
// The whole selection is dropped, not just this folder.
void MyCoursewareContentWidget::RemoveFolderTile(int folder_id) {
  folder_tiles_.Remove(folder_id);
  folder_paging_id_ = folder_tiles_.LastId();
  if (folder_tiles_.Empty()) {
    lb_empty_text_->show();
  }
  ClearFolderSelection();
}

// Erases the first entry whose low 32 bits match, then clears the selection and resets the paging
// id even if nothing was found. The empty page is shown directly, as the list is known to be empty
// at that point.
void MyCoursewareContentWidget::RemoveFileTile(int64_t file_id) {
  const int low = ContentLow32(file_id);
  const auto found =
      std::find_if(file_tiles_.begin(), file_tiles_.end(),
                   [low](const auto& entry) { return ContentLow32(entry.first) == low; });
  if (found != file_tiles_.end()) {
    file_tiles_.erase(found);
  }
  ClearFileSelection();
  if (file_tiles_.empty()) {
    ShowEmptyPage(true);
    file_paging_id_ = -1;
  } else {
    file_paging_id_ = ContentLow32(file_tiles_.back().first);
  }
}

void MyCoursewareContentWidget::DeleteFolderTileLater(int folder_id) {
  FolderItem* tile = folder_tiles_.Find(folder_id);
  if (tile == nullptr) {
    return;
  }
  // Both pointers are reset if either one refers to the tile, so that no later press dereferences
  // a deleted object.
  if (hovered_folder_ == tile || anchor_folder_ == tile) {
    hovered_folder_ = anchor_folder_ = nullptr;
  }
  tile->deleteLater();
}

void MyCoursewareContentWidget::DeleteFileTileLater(int64_t file_id) {
  const int low = ContentLow32(file_id);
  for (const auto& entry : file_tiles_) {
    if (ContentLow32(entry.first) == low) {
      if (hovered_file_ == entry.second || anchor_file_ == entry.second) {
        hovered_file_ = anchor_file_ = nullptr;
      }
      entry.second->deleteLater();
      return;
    }
  }
}

void MyCoursewareContentWidget::ClearFolderTiles() {
  // Clearing the selection calls SetHighlighted on the selected tiles, so it has to happen while
  // they still exist.
  ClearFolderSelection();
  hovered_folder_ = anchor_folder_ = nullptr;
  folder_tiles_.Clear();
  folder_paging_id_ = -1;
}

void MyCoursewareContentWidget::ClearFileTiles() {
  ClearFileSelection();
  hovered_file_ = anchor_file_ = nullptr;
  for (const auto& entry : file_tiles_) {
    entry.second->deleteLater();
  }
  file_tiles_.clear();
  file_paging_id_ = -1;
}

void MyCoursewareContentWidget::ClearFolderSelection() {
  for (const auto& entry : selected_folders_) {
    entry.first->SetHighlighted(false);
  }
  selected_folders_.clear();
}

void MyCoursewareContentWidget::ClearFileSelection() {
  for (const auto& entry : selected_files_) {
    entry.first->SetHighlighted(false);
  }
  selected_files_.clear();
}

// An empty answer alone is not enough: a further page without items must not cover the tiles
// already shown.
void MyCoursewareContentWidget::UpdateEmptyPage(bool empty) {
  ShowEmptyPage(empty && file_tiles_.empty());
}

void MyCoursewareContentWidget::ShowEmptyPage(bool show) {
  if (show != empty_page_->isVisible()) {
    empty_page_->setVisible(show);
  }
  if (show) {
    // Tiles added after the page was created are stacked above it as later siblings, and those
    // waiting for deletion may still be there, so the page is brought to the front.
    empty_page_->raise();
  }
}

// Setting one hovered pointer resets the other, so at most one of them is set. The press handlers
// rely on this to tell a file from a folder.
void MyCoursewareContentWidget::OnFileHover(BaseFileItem* tile) {
  hovered_file_ = tile;
  hovered_folder_ = nullptr;
  if (kind_ == 3) {
    OnPPTTileHover(tile);
  }
}

void MyCoursewareContentWidget::OnFolderHover(FolderItem* tile) {
  hovered_folder_ = tile;
  hovered_file_ = nullptr;
}

// Finds a tile by its serial among the children of the file area, so a caller can hold a number
// instead of a pointer that may dangle. The result is null once the tile is gone; a tile waiting
// for deleteLater is still found.
BaseFileItem* MyCoursewareContentWidget::LiveFileTile(uint64_t serial) const {
  for (BaseFileItem* tile : wid_file_content_->findChildren<BaseFileItem*>()) {
    if (tile->Serial() == serial) {
      return tile;
    }
  }
  return nullptr;
}

std::vector<BaseFileItem*> MyCoursewareContentWidget::SelectedFiles() const {
  std::vector<BaseFileItem*> files;
  for (const auto& entry : selected_files_) {
    files.push_back(entry.first);
  }
  return files;
}

// ---- Navigation ----

void MyCoursewareContentWidget::OpenFolder(int folder_id) {
  // While an earlier open is waiting for its folders, further calls do nothing, so a quick second
  // press cannot push another path element.
  if (busy_) {
    return;
  }
  busy_ = true;
  busy_timer_->Start(kBusyTimeoutMs);
  lb_directory_tip_->setText(GetLiteralText("current_station"));
  if (folder_id == 0) {
    lb_directory_name_->setText(GetLiteralText("all_files"));
  }
  // The name comes from the folder's tile, so this lookup must precede ClearFolderTiles below. A
  // folder named Math gives the location text, then the all-files text with a slash, then Math.
  if (FolderItem* folder = folder_id != 0 ? folder_tiles_.Find(folder_id) : nullptr) {
    lb_directory_tip_->setText(lb_directory_tip_->text() + GetLiteralText("all_files") + "/");
    lb_directory_name_->setText(QString::fromStdU16String(folder->GetDirInfo().folder_name));
  }
  ClearFileTiles();
  ClearFolderTiles();
  // The path changes before the requests go out, because the answers are compared with
  // GetCurrentFolderId. From [0], opening 7 gives [0, 7], and OpenFolder(0) then pops back to [0].
  if (folder_id != 0) {
    folder_path_.push_back(folder_id);
  } else if (!folder_path_.empty()) {
    folder_path_.pop_back();
  }
  folder_paging_id_ = -1;
  file_paging_id_ = -1;
  CourseWareInfoManager& manager = CourseWareInfoManager::GetInstance();
  manager.GetFolders(kind_, kRequesterTag, folder_id, 0, -1, folder_page_size_);
  manager.GetFiles(kind_, kRequesterTag, folder_id, 0, -1, kFilePageSize);
  // Inside a folder neither folders nor files can be added, and the hand cursor marks the location
  // label as clickable, matching the condition in eventFilter.
  if (GetCurrentFolderId() != 0) {
    btn_add_file_->hide();
    btn_add_folder_->hide();
    lb_directory_tip_->setCursor(Qt::PointingHandCursor);
  } else {
    ShowRootButtons();
  }
  // The strip was cleared above, so the label normally shows until OnFolders brings tiles.
  lb_empty_text_->setVisible(folder_tiles_.Empty());
}

// Returns false, with nothing changed, when the root is already on show. Callers use the result to
// add a history entry only for a real move.
bool MyCoursewareContentWidget::ReturnToRoot() {
  if (folder_path_.empty() || folder_path_.back() == 0) {
    return false;
  }
  lb_directory_tip_->setText(GetLiteralText("current_station"));
  lb_directory_name_->setText(GetLiteralText("all_files"));
  folder_path_.pop_back();
  ClearFileTiles();
  ClearFolderTiles();
  CourseWareInfoManager& manager = CourseWareInfoManager::GetInstance();
  manager.GetFolders(kind_, kRequesterTag, 0, 0, -1, folder_page_size_);
  manager.GetFiles(kind_, kRequesterTag, 0, 0, -1, kFilePageSize);
  ShowRootButtons();
  return true;
}

void MyCoursewareContentWidget::ShowRootButtons() {
  btn_add_folder_->show();
  btn_add_file_->setVisible(kind_ != 1);
  lb_directory_tip_->setCursor(Qt::ArrowCursor);
}

// Records the folder together with the kind, so that the entry identifies this tab as well. The
// buttons are refreshed only if a main window exists.
void MyCoursewareContentWidget::PushHistory(int folder_id) {
  StackWidgetManager::GetInstance()->PushPage({kPageCourseware, -1, folder_id, kind_});
  if (MainWindow* window = GetMainWindow()) {
    window->UpdateNavigationButtons();
  }
}

// Requests more only at the very end of the bar: with a maximum of 480, a value of 479 does
// nothing and 480 asks for the page after file_paging_id_.
void MyCoursewareContentWidget::SlotLoadFileNextPage(int value) {
  if (value == scroll_area_file_->verticalScrollBar()->maximum()) {
    CourseWareInfoManager::GetInstance().GetFiles(kind_, kRequesterTag, GetCurrentFolderId(), 0,
                                                  file_paging_id_, kFilePageSize);
  }
}

void MyCoursewareContentWidget::SlotLoadFolderNextPage(int value) {
  if (value == scroll_area_folder_->verticalScrollBar()->maximum()) {
    CourseWareInfoManager::GetInstance().GetFolders(kind_, kRequesterTag, GetCurrentFolderId(), 0,
                                                    folder_paging_id_, folder_page_size_);
  }
}

void MyCoursewareContentWidget::SlotLayoutFolderExtend() {
  const QString name = btn_layout_folder_extend_->objectName();
  if (name == "courseware_extend_folder_layout") {
    btn_layout_folder_extend_->setText(GetLiteralText("pack_up"));
    wid_scroll_folders_bg_->setFixedHeight(240);
    SetObjectNameAndRefresh(btn_layout_folder_extend_, "courseware_extract_folder_layout");
    // Exactly one collapsed page of tiles suggests that more folders may follow, so another page
    // is fetched to fill the taller strip. With fewer tiles the list has ended, and with more the
    // extra ones are already loaded.
    if (folder_tiles_.Size() == static_cast<size_t>(kFolderPageSize)) {
      CourseWareInfoManager::GetInstance().GetFolders(kind_, kRequesterTag, GetCurrentFolderId(),
                                                      0, folder_paging_id_, kFolderPageSize);
    }
    // The new size applies to later requests and to the cap in OnFolders; the request above still
    // names the collapsed size.
    folder_page_size_ = kFolderPageSizeExpanded;
    btn_layout_folder_extend_->move(743, 210);
  } else if (name == "courseware_extract_folder_layout") {
    wid_scroll_folders_bg_->setFixedHeight(110);
    btn_layout_folder_extend_->setText(GetLiteralText("open_up"));
    SetObjectNameAndRefresh(btn_layout_folder_extend_, "courseware_extend_folder_layout");
    folder_page_size_ = kFolderPageSize;
    btn_layout_folder_extend_->move(743, 80);
  }
}

// ---- Selection and the menu ----

void MyCoursewareContentWidget::ToggleFileSelection(BaseFileItem* tile) {
  // The highlight and the entry in selected_files_ change together, since the menu type depends on
  // the number of entries and the highlight on what the user sees.
  const bool on = !tile->IsHighlighted();
  tile->SetHighlighted(on);
  if (on) {
    selected_files_[tile] = tile;
  } else {
    selected_files_.erase(tile);
  }
}

void MyCoursewareContentWidget::SelectFileRange() {
  // The range runs over layout positions and includes both ends. With the anchor at 5 and the
  // pointer at 2 the ends are swapped and tiles 2 to 5 are selected. Without a usable anchor the
  // range starts at the first tile.
  int from = anchor_file_ != nullptr ? file_layout_->indexOf(anchor_file_) : 0;
  int to = file_layout_->indexOf(hovered_file_);
  if (from < 0) {
    from = 0;
  }
  if (to < 0) {
    return;
  }
  if (from > to) {
    std::swap(from, to);
  }
  for (int i = from; i <= to; ++i) {
    auto* tile = qobject_cast<BaseFileItem*>(file_layout_->itemAt(i)->widget());
    if (tile != nullptr) {
      SelectFile(tile);
    }
  }
}

void MyCoursewareContentWidget::SelectFile(BaseFileItem* tile) {
  tile->SetHighlighted(true);
  selected_files_[tile] = tile;
}

void MyCoursewareContentWidget::SelectFolder(FolderItem* tile) {
  tile->SetHighlighted(true);
  selected_folders_[tile] = tile;
}

void MyCoursewareContentWidget::ClearPointer() {
  hovered_folder_ = anchor_folder_ = nullptr;
  hovered_file_ = anchor_file_ = nullptr;
  ClearFolderSelection();
  ClearFileSelection();
}

// Ctrl toggles the file under the pointer and moves the anchor there. Shift selects from the
// anchor without moving it, so a second Shift press measures from the same tile. A plain press
// selects one item, and opens it if it is a folder.
void MyCoursewareContentWidget::PressFile(QMouseEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (modifiers & Qt::ControlModifier) {
    anchor_folder_ = hovered_folder_;
    anchor_file_ = hovered_file_;
    if (hovered_file_ != nullptr) {
      ClearFolderSelection();
      ToggleFileSelection(hovered_file_);
    } else {
      ClearFolderSelection();
      ClearFileSelection();
    }
    return;
  }
  if (modifiers & Qt::ShiftModifier) {
    ClearFolderSelection();
    ClearFileSelection();
    if (hovered_file_ != nullptr && hovered_folder_ == nullptr) {
      SelectFileRange();
    }
    return;
  }
  anchor_folder_ = hovered_folder_;
  anchor_file_ = hovered_file_;
  ClearFolderSelection();
  ClearFileSelection();
  if (hovered_folder_ != nullptr && hovered_file_ == nullptr) {
    // The check is repeated here although OpenFolder makes it too, because otherwise an ignored
    // press would still leave a history entry.
    if (!busy_) {
      // The id is copied first because OpenFolder clears the tiles and resets hovered_folder_.
      const int folder_id = ContentLow32(hovered_folder_->GetDirInfo().id);
      PushHistory(folder_id);
      SelectFolder(hovered_folder_);
      OpenFolder(folder_id);
    }
  } else if (hovered_file_ != nullptr) {
    SelectFile(hovered_file_);
    OnFileTileClicked(hovered_file_);
  }
}

void MyCoursewareContentWidget::RightPress(QMouseEvent* event) {
  anchor_folder_ = hovered_folder_;
  anchor_file_ = hovered_file_;
  if (hovered_file_ != nullptr) {
    ClearFolderSelection();
    // A right press on a tile that is already selected keeps the whole selection, so the menu can
    // act on several files. On any other tile the selection shrinks to that one.
    if (selected_files_.count(hovered_file_) == 0) {
      ClearFileSelection();
      SelectFile(hovered_file_);
    }
    ShowTileMenu(true, event->pos().x(), event->pos().y());
  } else if (hovered_folder_ != nullptr) {
    ClearFileSelection();
    if (selected_folders_.count(hovered_folder_) == 0) {
      ClearFolderSelection();
      SelectFolder(hovered_folder_);
    }
    ShowTileMenu(true, event->pos().x(), event->pos().y());
  } else {
    ClearPointer();
    menu_->hide();
  }
}

void MyCoursewareContentWidget::mousePressEvent(QMouseEvent* event) {
  const bool on_tile = hovered_file_ != nullptr || hovered_folder_ != nullptr;
  if (event->button() == Qt::LeftButton) {
    if (menu_->isVisible()) {
      menu_->hide();
    }
    if (on_tile) {
      PressFile(event);
    } else {
      ClearPointer();
    }
  } else if (event->button() == Qt::RightButton) {
    RightPress(event);
  } else {
    ClearPointer();
  }
  QWidget::mousePressEvent(event);
}

// Flips the menu to the other side of the pointer when it would cross the limit. If the area were
// 600 high, a menu of 120 opened at y 550 would end at 670, so it would move up to y 430.
QPoint MyCoursewareContentWidget::MenuPosition(int x, int y, const QSize& menu) {
  if (y + menu.height() > kMenuAreaHeight) {
    y -= menu.height();
  }
  if (x + menu.width() > kMenuAreaWidth) {
    x -= menu.width();
  }
  return {x, y};
}

void MyCoursewareContentWidget::ShowTileMenu(bool show, int x, int y) {
  // Each call takes a new number, which makes answers to earlier download checks stale. Hiding the
  // menu counts as a call too, so a late answer cannot bring it back.
  const uint64_t request = ++menu_request_;
  if (menu_->isVisible()) {
    menu_->hide();
  }
  if (!show) {
    return;
  }
  // The file menu depends on whether the file is downloaded, and that is answered through a
  // callback. RightPress sets anchor_file_ before calling, so the tile is the one that was
  // pressed.
  if (hovered_file_ != nullptr && hovered_folder_ == nullptr && anchor_file_ != nullptr) {
    BaseFileItem* tile = anchor_file_;
    tile->CheckDownloaded(ToWeakCallback([this, tile, request, x, y](bool downloaded) {
      if (request == menu_request_) {
        ShowMenuAt(MenuTypeOf(tile, downloaded), x, y);
      }
    }));
    return;
  }
  // Type 0 is the folder menu, while -1 makes ShowMenuAt keep the type set before.
  ShowMenuAt(hovered_folder_ != nullptr && hovered_file_ == nullptr ? 0 : -1, x, y);
}

// Several selected files give type 2 before anything else is looked at. For kind 3 being
// downloaded outranks the state: downloaded gives 4, otherwise state 3 gives 5 and the rest 3.
// Kind 1 gives 7 or 6, and what remains gives 8.
int MyCoursewareContentWidget::MenuTypeOf(const BaseFileItem* tile, bool downloaded) const {
  if (selected_files_.size() > 1) {
    return 2;
  }
  if (kind_ == 3) {
    return downloaded ? 4 : (tile->GetPPTInfo().state == 3 ? 5 : 3);
  }
  return kind_ == 1 ? (downloaded ? 7 : 6) : 8;
}

void MyCoursewareContentWidget::ShowMenuAt(int type, int x, int y) {
  if (type >= 0) {
    // The type is set before size() is read, so the position is worked out for the menu that will
    // be shown. The coordinates are relative to this widget, which is also the menu's parent.
    menu_->SetMenuType(type);
  }
  menu_->move(MenuPosition(x, y, menu_->size()));
  menu_->show();
  menu_->raise();
}

void MyCoursewareContentWidget::keyPressEvent(QKeyEvent* event) {
  // At the root ReturnToRoot reports false, so Backspace adds no history there.
  if (event->key() == Qt::Key_Backspace && ReturnToRoot()) {
    PushHistory(0);
  }
  QWidget::keyPressEvent(event);
}

void MyCoursewareContentWidget::leaveEvent(QEvent* event) {
  // Raising the number also cancels a download check still under way, so the menu does not appear
  // after the pointer has left.
  ++menu_request_;
  if (menu_->isVisible()) {
    menu_->hide();
  }
  QWidget::leaveEvent(event);
}

bool MyCoursewareContentWidget::eventFilter(QObject* watched, QEvent* event) {
  // The event type is tested before the cast, since only a mouse event may be read as QMouseEvent.
  if (watched == lb_directory_tip_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && GetCurrentFolderId() != 0 &&
      ReturnToRoot()) {
    PushHistory(0);
  } else if (watched == wid_msg_) {
    // The message timer pauses while the pointer rests on the strip. On leaving, start() runs the
    // full interval again, not just the time that was left.
    if (event->type() == QEvent::Enter && message_timer_->isActive()) {
      message_timer_->stop();
    } else if (event->type() == QEvent::Leave && !message_timer_->isActive()) {
      message_timer_->start();
    }
  }
  // The events are only observed here and go on to the base class, so the watched widgets still
  // handle them.
  return QWidget::eventFilter(watched, event);
}
