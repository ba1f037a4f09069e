// The tile menu: entries by type and the codes it reports.
#include <gtest/gtest.h>

#include <QPushButton>

#include "courseware/ui/courseware_file_menu.h"
#include "foundation/literal_text.h"

namespace {

// Runs the tile menu without a window on screen, first one type after another and then click by
// click. Types 0 to 8 are the row numbers of the table, and each row gives the entries left
// visible, the menu height and the download text. One menu serves the whole loop, so a row with a
// null key checks that the text set by an earlier type stays. The click test collects the codes
// passed to the callback and compares them in one go.
struct Shown {
  bool remove, download, rename, move;
  int height;
  const char* text_key;  // null: the text it had
};

// isHidden() reads the flag set on the button itself, so it answers correctly although the menu is
// never shown; isVisible() would be false throughout.
std::vector<bool> Visible(const CoursewareFileMenu& menu) {
  return {!menu.DeleteButton()->isHidden(), !menu.DownloadButton()->isHidden(),
          !menu.RenameButton()->isHidden(), !menu.MoveButton()->isHidden()};
}

TEST(CoursewareFileMenu, EntriesTextAndHeightByType) {
  const Shown table[] = {
      {true, false, true, false, 70, nullptr},   {true, false, false, false, 35, nullptr},
      {false, false, false, true, 35, nullptr},  {true, true, true, true, 140, "download"},
      {true, true, true, true, 140, "preview"},  {true, false, false, false, 35, nullptr},
      {true, true, true, true, 140, "download"}, {true, true, true, true, 140, "preview"},
      {true, true, true, true, 140, "preview"},
  };
  CoursewareFileMenu menu(104, 0, nullptr);
  EXPECT_EQ(menu.width(), 104);
  for (int type = 0; type <= 8; ++type) {
    // Read before SetMenuType: type 5 has no key, so it must still hold the "preview" text that
    // type 4 set.
    const QString before = menu.DownloadButton()->text();
    menu.SetMenuType(type);
    const Shown& want = table[type];
    EXPECT_EQ(Visible(menu),
              (std::vector<bool>{want.remove, want.download, want.rename, want.move}))
        << type;
    EXPECT_EQ(menu.height(), want.height) << type;
    EXPECT_EQ(menu.DownloadButton()->text(), want.text_key ? GetLiteralText(want.text_key) : before)
        << type;
  }
  EXPECT_EQ(menu.DeleteButton()->height(), 30);
  // Types outside the table fall back to all four entries, 4 * 35 = 140 high.
  for (int type : {9, -1}) {
    menu.SetMenuType(type);
    EXPECT_EQ(Visible(menu), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(menu.height(), 140);
  }
  menu.SetMenuType(3);
  menu.SetMenuType(2);
  EXPECT_EQ(Visible(menu), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(menu.DownloadButton()->text(), GetLiteralText("download"));
}

TEST(CoursewareFileMenu, ClicksReportTheirCodeAndHideTheMenu) {
  CoursewareFileMenu menu(104, 0, nullptr);
  std::vector<int> codes;
  menu.DeleteButton()->click();  // no callback: dropped
  menu.SetMenuCallback([&codes](int code) { codes.push_back(code); });
  const struct {
    int type;
    QPushButton* button;
    int code;
  } clicks[] = {
      {3, menu.DeleteButton(), kFileMenuDelete},    {3, menu.DownloadButton(), kFileMenuDownload},
      {4, menu.DownloadButton(), kFileMenuPreview}, {6, menu.DownloadButton(), kFileMenuDownload},
      {7, menu.RenameButton(), kFileMenuRename},    {8, menu.MoveButton(), kFileMenuMove},
  };
  std::vector<int> want;
  for (const auto& click : clicks) {
    menu.SetMenuType(click.type);
    // Needed each round: the last click hid the menu, and without this the isHidden() check would
    // pass whatever the click did.
    menu.show();
    click.button->click();
    EXPECT_TRUE(menu.isHidden());
    want.push_back(click.code);
  }
  EXPECT_EQ(codes, want);
  menu.SlotMenuFunctionButtonClicked();
  EXPECT_EQ(codes.back(), kFileMenuNone) << "no button sent it";
}

}  // namespace
