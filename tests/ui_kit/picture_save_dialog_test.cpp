#include <gtest/gtest.h>

#include <QDir>

#include "tests/support/file_dialog_seen.h"
#include "tests/support/scratch_folder.h"
#include "ui_kit/picture_save_dialog.h"

namespace {

// Asks with the given start folder and cancels the dialog as soon as it shows.
FileDialogSeen AskAndCancel(const QString& start) {
  return CancelFileDialogOpenedBy(
      [&start] { EXPECT_TRUE(AskPictureSavePath("save", start, nullptr).isEmpty()); });
}

}  // namespace

// A start folder that is not there is neither offered as the picture's name nor
// left for the home folder when a folder above it is there.
TEST(PictureSaveDialog, AMissingStartFolderOpensTheNearestFolderAboveWithNoName) {
  const QString there = ScratchPath("save_dialog_here");
  ASSERT_TRUE(QDir().mkpath(there));
  const struct {
    const char* start;
    QString folder;
  } cases[] = {
      {"there", there},
      {"gone", there + "/Documents"},
      {"gone deeper", there + "/Documents/pictures"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    const FileDialogSeen seen = AskAndCancel(c.folder);
    EXPECT_EQ(seen.folder, there);
    EXPECT_TRUE(seen.name.isEmpty()) << seen.name.toStdString();
  }
}
