/*
 * Checks the tile that shows an error note's picture and name, and the page for a teacher without
 * students. A tile given a note asks for a download, which PictureRecorder holds; the test answers
 * it with a local path, and Settle then lets the helper thread read the file and the GUI thread
 * take the result.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "foundation/string_util.h"
#include "foundation/task_thread_ids.h"
#include "foundation/user_folders.h"
#include "my_student/ui/error_book_image_item.h"
#include "my_student/ui/my_stu_empty_form_ex.h"
#include "student_fixture.h"
#include "tests/support/wait_until.h"
#include "shell/navigation/transfer_station.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/test_task_threads.h"

namespace {

ErrorSubjectItem Note(std::u16string name) {
  ErrorSubjectItem note;
  note.id = 7;
  note.name = std::move(name);
  note.url = "https://cdn.test/a/note.PNG";
  return note;
}

// Pictures are read on the helper thread.
const bool kThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

// Runs what the helper thread was given and what it handed back to the GUI thread.
void Settle() {
  // The flush has to come first, as processEvents delivers only replies that are already queued.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
}

// The fetch makes a missing folder, on its own thread; no folder means the files folder.
TEST(ErrorBookTile, DownloadsIntoItsFolderOrElseTheFilesFolder) {
  for (const std::u16string& folder : {std::u16string(u"/no/such/folder/"), std::u16string()}) {
    PictureRecorder pictures;
    ErrorBookImageItem tile;
    // Set before SetErrorItem, which sends the request at once with the folder known by then.
    tile.picture_folder = folder;
    tile.SetErrorItem(Note(u"勾股定理"));
    ASSERT_EQ(pictures.Count(), 1u);
    EXPECT_EQ(pictures.At(0).folder, UTF16ToUTF8(folder.empty() ? GetFilesDir() : folder));
    EXPECT_EQ(pictures.At(0).name, StudentPictureName("https://cdn.test/a/note.PNG"));
  }
}

TEST(ErrorBookTile, ShowsOnlyPictures) {
  PictureRecorder pictures;
  ErrorBookImageItem tile;
  tile.SetErrorItem(Note(u"勾股定理"));
  ASSERT_EQ(pictures.Count(), 1u);

  pictures.Answer(0, "");  // a failed download
  Settle();
  EXPECT_TRUE(tile.Picture()->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_TRUE(tile.Item().localPath.empty());

  const std::string text = WriteTestFile("not_a_picture.png", "text").toStdString();
  pictures.Answer(0, text);
  Settle();
  EXPECT_TRUE(tile.Picture()->pixmap(Qt::ReturnByValue).isNull());
  // The download itself succeeded, so the path is kept although the text cannot be decoded as a
  // picture.
  EXPECT_EQ(tile.Item().localPath, text);

  // Only the last slash becomes a backslash, so dir/tile.png turns into dir\tile.png. The tile has
  // to turn it back, since outside Windows a backslash is an ordinary character of a file name.
  std::string windows_form = StudentTestPicture("tile.png", Qt::red);
  pictures.Answer(0, windows_form.replace(windows_form.rfind('/'), 1, "\\"));
  Settle();
  ASSERT_FALSE(tile.Picture()->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_EQ(tile.Picture()->pixmap(Qt::ReturnByValue).size(), QSize(195, 114));
  EXPECT_EQ(tile.Item().localPath.find('\\'), std::string::npos);
}

TEST(ErrorBookTile, ALongNameEndsInDotsWithinTheTile) {
  PictureRecorder pictures;
  ErrorBookImageItem tile;
  // Forty wide characters of about 13 pixels each need some 520 pixels, far more than the 154
  // allowed, so the name must be cut.
  tile.SetErrorItem(Note(std::u16string(40, u'题')));
  const QString shown = tile.Title()->text();
  ASSERT_TRUE(shown.endsWith("..."));
  QFont font = tile.Title()->font();
  font.setPixelSize(13);
  // The three dots are taken off before measuring: the limit holds for the kept characters, and
  // the dots come on top.
  EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown.chopped(3)), 154);
  EXPECT_TRUE(tile.NewMark()->isHidden());
  tile.SetNewMarkVisible(true);
  EXPECT_FALSE(tile.NewMark()->isHidden());
}

TEST(EmptyStudentPage, TheFullFormSendsToTheHomePageTheSmallFormHasNoButton) {
  std::vector<int> pages;
  const auto connection =
      QObject::connect(TransferStation::GetInstance(), &TransferStation::SignalSwitchWidget,
                       [&pages](int page, int, void*) { pages.push_back(page); });
  MyStuEmptyFormEx page;
  EXPECT_FALSE(page.GrabButton()->isHidden());
  EXPECT_FALSE(page.SecondLine()->text().isEmpty());
  page.GrabButton()->click();
  // Even an empty text switches to the small form, which hides the button and clears the second
  // line.
  page.SetSingleText("");
  EXPECT_TRUE(page.GrabButton()->isHidden());
  EXPECT_TRUE(page.FirstLine()->text().isEmpty());
  EXPECT_TRUE(page.SecondLine()->text().isEmpty());
  // The lambda refers to the local vector while the sender is a singleton that outlives the test,
  // so the connection is cut here.
  QObject::disconnect(connection);
  EXPECT_EQ(pages, std::vector<int>{0});
}

}  // namespace
