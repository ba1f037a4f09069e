#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "tests/support/scratch_folder.h"
#include "ui_kit/picture_save_dialog.h"

namespace {

struct DialogSeen {
  QString folder;
  QString name;
};

// Asks with the given start folder and cancels the dialog as soon as it shows,
// noting where it opened and the name it offered.
DialogSeen AskAndCancel(const QString& start) {
  DialogSeen seen;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (dialog != nullptr && dialog->isVisible()) {
        watcher.stop();
        seen.folder = dialog->directory().absolutePath();
        seen.name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->reject();
        return;
      }
    }
  });
  watcher.start();
  EXPECT_TRUE(AskPictureSavePath("save", start, nullptr).isEmpty());
  return seen;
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
    const DialogSeen seen = AskAndCancel(c.folder);
    EXPECT_EQ(seen.folder, there);
    EXPECT_TRUE(seen.name.isEmpty()) << seen.name.toStdString();
  }
}
