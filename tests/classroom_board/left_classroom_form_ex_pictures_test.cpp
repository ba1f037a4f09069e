/*
 * Follows pictures from the file dialog or a task list through the checks and the upload to the
 * board commands of the panel. The fixture builds the panel over a store that answers at once,
 * refuses chosen paths or keeps its answer back, and records each upload and command. Picture
 * checks run on task threads and return through queued events, so a test calls Settle before it
 * looks at the records. The uploads, the toast and the clip window tell which way a choice went.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "classroom/ui/board/left_classroom_form_ex.h"
#include "fake_board_container.h"
#include "foundation/task_thread_ids.h"
#include "lesson/core/command_text.h"
#include "tests/lesson_window/pick_in_file_dialog.h"
#include "tests/support/test_delay_timer.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/image_clip_window.h"
#include "ui_kit/s_toast.h"

namespace {

// The clip window reads its picture on the helper thread.
const bool kPictureThreads =
    StartTaskThreadsForRun(TaskThreadBit(kThreadApi) | TaskThreadBit(kThreadUiHelper));

// The panel over a cloud store that keeps every picture but those named to fail.
struct PictureFixture {
  PictureFixture() {
    BoardPanelPorts ports;
    ports.send_command = [this](int type, const void* first, const void* second) {
      sent.push_back(CommandText::Format(type, first, second));
    };
    ports.make_boards = [](const std::u16string&, QWidget* parent) {
      return new FakeBoardContainer(parent);
    };
    ports.class_started = [] { return true; };
    ports.window = []() -> QWidget* { return nullptr; };
    ports.pen = []() -> LessonPenDevice* { return nullptr; };
    ports.installation_id = [] { return std::string("0123456789ab"); };
    ports.upload.now_ms = [] { return int64_t{1700000000000}; };
    ports.upload.request_token = [](const std::string&, ClassroomDataUpload::TokenDone done) {
      done(true, "https://store.example/", "token");
    };
    ports.upload.upload = [this](const std::string& key, const std::u16string& path,
                                 const std::string&, const std::string& base_url,
                                 ClassroomDataUpload::UploadDone done) {
      // Recorded before the outcome is known, so failed and held uploads count too.
      uploaded.push_back(path);
      if (hold) {
        // One slot: a second held upload would overwrite the first callback.
        held = std::move(done);
        return;
      }
      const bool ok = path.find(u"broken") == std::u16string::npos;
      done(ok, ok ? base_url + key : std::string());
    };
    panel = std::make_unique<LeftClassroomFormEx>(nullptr, ports, std::make_unique<TestDelayTimer>(),
                                                  std::make_unique<TestDelayTimer>());
    // Drops anything the panel sent while being built, so that a test sees just what its own
    // actions cause.
    sent.clear();
  }

  // Lets the checks on the task thread and the queued results run.
  void Settle() {
    // The order follows the work: task threads first, then the events they queued for this thread.
    // The second pass picks up events posted by handlers of the first.
    FlushTaskThread(kThreadApi);
    FlushTaskThread(kThreadUiHelper);
    QApplication::processEvents();
    QApplication::processEvents();
  }

  std::vector<std::string> Pictures() const {
    std::vector<std::string> pictures;
    for (const std::string& text : sent) {
      // Commands are kept as text with the type in front; "6:" marks the one that announces a
      // picture's address.
      if (text.rfind("6:", 0) == 0) {
        pictures.push_back(text);
      }
    }
    return pictures;
  }

  QString Write(const QString& name) {
    const QString path = folder.filePath(name);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(path);
    return path;
  }

  QTemporaryDir folder;
  std::vector<std::string> sent;
  std::vector<std::u16string> uploaded;
  bool hold = false;
  ClassroomDataUpload::UploadDone held;
  // Declared last and so destroyed first: the port callbacks write to the members above and must
  // not outlive them.
  std::unique_ptr<LeftClassroomFormEx> panel;
};

ImageClipWindow* ShownClipWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* clip = qobject_cast<ImageClipWindow*>(widget); clip != nullptr && clip->isVisible()) {
      return clip;
    }
  }
  return nullptr;
}

TEST(LeftClassroomFormExPictures, BatchesByTheNumberOfFilesChosen) {
  struct Case {
    int files;
    size_t uploads;
    bool toast;
    bool clip;
  };
  // None chosen does nothing, one opens the clip window, two and nine go straight to the upload,
  // and ten are refused with a toast.
  const std::vector<Case> cases = {{0, 0, false, false}, {1, 0, false, true},
                                   {2, 2, false, false}, {9, 9, false, false},
                                   {10, 0, true, false}};
  for (const Case& c : cases) {
    PictureFixture f;
    QStringList picked;
    for (int i = 0; i < c.files; ++i) {
      picked << f.Write(QStringLiteral("p%1.png").arg(i));
    }
    // The toast is one shared instance, so text from an earlier case has to go first.
    SToast::GetInstance()->MessageLabel()->clear();
    if (c.files == 0) {
      // Queued before ChoosePictures, since that call does not return until the dialog is closed;
      // the timer fires inside the dialog's own event loop.
      QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
            dialog->reject();
          }
        }
      });
    } else {
      PickInNextFileDialog(f.folder.path(), picked);
    }
    f.panel->ChoosePictures();
    f.Settle();
    EXPECT_EQ(f.uploaded.size(), c.uploads) << c.files;
    EXPECT_EQ(f.Pictures().size(), c.uploads) << c.files;
    EXPECT_EQ(!SToast::GetInstance()->MessageLabel()->text().isEmpty(), c.toast) << c.files;
    ImageClipWindow* clip = ShownClipWindow();
    EXPECT_EQ(clip != nullptr, c.clip) << c.files;
    if (clip != nullptr) {
      clip->close();
    }
    if (c.uploads > 0) {
      // The list starts with one placeholder item, which the first picture takes over; nine
      // uploads give nine items, the last numbered page 8.
      EXPECT_EQ(f.panel->PictureList()->count(), static_cast<int>(c.uploads));
      EXPECT_NE(f.Pictures().back().find("_rtst_pic_page" + std::to_string(c.uploads - 1) + "_"),
                std::string::npos);
    }
  }
}

// Unreadable and huge pictures are turned away before the upload; a failure
// mid-batch leaves the others on consecutive boards.
TEST(LeftClassroomFormExPictures, BadPicturesAndAFailureMidBatch) {
  PictureFixture f;
  const QString unreadable = f.folder.filePath("notes.png");
  QFile text(unreadable);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  // A bitmap header that claims 10000 x 10000 pixels.
  const QString huge = f.folder.filePath("huge.bmp");
  QFile bitmap(huge);
  ASSERT_TRUE(bitmap.open(QIODevice::WriteOnly));
  QDataStream out(&bitmap);
  // Bitmap fields are little-endian, while QDataStream writes big-endian by default.
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("BM", 2);
  // The size field counts 54 header bytes and 16 bytes of data, although 10000 x 10000 pixels of
  // 24 bits would take 300 million bytes. Thus a small file can test the limit on dimensions.
  out << quint32(54 + 16) << quint32(0) << quint32(54) << quint32(40) << qint32(10000)
      << qint32(10000) << quint16(1) << quint16(24) << quint32(0) << quint32(16) << qint32(2835)
      << qint32(2835) << quint32(0) << quint32(0);
  out.writeRawData("0123456789abcdef", 16);
  bitmap.close();

  f.panel->AddTeachPictureTasks({unreadable.toStdU16String(), huge.toStdU16String()});
  f.Settle();
  EXPECT_TRUE(f.uploaded.empty());
  EXPECT_TRUE(f.Pictures().empty());

  f.panel->AddTeachPictureTasks({f.Write("a.png").toStdU16String(),
                                 f.Write("broken.png").toStdU16String(),
                                 f.Write("c.png").toStdU16String()});
  f.Settle();
  // All three were tried; the broken one takes no number, so c.png gets page 1.
  EXPECT_EQ(f.uploaded.size(), 3u);
  const std::vector<std::string> pictures = f.Pictures();
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_NE(pictures[0].find("_rtst_pic_page0_"), std::string::npos);
  EXPECT_NE(pictures[1].find("_rtst_pic_page1_"), std::string::npos);
  EXPECT_EQ(f.panel->PictureList()->count(), 2);
}

// The panel closes while a picture is still on its way: nothing of it is touched.
TEST(LeftClassroomFormExPictures, ClosingDuringAnUploadDropsItsResult) {
  PictureFixture f;
  f.hold = true;
  f.panel->AddTeachPictureTasks({f.Write("a.png").toStdU16String()});
  f.Settle();
  ASSERT_TRUE(f.held);
  // The panel goes while its callback is still held here, so the late answer arrives with no panel
  // to use it.
  f.panel.reset();
  f.held(true, "https://store.example/PC_0123456789ab_rtst_pic_page0_1");
  f.Settle();
  EXPECT_TRUE(f.Pictures().empty());
}

TEST(LeftClassroomFormExPictures, ACancelledScreenshotUploadsNothing) {
  PictureFixture f;
  SToast::GetInstance()->MessageLabel()->clear();
  f.panel->SlotCaptureCancel();
  EXPECT_FALSE(LeftClassroomFormEx::IsCapturePending());
  // A null pixmap carries no picture, so it must not reach the upload.
  f.panel->SlotDealScreenCapture(QPixmap());
  f.Settle();
  f.Settle();
  EXPECT_TRUE(f.uploaded.empty());
  EXPECT_FALSE(SToast::GetInstance()->MessageLabel()->text().isEmpty());
}

}  // namespace
