// The folder tile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>

#include "courseware/ui/folder_item.h"
#include "foundation/literal_text.h"

namespace {

// Checks when the folder tile's label follows its name and how hover and highlight share one look.
// The subclass only makes the protected event handlers callable, so enter and leave are sent by
// hand without a mouse or a window.
class HoverFolder : public FolderItem {
public:
  HoverFolder() : FolderItem(100, 100, nullptr) {}
  using FolderItem::enterEvent;
  using FolderItem::leaveEvent;
};

TEST(FolderItem, NameShowsOnlyAfterUpdateAndIsElided) {
  FolderItem tile(100, 100, nullptr);
  EXPECT_EQ(tile.NameLabel()->text(), GetLiteralText("new_folder"));
  EXPECT_FALSE(tile.NameLabel()->text().isEmpty());
  DirInfo info;
  info.id = 31;
  // Only the part before the line break reaches the label.
  info.folder_name = u"数学\n上册";
  tile.SetDirInfo(info);
  EXPECT_EQ(tile.NameLabel()->text(), GetLiteralText("new_folder")) << "the label waits";
  tile.UpdateName();
  EXPECT_EQ(tile.NameLabel()->text(), QStringLiteral("数学"));
  EXPECT_EQ(tile.GetFolderId(), 31);
  // Unlike SetDirInfo(), this changes the label at once. Only the label is shortened; the stored
  // name stays whole.
  tile.SetFolderName(u"这是一个非常非常非常长的文件夹名字");
  EXPECT_TRUE(tile.NameLabel()->text().endsWith(QStringLiteral("...")));
  EXPECT_EQ(tile.GetDirInfo().folder_name, u"这是一个非常非常非常长的文件夹名字");
}

TEST(FolderItem, HoverAndHighlightLook) {
  auto* tile = new HoverFolder;
  std::vector<CoursewareFolderTile*> reports;
  tile->SetItemCallback([&reports](CoursewareFolderTile* t) { reports.push_back(t); });
  QEvent enter(QEvent::Enter);
  QEvent leave(QEvent::Leave);
  const QString look = QStringLiteral("wid_courseware_item_hover_background");
  tile->enterEvent(&enter);
  EXPECT_EQ(tile->objectName(), look);
  tile->leaveEvent(&leave);
  EXPECT_EQ(tile->objectName(), QString());
  tile->SetHighlighted(true);
  // A highlighted tile keeps the hover look when the mouse leaves.
  tile->leaveEvent(&leave);
  EXPECT_EQ(tile->objectName(), look);
  EXPECT_TRUE(tile->IsHighlighted());
  delete tile;
  // Compared after the delete so that a null reported by the dying tile is counted too. The old
  // pointer is only compared, not followed.
  EXPECT_EQ(reports, (std::vector<CoursewareFolderTile*>{tile, nullptr, nullptr, nullptr}));
}

}  // namespace
