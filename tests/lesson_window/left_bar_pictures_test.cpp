/*
 * Follows pictures into the lesson from each source: local files, a screen capture, the student, a
 * phone, start pages and the service's list. PictureCalls stands in for the outside world: it
 * keeps the callbacks the bar hands over, and a test then calls them to play an upload's progress,
 * success or failure. Outgoing files arrive in batches on the API task thread, while commands are
 * recorded as text such as "6 address" for a new picture and "11 2" for a shown page. The fake
 * must be installed before the bar is built, because the bar binds its uploader while it is
 * constructed.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/literal_text.h"
#include "foundation/task_thread_ids.h"
#include "foundation/user_folders.h"
#include "lesson/board/board_records.h"
#include "lesson/board/ui/class_courseware_item_form_ex.h"
#include "lesson/board/ui/class_courseware_second_menu_form.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/core/lesson_command_type.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/upload_progress_window.h"
#include "pick_in_file_dialog.h"
#include "recording_lesson_window.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/image_clip_window.h"
#include "ui_kit/msg_box.h"
#include "ui_kit/s_toast.h"
#include "ui_kit/window_registry.h"

namespace {

// Kept for the effect of its initialiser, which asks for the API task thread during static
// initialisation, before a test runs.
const bool kThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadApi));

constexpr char kHost[] = "https://files.example.com/";

std::string Address(const std::string& name) { return kHost + name; }

// A lesson window whose student's client version the test chooses.
class PictureLessonWindow : public RecordingLessonWindow {
public:
  // Tests lower peer_version to play an older student client. The default of 9 passes the
  // version-six check for student pictures.
  int GetPeerClientVersion() const override { return peer_version; }
  // Does nothing, so a click on start has no effect in these tests.
  void ClickStart() override {}
  int peer_version = 9;
};

// Plays the uploader, the command channel and the capture overlay for the bar,
// recording what it is asked; the uploader's answers come from another thread.
struct PictureCalls {
  // One upload request: the files in their order and the page index the first of them is to take.
  struct Batch {
    std::vector<std::u16string> paths;
    int first_page;
  };

  // The installed functions hold this object's address, so it must outlive the bar that calls
  // them. The destructor takes them out again.
  PictureCalls() {
    LessonWindowCalls calls;
    calls.send_command = [this](int type, const void* first, const void*) {
      // The arguments come as untyped pointers, and the command type says how to read them: text
      // for a picture address, an int for the others. A command without a first argument is not
      // recorded, and the second argument is dropped.
      if (type == TEA_UPLOAD_IMG) {
        commands.push_back("6 " + std::string(static_cast<const char*>(first)));
      } else if (first != nullptr) {
        commands.push_back(std::to_string(type) + " " +
                           std::to_string(*static_cast<const int*>(first)));
      }
    };
    calls.upload_notes = [](std::vector<UploadCourseware>) {};
    // Keeps the latest session id and callbacks, so a new bind replaces the earlier one.
    calls.bind_picture_uploader = [this](int64_t im_id,
                                         LessonWindowCalls::PictureUploadCallbacks callbacks) {
      bound_im_id = im_id;
      uploader = std::move(callbacks);
    };
    // Runs on the API task thread while the test reads from its own, hence the lock.
    calls.upload_board_pictures = [this](const std::vector<std::u16string>& paths, int first_page) {
      std::lock_guard<std::mutex> hold(mutex);
      batches.push_back({paths, first_page});
    };
    calls.check_student_pictures = [this] { ++checks; };
    SetLessonWindowCalls(calls);
    // Keeps both callbacks without calling either, so the test decides whether the capture
    // succeeds or is cancelled.
    GetLessonWindowPorts().start_capture = [this](std::function<void(const QPixmap&)> done,
                                                  std::function<void()> cancel) {
      captured = std::move(done);
      cancelled = std::move(cancel);
    };
  }
  ~PictureCalls() {
    SetLessonWindowCalls({});
    GetLessonWindowPorts().start_capture = nullptr;
  }

  // What the API task thread handed the uploader, once it has run.
  std::vector<Batch> Batches() {
    // The flush must come before the lock: the queued upload takes the same mutex on the API
    // thread, and waiting for it with the mutex held would never end.
    FlushTaskThread(kThreadApi);
    std::lock_guard<std::mutex> hold(mutex);
    return batches;
  }

  template <typename Callback, typename... Args>
  static void AnswerFromAnotherThread(const Callback& callback, Args... args) {
    // Joining first ensures the callback has returned while the arguments it refers to are still
    // alive. Whatever it posted to the GUI thread then runs in processEvents(). A callback that
    // waited for the GUI thread would hang at the join.
    std::thread([&] { callback(args...); }).join();
    QApplication::processEvents();
  }

  // Guards batches, which the API thread fills.
  std::mutex mutex;
  std::vector<Batch> batches;
  std::vector<std::string> commands;
  int64_t bound_im_id = 0;
  LessonWindowCalls::PictureUploadCallbacks uploader;
  int checks = 0;
  std::function<void(const QPixmap&)> captured;
  std::function<void()> cancelled;
};

// Builds one answer of the uploader. For a failed picture the url field carries the error text
// instead of an address.
UploadImage Uploaded(const std::string& url, int page, bool success = true) {
  UploadImage image;
  image.success = success;
  image.url = url;
  image.page = page;
  image.filePath = u"/tmp/picked.png";
  return image;
}

// The visible message box's text, or empty.
QString ShownBoxText() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<MsgBox*>(widget); box && box->isVisible()) {
      return box->TextLabel()->text();
    }
  }
  // An empty text stands for "no box shown", so tests can compare it directly.
  return QString();
}

void LeftBarPicturesTestCloseBoxes() {
  // topLevelWidgets() returns a list of its own, so deleting boxes does not disturb the loop.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<MsgBox*>(widget)) {
      delete box;
    }
  }
}

class LeftBarPicturesTest : public ::testing::Test {
protected:
  // The lesson window is created before the bar. Toast text and message boxes outlive a single
  // test, so they are cleared here.
  void SetUp() override {
    window_ = new PictureLessonWindow;
    window_->Create();
    bar_ = std::make_unique<ClassOnlineLeftBarFormEx>(7001);
    SToast::GetInstance()->MessageLabel()->clear();
    // Boxes other tests left open are not this test's.
    LeftBarPicturesTestCloseBoxes();
    // Drops whatever building the bar sent, so each test starts with an empty record.
    fake_.commands.clear();
  }
  void TearDown() override {
    // What a test left on the task thread shows its box now, not in the next test.
    FlushTaskThread(kThreadApi);
    // Delivers what the flushed tasks posted while the bar still exists to receive it.
    QCoreApplication::sendPostedEvents();
    bar_.reset();
    delete window_;
    // Deleting null does nothing, so a test that had no upload window needs no check here.
    delete GetUploadProgressWindow();
    LeftBarPicturesTestCloseBoxes();
    // Deferred deletes wait for an event loop unless they are asked for by type, so they are run
    // by name before the next test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QListWidget* Pictures() const { return bar_->List(ClassOnlineLeftBarFormEx::kTabPicture); }
  int PictureBoards() const { return bar_->Boards()->GetBoardCount(kBoardPicture, -1); }
  QString Toast() const { return SToast::GetInstance()->MessageLabel()->text(); }

  // As a member it is built before SetUp() makes the bar, and it is destroyed after TearDown() has
  // deleted it.
  PictureCalls fake_;
  PictureLessonWindow* window_ = nullptr;
  std::unique_ptr<ClassOnlineLeftBarFormEx> bar_;
};

// Picks the files in the bar's file dialog, as the teacher would.
class LocalPicturesTest : public LeftBarPicturesTest {
protected:
  // Writes a small real picture. The file format follows the name's suffix, so "b.jpg" is a JPEG
  // and "a.png" a PNG.
  QString Picture(const QString& name) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = folder_.filePath(name);
    image.save(path);
    return path;
  }
  // The name may end in .png while the content is text, so just reading the file can tell it from
  // a picture. The file is closed when the function returns.
  QString NotAPicture(const QString& name) {
    const QString path = folder_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("plain text, not a picture");
    return path;
  }
  void Pick(const QStringList& paths) {
    // The answer is arranged first, because the slot below is what opens the dialog.
    PickInNextFileDialog(folder_.path(), paths);
    bar_->SlotAddCourseware(kAddLocalPicture);
  }

  QTemporaryDir folder_;
};

TEST_F(LocalPicturesTest, NinePicturesUploadTenDoNotAndOnlyPicturesGo) {
  QStringList nine;
  for (int i = 0; i < 9; ++i) {
    nine << Picture(QString("p%1.png").arg(i));
  }
  Pick(nine);
  std::vector<PictureCalls::Batch> batches = fake_.Batches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].paths.size(), 9u);
  // The new pictures go after the existing ones: with one default page, nine files start at page
  // 1.
  EXPECT_EQ(batches[0].first_page, PictureBoards());
  EXPECT_EQ(bar_->PictureFolder(), QDir(folder_.path()).absolutePath());

  QStringList ten = nine;
  ten << Picture("p9.png");
  Pick(ten);
  // Still the one batch from before: ten files are refused as a whole, not cut down to nine.
  EXPECT_EQ(fake_.Batches().size(), 1u);
  EXPECT_EQ(Toast(), QObject::tr("CLASS_ONLINE_LEFT_BAR_MSG_TOAST"));

  // Three files are picked and the false picture is dropped from the middle; the other two keep
  // their order. Two must remain, since a single picture goes to the clip window instead.
  Pick({Picture("a.png"), NotAPicture("notes.png"), Picture("b.jpg")});
  batches = fake_.Batches();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[1].paths,
            (std::vector<std::u16string>{folder_.filePath("a.png").toStdU16String(),
                                         folder_.filePath("b.jpg").toStdU16String()}));
}

TEST_F(LocalPicturesTest, OnePictureOpensTheClipWindowAndOnlyItsCutIsUploaded) {
  // Picks one file and returns the clip window. The QPointer turns null when the window is
  // deleted, so later checks and the final delete cannot touch a dead window.
  const auto open_clip = [this] {
    Pick({Picture("one.png")});
    // The clip window reads the picture on the helper thread.
    EXPECT_TRUE(FlushTaskThread(kThreadUiHelper));
    QApplication::processEvents();
    return QPointer<ImageClipWindow>(
        qobject_cast<ImageClipWindow*>(WindowRegistry::GetInstance().GetWindow(
            ImageClipWindow::kWindowKey, ImageClipWindow::kWindowKey)));
  };
  QPointer<ImageClipWindow> clip = open_clip();
  ASSERT_NE(clip, nullptr);
  clip->CancelButton()->click();
  // Runs a delete that the cancel may have deferred, so the second opening does not find the first
  // window in the registry.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(fake_.Batches().empty());

  clip = open_clip();
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(fake_.Batches().empty());
  clip->UploadButton()->click();
  // The cut is written on the helper thread and handed over once it is whole.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QApplication::processEvents();
  const std::vector<PictureCalls::Batch> batches = fake_.Batches();
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].paths.size(), 1u);
  // The uploaded file lies in the screenshot folder and not in the picked one, which shows that
  // the cut is sent and not the original.
  EXPECT_EQ(QFileInfo(QString::fromStdU16String(batches[0].paths[0])).absoluteDir(),
            QDir(QString::fromStdU16String(GetScreenShotDir())));
  delete clip.data();
}

TEST_F(LeftBarPicturesTest, BindsTheUploaderToTheLessonSession) {
  EXPECT_EQ(fake_.bound_im_id, 7001);
  // A new session must bind again with its own id; otherwise answers would still belong to 7001.
  bar_->ResetImageUploads(7002);
  EXPECT_EQ(fake_.bound_im_id, 7002);
}

TEST_F(LeftBarPicturesTest, ASuccessAnnouncesEachPictureInOrderAddsPagesSelectsTheLastAndCloses) {
  // A progress report brings up the upload window, without which the check that it closes would
  // prove nothing.
  PictureCalls::AnswerFromAnotherThread(fake_.uploader.on_progress, 50.0);
  ASSERT_NE(GetUploadProgressWindow(), nullptr);
  const std::string first = Address("PC_rtst_pic_page1_leaf1_42_1700000000001");
  const std::string second = Address("PC_rtst_pic_page2_leaf2_42_1700000000002");
  PictureCalls::AnswerFromAnotherThread(
      fake_.uploader.on_finish, std::vector<UploadImage>{Uploaded(first, 1), Uploaded(second, 2)});
  // The count of page switches is left open. What matters is that both announcements come first,
  // in order, and that the last command names page 2, the last picture.
  ASSERT_GE(fake_.commands.size(), 3u);
  EXPECT_EQ(fake_.commands[0], "6 " + first);
  EXPECT_EQ(fake_.commands[1], "6 " + second);
  EXPECT_EQ(fake_.commands.back(), "11 2");
  // The default page at row 0 stays, and the two pictures take rows 1 and 2.
  EXPECT_EQ(Pictures()->count(), 3);
  EXPECT_EQ(Pictures()->currentRow(), 2);
  EXPECT_EQ(bar_->CurrentTab(), ClassOnlineLeftBarFormEx::kTabPicture);
  EXPECT_EQ(bar_->Boards()->GetBoardInfo(kBoardPicture, 2, -1).imageUrl, second);
  EXPECT_EQ(GetUploadProgressWindow(), nullptr);
  EXPECT_TRUE(ShownBoxText().isEmpty());
}

TEST_F(LeftBarPicturesTest, AFailedPictureIsNeitherAnnouncedNorAddedAndIsTold) {
  const std::string kept = Address("PC_rtst_pic_page1_leaf1_42_1700000000001");
  PictureCalls::AnswerFromAnotherThread(
      fake_.uploader.on_finish,
      std::vector<UploadImage>{Uploaded("upload error", 1, false), Uploaded(kept, 1)});
  ASSERT_GE(fake_.commands.size(), 2u);
  EXPECT_EQ(fake_.commands[0], "6 " + kept);
  EXPECT_EQ(fake_.commands.back(), "11 1");
  EXPECT_EQ(Pictures()->count(), 2);
  EXPECT_EQ(ShownBoxText(), GetLiteralText("pic_upload_error"));
}

// The service may start the new pictures past the pages the teacher has: the
// teacher is shown the picture's own page, and the student is told that page.
TEST_F(LeftBarPicturesTest, APictureBeyondTheListIsShownOnItsOwnPage) {
  const std::string picture = Address("PC_rtst_pic_page3_leaf3_42_1700000000003");
  PictureCalls::AnswerFromAnotherThread(fake_.uploader.on_finish,
                                        std::vector<UploadImage>{Uploaded(picture, 3)});
  ASSERT_GE(fake_.commands.size(), 2u);
  EXPECT_EQ(fake_.commands[0], "6 " + picture);
  // No other page may be named on the way: a student told of page 1 or 2 first would be shown an
  // empty page.
  for (size_t i = 1; i < fake_.commands.size(); ++i) {
    EXPECT_EQ(fake_.commands[i], "11 3");
  }
  ASSERT_EQ(Pictures()->count(), PictureBoards());
  EXPECT_EQ(Pictures()->currentRow(), 3);
  const CoursewareBoardInfo shown = bar_->Boards()->GetShownBoardInfo();
  EXPECT_EQ(shown.kind, kBoardPicture);
  EXPECT_EQ(shown.index, 3);
  EXPECT_EQ(shown.imageUrl, picture);
  // The rows filled in before page 3 must carry their own index too, or a click on one would show
  // the wrong page.
  for (int row = 0; row < Pictures()->count(); ++row) {
    auto* thumbnail =
        qobject_cast<ClassCoursewareItemFormEx*>(Pictures()->itemWidget(Pictures()->item(row)));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->PageIndex(), row);
  }
}

TEST_F(LeftBarPicturesTest, AnApiFailureClosesTheProgressAndShowsTheMessage) {
  PictureCalls::AnswerFromAnotherThread(fake_.uploader.on_progress, 20.0);
  PictureCalls::AnswerFromAnotherThread(fake_.uploader.on_api_fail, std::u16string(u"busy"));
  // Runs the window's deferred delete, if any, before the test looks for it.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(GetUploadProgressWindow(), nullptr);
  EXPECT_EQ(ShownBoxText(), GetLiteralText("pic_upload_error") + "busy");
  EXPECT_TRUE(fake_.commands.empty());
}

TEST_F(LeftBarPicturesTest, ACancelledCaptureRestoresTheWindowAndUploadsNothing) {
  bar_->SlotAddCourseware(kAddScreenshot);
  EXPECT_EQ(window_->calls, std::vector<std::string>{"MinimiseForCapture"});
  // The flag is static and so shared by all bars. Each capture path must reset it, or it would
  // carry over into later tests.
  EXPECT_TRUE(ClassOnlineLeftBarFormEx::IsMinimisedForCapture());
  bar_->SlotCaptureScreen();
  // Calling an empty std::function throws, so the test first makes sure the bar handed over its
  // cancel callback.
  ASSERT_TRUE(fake_.cancelled);
  fake_.cancelled();
  EXPECT_EQ(window_->calls,
            (std::vector<std::string>{"MinimiseForCapture", "RestoreAfterCapture"}));
  EXPECT_FALSE(ClassOnlineLeftBarFormEx::IsMinimisedForCapture());
  EXPECT_TRUE(fake_.Batches().empty());
}

TEST_F(LeftBarPicturesTest, WithoutACaptureTheWindowComesBack) {
  // With no overlay there is no callback to bring the window back, so the bar must restore it by
  // itself.
  GetLessonWindowPorts().start_capture = nullptr;
  bar_->SlotAddCourseware(kAddScreenshot);
  bar_->SlotCaptureScreen();
  EXPECT_EQ(window_->calls,
            (std::vector<std::string>{"MinimiseForCapture", "RestoreAfterCapture"}));
  EXPECT_FALSE(ClassOnlineLeftBarFormEx::IsMinimisedForCapture());
}

TEST_F(LeftBarPicturesTest, ACaptureIsSavedAndUploadedAfterTheExistingPictures) {
  bar_->SlotAddCourseware(kAddScreenshot);
  bar_->SlotCaptureScreen();
  QPixmap picture(64, 48);
  picture.fill(Qt::red);
  fake_.captured(picture);
  EXPECT_EQ(window_->calls.back(), "RestoreAfterCapture");
  const std::vector<PictureCalls::Batch> batches = fake_.Batches();
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].paths.size(), 1u);
  const QString saved = QString::fromStdU16String(batches[0].paths[0]);
  EXPECT_TRUE(QFileInfo(saved).fileName().startsWith("PC_screen_capture_"));
  // Reading the saved file back at 64 by 48 shows that the whole capture was written.
  EXPECT_EQ(QImage(saved).size(), QSize(64, 48));
  EXPECT_EQ(batches[0].first_page, PictureBoards());
}

TEST_F(LeftBarPicturesTest, ACaptureThatCannotBeSavedIsToldAndNotUploaded) {
  bar_->SlotCaptureScreen();
  // A null pixmap cannot be written to a file, which makes the save fail.
  fake_.captured(QPixmap());
  EXPECT_TRUE(fake_.Batches().empty());
  // The box is not up yet when the callback returns, so the test waits for it to appear.
  ASSERT_TRUE(WaitUntil([] { return !ShownBoxText().isEmpty(); }));
  EXPECT_EQ(ShownBoxText(), GetLiteralText("screenshot_error"));
}

TEST_F(LeftBarPicturesTest, TheStudentsPictureRaisesTheNoticeAndTheDotUnlessPicturesAreShown) {
  const std::string student = Address("PC_rtsp_pic_page1_leaf1_7_1700000000000.png");
  bar_->SelectTab(ClassOnlineLeftBarFormEx::kTabWhiteBoard);
  bar_->AddPicturesByName({student});
  EXPECT_EQ(Toast(), GetLiteralText("students_uploaded_pictures_pay_attention"));
  // The bar is not shown in this test, so isVisible() would be false either way. isHidden() tells
  // whether the dot itself was switched off.
  EXPECT_FALSE(bar_->RedDot()->isHidden());
  EXPECT_EQ(Pictures()->count(), 2);
  EXPECT_EQ(bar_->Boards()->GetBoardInfo(kBoardPicture, 1, -1).uploadSource, 1);

  bar_->SelectTab(ClassOnlineLeftBarFormEx::kTabPicture);
  EXPECT_TRUE(bar_->RedDot()->isHidden());
  // The picture tab is in front now, so the new page is added without raising the dot again.
  bar_->AddPicturesByName({Address("PC_rtsp_pic_page2_leaf2_7_1700000000000.png")});
  EXPECT_TRUE(bar_->RedDot()->isHidden());
  EXPECT_EQ(Pictures()->count(), 3);
}

TEST_F(LeftBarPicturesTest, BadNamesMakeNoPageAndNoCommand) {
  // In turn: a path step before the name, no leaf part, a leaf number that is too large, no
  // address in front, and an empty text.
  const std::vector<std::string> bad = {
      Address("../PC_rtsp_pic_page1_leaf1_7"),
      Address("PC_rtsp_pic_page1_7"),
      Address("PC_rtsp_pic_page1_leaf1000000000_7"),
      "PC_rtsp_pic_page1_leaf1_7",
      "",
  };
  const int boards = PictureBoards();
  // The four entry points read page numbers from names, so each must refuse the whole list without
  // a page, a command or a toast.
  bar_->AddPicturesByName(bad);
  bar_->AddPhonePictures(bad);
  bar_->AddStartPagePictures(bad);
  bar_->SlotHeartUpdateImage(bad);
  EXPECT_EQ(Pictures()->count(), 1);
  EXPECT_EQ(PictureBoards(), boards);
  EXPECT_TRUE(fake_.commands.empty());
  EXPECT_TRUE(Toast().isEmpty());
}

TEST_F(LeftBarPicturesTest, StartPagesAndPhonePicturesAreAnnouncedThenAdded) {
  const std::string start0 = Address("q1.png?PC_rtst_pic_page0_leaf0");
  const std::string start1 = Address("q2.png?PC_rtst_pic_page1_leaf1");
  bar_->AddStartPagePictures({start0, start1});
  EXPECT_EQ(fake_.commands, (std::vector<std::string>{"6 " + start0, "6 " + start1}));
  // The picture for page 0 fills the existing default page and the one for page 1 adds a row, so
  // the count is 2 and not 3.
  EXPECT_EQ(Pictures()->count(), 2);
  EXPECT_EQ(bar_->Boards()->GetBoardInfo(kBoardPicture, 0, -1).imageUrl, start0);

  fake_.commands.clear();
  // The page name may stand inside the file name, here after "phone_"; in the start pages it
  // follows a question mark.
  const std::string phone = Address("phone_PC_rtst_pic_page2_leaf2.jpg");
  bar_->AddPhonePictures({phone});
  // The first new picture is selected, which shows it and tells the student.
  EXPECT_EQ(fake_.commands, (std::vector<std::string>{"6 " + phone, "11 2"}));
  EXPECT_EQ(Pictures()->currentRow(), 2);
}

TEST_F(LeftBarPicturesTest, TheServicesPictureListAddsPagesAtTheirIndexes) {
  bar_->SlotHeartUpdateImage({Address("PC_rtsp_pic_page3_leaf3_7"), ""});
  // Page 3 needs boards 0 to 3, so four exist afterwards. The empty entry in the list is passed
  // over.
  EXPECT_EQ(PictureBoards(), 4);
  EXPECT_EQ(bar_->Boards()->GetBoardInfo(kBoardPicture, 3, -1).imageUrl,
            Address("PC_rtsp_pic_page3_leaf3_7"));
  // The empty pages before it have their rows too.
  EXPECT_EQ(Pictures()->count(), 4);
  // Pictures from the service's list are not announced to the student again.
  EXPECT_TRUE(fake_.commands.empty());
}

TEST_F(LeftBarPicturesTest, OnlyAStudentClientOfVersionSixIsAskedForItsPictures) {
  // Each pair is a client version and the number of checks expected: 5 is refused, while 6 and 9
  // are asked.
  const std::pair<int, int> cases[] = {{5, 0}, {6, 1}, {9, 1}};
  for (const auto& [version, checks] : cases) {
    fake_.checks = 0;
    window_->peer_version = version;
    bar_->CheckStudentPictures();
    EXPECT_EQ(fake_.checks, checks) << version;
  }
  delete window_;
  // Set to null so that TearDown() does not delete the window a second time. The check must also
  // cope with no window at all.
  window_ = nullptr;
  fake_.checks = 0;
  bar_->CheckStudentPictures();
  EXPECT_EQ(fake_.checks, 0);
}

}  // namespace
