#pragma once

#include <QWidget>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "courseware/courseware_cb_infos.h"
#include "courseware/ui/folder_tile_row.h"
#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class FlowLayout;
class FolderItem;
class QLabel;
class QPushButton;
class QScrollArea;

// Picks the root folder that selected courseware files move to. It lists the
// kind's root folders page by page, follows folder changes made elsewhere and
// hands the chosen id (0 = the root) to its caller. One at a time.
class MoveFileToFolderForm : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kPageSize = 20;
  static constexpr int kFormTag = 1;
  using ConfirmCallback = std::function<void(int folder_id)>;

  MoveFileToFolderForm(int type, int folder_id, QWidget* parent = nullptr);
  ~MoveFileToFolderForm() override;

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override {}

  void SetConfirmCallback(ConfirmCallback callback) { confirm_callback_ = std::move(callback); }
  void RequestFolders();
  void Confirm();

  int ChosenFolderId() const { return folder_id_; }
  int PagingId() const { return paging_id_; }
  const FolderTileRow::Tiles& FolderTiles() const { return folder_tiles_.Get(); }
  const std::set<FolderItem*>& Highlighted() const { return highlighted_; }
  QPushButton* ConfirmButton() const { return btn_confirm_; }
  QPushButton* CancelButton() const { return btn_cancel_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  void BuildForm();
  void RegisterModelCallbacks();
  void OnFolders(const CoursewareGetFoldersCbInfo& info);
  void OnFolderCreated(const NewFolderCbInfo& info);
  void OnFolderDeleted(int folder_id);
  void OnFolderRenamed(int folder_id, const std::u16string& name);
  void AddFolderTile(const DirInfo& folder, int index);
  void ClearFolderTiles();
  void ClearHighlights();

  FlowLayout* folder_layout_ = nullptr;
  std::set<FolderItem*> highlighted_;
  FolderItem* hovered_ = nullptr;
  ConfirmCallback confirm_callback_;
  int type_;
  int folder_id_;
  int paging_id_ = -1;
  FolderTileRow folder_tiles_{nullptr};
  std::vector<ObserverRemover> unsubscribes_;
  QWidget* wid_main_ = nullptr;
  QScrollArea* scroll_area_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QPushButton* btn_cancel_ = nullptr;
  QPushButton* btn_confirm_ = nullptr;
};

// Activates the open dialog (the new callback is dropped), or opens one and
// asks for its first page of folders.
MoveFileToFolderForm* ShowMoveFileToFolderForm(int type, int folder_id,
                                               MoveFileToFolderForm::ConfirmCallback callback);
