#pragma once

#include <cstdint>
#include <string>

#include "lesson/board/courseware_picker_port.h"
#include "courseware/ui/tile_look.h"
#include "platform/nbase/weak_callback.h"

class QLabel;
class UiFolderItem;

// The tile of one courseware folder: an icon above the elided name. Clicks
// are the owner's, which watches the tile; hovering is reported.
class FolderItem : public CoursewareFolderTile, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // A width or height of 0 or less leaves that side free.
  FolderItem(int width, int height, QWidget* parent);
  explicit FolderItem(QWidget* parent = nullptr);
  ~FolderItem() override;

  // Called with the tile when the pointer enters, with null when it leaves or
  // the tile goes.
  void SetItemCallback(ItemCallback callback) override;
  // Keeps the record; the label changes with UpdateName.
  void SetDirInfo(const DirInfo& info) override;
  void UpdateName() override;
  // Shows and stores a new name.
  void SetFolderName(const std::u16string& name) override;
  DirInfo GetDirInfo() const override { return info_; }
  int64_t GetFolderId() const { return info_.id; }
  void SetHighlighted(bool on) override;
  bool IsHighlighted() const { return look_.IsHighlighted(); }

  QLabel* NameLabel() const;
  QLabel* IconLabel() const;

protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void InitWidgets();

  UiFolderItem* ui_ = nullptr;
  ItemCallback item_callback_;
  TileLook look_;
  DirInfo info_;
};
