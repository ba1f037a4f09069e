#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "courseware/courseware_cb_infos.h"
#include "courseware/ui/base_file_item.h"
#include "courseware/ui/folder_tile_row.h"
#include "courseware/ui/ppt_file_item.h"
#include "foundation/observer_list.h"
#include "foundation/records/course_video_item_info.h"
#include "foundation/records/dir_info.h"
#include "foundation/records/error_subject_item.h"
#include "foundation/records/h5_doc_item_info.h"
#include "platform/nbase/weak_callback.h"
#include "service/api_result.h"

class CommonBlankPage;
class DelayTimer;
class CoursewareFileMenu;
class FlowLayout;
class FolderItem;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
struct QiNiuUploadInfo;

// The content page of one courseware kind (1 error book, 2 video, 3 PPT): the
// path line, the folder bar, the file grid with paging, selection and the tile
// menu, the operations on folders and files, uploads and the conversion poll.
class MyCoursewareContentWidget : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kRequesterTag = 2;
  static constexpr int kFolderPageSize = 14;
  static constexpr int kFolderPageSizeExpanded = 21;
  static constexpr int kFilePageSize = 24;
  static constexpr int64_t kPPTSizeLimit = 104857600;
  static constexpr int64_t kVideoSizeLimit = 524288000;
  static constexpr int64_t kPollDelayUs = 10000000;
  static constexpr int kMessageHideMs = 1500;
  static constexpr int kMenuAreaWidth = 795;
  static constexpr int kMenuAreaHeight = 535;
  // A folder list that never comes frees the page for other folders after this.
  static constexpr int kBusyTimeoutMs = 15000;

  explicit MyCoursewareContentWidget(int kind, QWidget* parent = nullptr);
  ~MyCoursewareContentWidget() override;

  int Kind() const { return kind_; }
  int GetCurrentFolderId() const;
  void LoadFoldersOnce(int folder_id);
  void LoadFiles(int folder_id, int force);
  void OpenFolder(int folder_id);
  bool ReturnToRoot();

  // Operations of the tile menu and the new-folder button.
  void OnMenuAction(int action);
  void DeleteSelection();
  void DownloadAnchorFile();
  void RenameAnchor();
  void MoveSelectedFiles();
  void OpenAnchorFile();
  void NewFolder(const std::u16string& name);
  void RenameFile(int64_t folder_id, int64_t file_id, const std::u16string& name);
  void RenameFolder(int64_t folder_id, const std::u16string& name);
  void MoveFilesToFolder(int64_t origin_folder_id, int64_t target_folder_id,
                         const std::vector<int64_t>& ids);
  void DeleteSelectedFiles();
  void DeleteSelectedFolders();
  // The name the service gets for a typed file name: decks and videos keep
  // the extension of their current name.
  static std::u16string RenamedFileName(int kind, const std::u16string& current,
                                        const std::u16string& typed);

  // Uploads: the file's size is looked up on the UI-helper thread, then the
  // page's kind uploads it. size is -1 for a missing file.
  void UploadFile(const std::u16string& path);
  void UploadPPT(const std::u16string& path, int64_t size);
  void UploadVideo(const std::u16string& path, int64_t size);
  static bool CheckLocalFile(const std::u16string& path, int64_t size, std::u16string* out_path,
                             std::u16string* out_name, int* out_kind);
  static int KindByExtension(const std::u16string& extension);
  // Whether a file of that size may be uploaded as the kind (1 byte up to
  // its limit less one); a missing file (-1) may not.
  static bool SizeAllowed(int kind, int64_t size);
  // The shown and registered name of an uploaded video: the stem cut to ten
  // characters, then the extension.
  static std::u16string VideoUploadName(const std::u16string& path);

  // Conversion poll of the PPT page.
  void StartPPTStatePolling();
  void StopPPTStatePolling();
  bool IsPolling() const { return polling_flag_.HasUsed(); }
  void PollPPTStates();

  // Menu placement inside the page's 795 x 535 area.
  static QPoint MenuPosition(int x, int y, const QSize& menu);
  // A file's menu shows once its tile has checked its local copy.
  void ShowTileMenu(bool show, int x, int y);

  // Read-outs for tests and the gallery.
  const std::vector<std::pair<int64_t, BaseFileItem*>>& FileTiles() const { return file_tiles_; }
  const FolderTileRow::Tiles& FolderTiles() const { return folder_tiles_.Get(); }
  std::vector<BaseFileItem*> SelectedFiles() const;
  int FilePagingId() const { return file_paging_id_; }
  int FolderPagingId() const { return folder_paging_id_; }
  int FolderPageSize() const { return folder_page_size_; }
  bool IsBusy() const { return busy_; }
  void SetBusyTimer(std::unique_ptr<DelayTimer> timer);
  CoursewareFileMenu* TileMenu() const { return menu_; }
  CommonBlankPage* EmptyPage() const { return empty_page_; }
  QLabel* DirectoryTip() const { return lb_directory_tip_; }
  QLabel* DirectoryName() const { return lb_directory_name_; }
  QLabel* EmptyFolderText() const { return lb_empty_text_; }
  QPushButton* AddFolderButton() const { return btn_add_folder_; }
  QPushButton* FolderExtendButton() const { return btn_layout_folder_extend_; }
  QScrollArea* FileArea() const { return scroll_area_file_; }
  QWidget* MessageStrip() const { return wid_msg_; }
  QLabel* MessageLabel() const { return lb_msg_; }
  // Makes a video's upload key on a task thread (it reads the whole file); tests
  // put their own in, an empty one restores the real one.
  using VideoKeyMaker = std::function<void(const std::string& prefix, QiNiuUploadInfo* upload,
                                           const std::u16string& state_folder)>;
  static void SetVideoKeyMaker(VideoKeyMaker maker);
  // Opens a downloaded deck with the desktop's handler, false when none took it;
  // tests record the path.
  using DesktopOpener = std::function<bool(const std::u16string& path)>;
  static void SetDesktopOpener(DesktopOpener opener);

signals:
  void SignalUploadPPTComplete(uint64_t tile_serial, ApiResult result);
  void SignalUploadVideoComplete(uint64_t tile_serial, bool res, std::string key);
  void SignalDealAddVideoItem(int code, std::u16string msg, uint64_t tile_serial,
                              CourseVideoItemInfo info);
  void SignalUpdatePPTState(int code, std::u16string msg, std::map<int, H5DocItemInfo> map_doc);
  void SignalLoopApiGetPPTState();
  void SignalGetVideoToken(int code, std::u16string msg, std::string token, std::u16string path,
                           uint64_t tile_serial);
  void SignalVideoKeyMade(std::u16string path, std::u16string key, std::string md5,
                          uint64_t tile_serial);

public slots:
  void SlotNewFolder();
  void SlotOpenFile();
  void SlotLayoutFolderExtend();
  void SlotLoadFileNextPage(int value);
  void SlotLoadFolderNextPage(int value);
  void SlotUploadPPTComplete(uint64_t tile_serial, ApiResult result);
  void SlotUploadVideoComplete(uint64_t tile_serial, bool res, std::string key);
  void SlotDealAddVideoItem(int code, std::u16string msg, uint64_t tile_serial,
                            CourseVideoItemInfo info);
  void SlotUpdatePPTState(int code, std::u16string msg, std::map<int, H5DocItemInfo> map_doc);
  void SlotLoopApiGetPPTState();
  void SlotGetVideoToken(int code, std::u16string msg, std::string token, std::u16string path,
                         uint64_t tile_serial);
  void SlotVideoKeyMade(std::u16string path, std::u16string key, std::string md5,
                        uint64_t tile_serial);
  void SlotWidMsgDisappear();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildForm();
  void SetUpLooks();
  void ConnectSignals();
  void Subscribe();
  void BuildMessageStrip();

  // Model notifications.
  void OnFolders(const CoursewareGetFoldersCbInfo& info);
  template <typename Item>
  void OnFiles(const CoursewareGetFilesCbInfo<Item>& info);
  void OnFolderCreated(const NewFolderCbInfo& info);
  void OnFolderDeleted(int folder_id);
  void OnFolderRenamed(int folder_id, const std::u16string& name);
  void OnFileDeleted(int64_t file_id);
  void OnFilesMoved(int64_t origin, int64_t target, const std::vector<int64_t>& ids);
  void OnFileRenamed(int file_id, const std::u16string& name);

  // Tiles.
  void AddFolderTile(const DirInfo& folder, int index);
  void AddFileTile(const H5DocItemInfo& record);
  void AddFileTile(const CourseVideoItemInfo& record);
  void AddFileTile(const ErrorSubjectItem& record);
  BaseFileItem* CreateFileTile();
  void AppendFileTile(BaseFileItem* tile);
  void RemoveFolderTile(int folder_id);
  void RemoveFileTile(int64_t file_id);
  void DeleteFolderTileLater(int folder_id);
  void DeleteFileTileLater(int64_t file_id);
  void ClearFolderTiles();
  void ClearFileTiles();
  void ClearFolderSelection();
  void ClearFileSelection();
  void UpdateEmptyPage(bool empty);
  void ShowEmptyPage(bool show);
  void OnFileHover(BaseFileItem* tile);
  void OnFolderHover(FolderItem* tile);
  // The page's tile of that serial, or nullptr once it is gone.
  BaseFileItem* LiveFileTile(uint64_t serial) const;

  // Navigation and selection.
  void PushHistory(int folder_id);
  void ShowRootButtons();
  void ToggleFileSelection(BaseFileItem* tile);
  void SelectFileRange();
  void SelectFile(BaseFileItem* tile);
  void SelectFolder(FolderItem* tile);
  void ClearPointer();
  void PressFile(QMouseEvent* event);
  void RightPress(QMouseEvent* event);
  // type -1 keeps the menu's last type.
  void ShowMenuAt(int type, int x, int y);
  // The file menu's type for the tile, by its checked local copy.
  int MenuTypeOf(const BaseFileItem* tile, bool downloaded) const;

  // Operations.
  bool HasFileAnchorOnly() const;
  bool HasFolderAnchorOnly() const;
  std::vector<int64_t> CollectSelectedFileIds() const;
  void ConfirmDelete(std::function<void()> on_delete);
  void DeleteIfNoneBought();
  void ShowUploadError(const std::u16string& headline, const std::u16string& content);

  // Uploads and the message strip.
  void AfterVideoTile();
  void FailVideoTile(BaseFileItem* tile);
  void RunVideoUpload(const std::string& token, const QiNiuUploadInfo& upload, BaseFileItem* tile);
  void WatchPPTTicks(BaseFileItem* tile);
  void OnFileTileClicked(BaseFileItem* tile);
  void OnPPTTileHover(BaseFileItem* tile);
  void ShowTileMessage(const std::u16string& text);

  const int kind_;
  CoursewareFileMenu* menu_ = nullptr;
  // Counts the menu's requests and hidings: a check's answer for an older one is dropped.
  uint64_t menu_request_ = 0;
  CommonBlankPage* empty_page_ = nullptr;
  FlowLayout* folder_layout_ = nullptr;
  FlowLayout* file_layout_ = nullptr;
  std::map<FolderItem*, FolderItem*> selected_folders_;
  std::map<BaseFileItem*, BaseFileItem*> selected_files_;
  FolderItem* hovered_folder_ = nullptr;
  FolderItem* anchor_folder_ = nullptr;
  BaseFileItem* hovered_file_ = nullptr;
  BaseFileItem* anchor_file_ = nullptr;
  QString upload_folder_;
  std::vector<ObserverRemover> unsubscribes_;
  FolderTileRow folder_tiles_{nullptr};
  std::vector<std::pair<int64_t, BaseFileItem*>> file_tiles_;
  std::deque<int> folder_path_;
  int folder_paging_id_ = -1;
  int file_paging_id_ = -1;
  int folder_page_size_ = kFolderPageSize;
  bool first_folder_load_ = true;
  bool first_file_load_ = true;
  nbase::WeakCallbackFlag polling_flag_;
  bool busy_ = false;
  std::unique_ptr<DelayTimer> busy_timer_;
  QTimer* message_timer_ = nullptr;
  int64_t message_tile_id_ = 0;
  std::map<int64_t, double> tick_counts_;

  QLabel* lb_directory_tip_ = nullptr;
  QLabel* lb_directory_name_ = nullptr;
  QPushButton* btn_add_folder_ = nullptr;
  QWidget* wid_scroll_folders_bg_ = nullptr;
  QScrollArea* scroll_area_folder_ = nullptr;
  QWidget* wid_folder_content_ = nullptr;
  QLabel* lb_empty_text_ = nullptr;
  QPushButton* btn_layout_folder_extend_ = nullptr;
  QPushButton* btn_add_file_ = nullptr;
  QWidget* wid_scroll_files_bg_ = nullptr;
  QScrollArea* scroll_area_file_ = nullptr;
  QWidget* wid_file_content_ = nullptr;
  QWidget* wid_msg_ = nullptr;
  QLabel* lb_msg_ = nullptr;
};
