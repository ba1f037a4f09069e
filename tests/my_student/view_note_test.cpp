/*
 * Drives the viewer of a lesson's note pictures, which requests a list of addresses, has the
 * pictures downloaded, and reads and saves them on the helper thread. Recorders take the place of
 * the network: Open answers the list, Answer delivers one download as a local path, and Settle
 * lets the helper's work and its reply finish. Several tests hold the helper thread or answer
 * late, to check that results for a page or lesson already left are dropped. The last test covers
 * the file names made from addresses.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "foundation/task_thread_ids.h"
#include "my_student/ui/view_note_form_ex.h"
#include "student_fixture.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_task_threads.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/s_toast.h"

namespace {

// Rows are added from the highest number down: 3 gives note2, note1, note0. The viewer's first
// download is note0 all the same, so it turns the list round. A count of 0 leaves the object
// without a course-note member.
Json::Value NoteUrls(int count) {
  Json::Value data(Json::objectValue);
  for (int i = count; i > 0; --i) {
    Json::Value row;
    row["resContent"] = "https://cdn.test/note" + std::to_string(i - 1) + ".png";
    data["course-note"].append(row);
  }
  return data;
}

class NoteViewer : public ::testing::Test {
protected:
  // No event loop runs between tests, so the closed window's deferred deletion is carried out by
  // hand. Message texts a test did not look at are taken away too, or the next test would find
  // them.
  void TearDown() override {
    if (window_ != nullptr) {
      window_->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TakeMsgBoxTexts();
  }

  // Opens the lesson and answers its list with count pictures.
  void Open(const std::string& course_id, int count) {
    // The lesson must differ from the one on show: reopening the same one sends no request, and
    // AnswerLast would then answer an older one.
    window_ = ShowViewNoteForm(course_id, "online-course");
    recorder_.AnswerLast(RequestRecorder::Success(NoteUrls(count)));
  }

  // Runs the reads and saves handed to the helper thread, and their replies.
  static void Settle() {
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  }

  // The number counts downloads in the order they were requested over the whole test, so it
  // differs from the page number once a second lesson is opened.
  void Answer(size_t picture, const std::string& path) {
    pictures_.Answer(picture, path);
    Settle();
  }

  // A step can start a read on the helper thread, so its result is awaited before the caller
  // checks anything.
  static void Click(QPushButton* button) {
    button->click();
    Settle();
  }

  QRgb Shown() const {
    return window_->ImageLabel()->pixmap(Qt::ReturnByValue).toImage().pixel(10, 10);
  }

  StudentRequests recorder_;
  PictureRecorder pictures_;
  // Not owned here: TearDown closes the window and leaves its deletion to Qt.
  ViewNoteFormEx* window_ = nullptr;
  const std::string red_ = StudentTestPicture("red.png", Qt::red);
  // Blue alone is 80 by 20, which lets tests tell the picture at its own size from the one scaled
  // for the label.
  const std::string blue_ = StudentTestPicture("blue.png", Qt::blue, QSize(80, 20));
  const std::string green_ = StudentTestPicture("green.png", Qt::green);
};

TEST_F(NoteViewer, OutOfOrderDownloadsShowPictureZeroFirstAndArrowsFollow) {
  Open("9", 3);
  ASSERT_EQ(pictures_.Count(), 3u);
  EXPECT_EQ(pictures_.At(0).url, "https://cdn.test/note0.png");
  // Page 0 is current and its picture is still under way, so the arrival of picture 1 changes
  // nothing on screen.
  Answer(1, blue_);
  EXPECT_TRUE(window_->ImageLabel()->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_TRUE(window_->RightButton()->isHidden());
  Answer(0, red_);
  EXPECT_EQ(Shown(), QColor(Qt::red).rgb());
  EXPECT_TRUE(window_->LeftButton()->isHidden());
  EXPECT_FALSE(window_->RightButton()->isHidden());
  Click(window_->RightButton());
  EXPECT_EQ(Shown(), QColor(Qt::blue).rgb());
  EXPECT_EQ(window_->ImageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(460, 345));
  EXPECT_EQ(window_->CurrentImage().size(), QSize(80, 20));  // saved at its own size
  Click(window_->RightButton());  // picture 2 not there yet: blue stays
  EXPECT_EQ(Shown(), QColor(Qt::blue).rgb());
  // The arrows follow the page and not the picture: page 2 is the last one, so the right arrow
  // goes although blue is still shown.
  EXPECT_TRUE(window_->RightButton()->isHidden());
  EXPECT_FALSE(window_->LeftButton()->isHidden());
  // Page 2 is already current, so its picture appears on arrival, without another click.
  Answer(2, green_);
  EXPECT_EQ(Shown(), QColor(Qt::green).rgb());
}

// Stepping through the pictures moves neither the picture nor the arrow under the
// teacher's mouse, whichever arrows show.
TEST_F(NoteViewer, ThePictureAndTheArrowsKeepTheirPlaceWhileStepping) {
  Open("9", 3);
  Answer(0, red_);
  Answer(1, blue_);
  Answer(2, green_);
  const auto place = [&](QWidget* widget) { return widget->mapTo(window_, QPoint(0, 0)); };
  // Page 0 shows only the right arrow, page 1 both and page 2 only the left one, so the steps
  // below go through each arrangement.
  const QPoint right = place(window_->RightButton());
  const QPoint picture = place(window_->ImageLabel());
  Click(window_->RightButton());
  ASSERT_FALSE(window_->LeftButton()->isHidden());
  EXPECT_EQ(place(window_->RightButton()), right);
  EXPECT_EQ(place(window_->ImageLabel()), picture);
  const QPoint left = place(window_->LeftButton());
  Click(window_->RightButton());
  ASSERT_TRUE(window_->RightButton()->isHidden());
  EXPECT_EQ(place(window_->LeftButton()), left);
  EXPECT_EQ(place(window_->ImageLabel()), picture);
}

// Pictures are read on the helper thread; a page left before its picture was read
// does not show it.
TEST_F(NoteViewer, PicturesAreReadAsideAndAPageLeftMeanwhileShowsNothing) {
  Open("9", 2);
  Answer(1, blue_);
  // Red cannot be read while the thread is held, and the page moves on to 1 meanwhile. After the
  // release red's result belongs to a page already left and must not replace blue.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    pictures_.Answer(0, red_);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_->ImageLabel()->pixmap(Qt::ReturnByValue).isNull());
    // Clicked directly, because Click() would flush the very thread that is being held.
    window_->RightButton()->click();
  }));
  Settle();
  EXPECT_EQ(Shown(), QColor(Qt::blue).rgb());
  EXPECT_EQ(window_->CurrentImage().size(), QSize(80, 20));
}

// The page shown can change with no read of its own (its picture not downloaded
// yet, another lesson opened): a read still pending for the page left is dropped.
TEST_F(NoteViewer, AReadPendingWhenThePageChangesWithoutAReadShowsNothing) {
  const struct {
    const char* change;
    const char* lesson;
    std::function<void()> act;
  } cases[] = {
      {"step to a page not downloaded", "10", [&] { window_->RightButton()->click(); }},
      {"open another lesson", "12", [&] { ShowViewNoteForm("11", "online-course"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // Download numbers go on rising from pass to pass, so each pass notes where its own begin.
    const size_t first = pictures_.Count();
    Open(c.lesson, 2);
    ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
      pictures_.Answer(first, red_);
      QCoreApplication::processEvents();
      c.act();
    }));
    Settle();
    EXPECT_TRUE(window_->ImageLabel()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_TRUE(window_->CurrentImage().isNull());
  }
}

TEST_F(NoteViewer, AFailedPictureToastsAndKeepsThePreviousOne) {
  Open("9", 2);
  Answer(0, red_);
  Answer(1, "");
  Click(window_->RightButton());
  // The page is now 1, but with no picture to put there the label keeps red.
  EXPECT_EQ(Shown(), QColor(Qt::red).rgb());
  EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(), QObject::tr("VIEW_NOTE_SHOWMSGTOAST"));
}

TEST_F(NoteViewer, TheSameLessonIsNotReloadedAnotherDropsTheEarlierDownloads) {
  Open("9", 1);
  const size_t requests = recorder_.Count();
  EXPECT_EQ(ShowViewNoteForm("9", "online-course"), window_);
  EXPECT_EQ(recorder_.Count(), requests);
  Open("10", 1);
  EXPECT_EQ(recorder_.Count(), requests + 1);
  // Download 0 belongs to lesson 9 and download 1 to lesson 10. Both are a first picture, so the
  // page number alone could not tell the late one apart.
  Answer(0, red_);  // the first lesson's picture, late
  EXPECT_TRUE(window_->ImageLabel()->pixmap(Qt::ReturnByValue).isNull());
  Answer(1, blue_);
  EXPECT_EQ(Shown(), QColor(Qt::blue).rgb());
}

TEST_F(NoteViewer, ALateListOfTheEarlierLessonIsDropped) {
  window_ = ShowViewNoteForm("9", "online-course");
  // Another lesson opens in the same window, so window_ stays valid without taking the result.
  ShowViewNoteForm("10", "online-course");
  // The newest request is lesson 10's list, so the one before it is lesson 9's. Its two pictures
  // must not start a download.
  recorder_.Answer(recorder_.Count() - 2, RequestRecorder::Success(NoteUrls(2)));
  EXPECT_EQ(pictures_.Count(), 0u);
  recorder_.AnswerLast(RequestRecorder::Success(NoteUrls(0)));
  EXPECT_FALSE(window_->EmptyPage()->isHidden());
  EXPECT_TRUE(window_->SaveButton()->isHidden());
}

TEST_F(NoteViewer, SavingWithoutAPictureOrToAnUnwritablePlaceFails) {
  Open("9", 1);
  window_->SaveCurrentImage(QString::fromStdString(red_) + "-copy.png");
  Settle();
  // Taking the texts also empties them, so the next check sees only the message of its own save.
  EXPECT_EQ(TakeMsgBoxTexts().size(), 1u);
  Answer(0, red_);
  // Nobody can create files or folders under /proc, not even root, so this write fails whoever
  // runs the test.
  window_->SaveCurrentImage("/proc/no-such-place/note.png");
  Settle();
  EXPECT_EQ(TakeMsgBoxTexts(), std::vector<QString>{QObject::tr("VIEW_NOTE_SHOWAUTOCLOSEMSGBOX_MSG")});
  const QString copy = QString::fromStdString(red_) + "-copy.png";
  window_->SaveCurrentImage(copy);
  Settle();
  // The file has the picture's own 40 by 30, not the size it is scaled to on the label.
  EXPECT_EQ(QImage(copy).size(), QSize(40, 30));
  EXPECT_TRUE(TakeMsgBoxTexts().empty());
}

// The picture is written on the helper thread; the GUI thread goes on meanwhile.
TEST_F(NoteViewer, SavingWritesNothingWhileTheHelperThreadIsHeld) {
  Open("9", 1);
  Answer(0, red_);
  const QString copy = QString::fromStdString(red_) + "-held.png";
  // A copy left by an earlier run would look like a write made during the hold.
  QFile::remove(copy);
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    window_->SaveCurrentImage(copy);
    EXPECT_FALSE(QFileInfo::exists(copy));
  }));
  Settle();
  EXPECT_EQ(QImage(copy).size(), QSize(40, 30));
}

TEST_F(NoteViewer, AFailedListShowsTheServiceMessage) {
  window_ = ShowViewNoteForm("9", "online-course");
  recorder_.AnswerLast(RequestRecorder::Failure(500));
  EXPECT_EQ(TakeMsgBoxTexts(), std::vector<QString>{"failed"});
  EXPECT_EQ(pictures_.Count(), 0u);
}

// The name is 32 hash characters plus a lower-case extension: x.PNG?y=1 gives 32 + 4, with the
// query left out. An ending such as tar%2F.. is not taken as an extension, and noext has none, so
// both names stay at 32.
TEST(StudentPictureNames, AHashOfTheUrlAndAShortExtension) {
  const std::string name = StudentPictureName("https://cdn.test/a/../../x.PNG?y=1");
  EXPECT_EQ(name.size(), 32u + 4u);
  EXPECT_EQ(name.substr(32), ".png");
  EXPECT_EQ(StudentPictureName("https://cdn.test/x.tar%2F..").size(), 32u);
  EXPECT_EQ(StudentPictureName("https://cdn.test/noext").size(), 32u);
  EXPECT_NE(StudentPictureName("https://cdn.test/1.png"), StudentPictureName("https://cdn.test/2.png"));
}

}  // namespace
