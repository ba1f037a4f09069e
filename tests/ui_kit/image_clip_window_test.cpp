/*
 * Checks a window that loads a picture, lets the user rotate and crop it, and saves the cut as a
 * PNG. Reading and writing run on a helper thread and report back through the event loop, so most
 * tests call Settle after showing the window or clicking upload. Two tests hold the helper thread
 * to see what the window does while work is pending. The open window is found through a global
 * registry, so the teardown closes it and any message boxes before the next test.
 */
#include "ui_kit/image_clip_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

#include "foundation/task_thread_ids.h"
#include "open_boxes.h"
#include "tests/support/test_task_threads.h"
#include "ui_kit/window_registry.h"

namespace {

// Cuts are written on the helper thread.
const bool kClipThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

// Null when no window is registered, as qobject_cast passes null through; the tests use that to
// tell that none is open.
ImageClipWindow* OpenClipWindow() {
  return qobject_cast<ImageClipWindow*>(WindowRegistry::GetInstance().GetWindow(
      ImageClipWindow::kWindowKey, ImageClipWindow::kWindowKey));
}

void SendMouse(QWidget* window, QEvent::Type type, const QPoint& pos) {
  // The held buttons are those after the event, so a release reports none, although the left
  // button is still its cause.
  const Qt::MouseButtons buttons =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, pos, window->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(window, &event);
}

// Drags from the centre of the handle by `step` per move, `moves` times.
void DragHandle(ImageClipWindow* window, const char* handle, const QPoint& step, int moves) {
  // The label's geometry is relative to its parent and is used as a window position, which fits
  // handles placed straight on the window. The mouse events go to the window, not to the label.
  QPoint pos = window->findChild<QLabel*>(handle)->geometry().center();
  SendMouse(window, QEvent::MouseButtonPress, pos);
  for (int move = 0; move < moves; ++move) {
    pos += step;
    SendMouse(window, QEvent::MouseMove, pos);
  }
  SendMouse(window, QEvent::MouseButtonRelease, pos);
}

class ImageClipWindowTest : public ::testing::Test {
protected:
  void TearDown() override {
    if (ImageClipWindow* window = OpenClipWindow()) {
      window->close();
    }
    CloseOpenMsgBoxes();
  }

  // The name is the same each time, so a second call overwrites the picture. It does not match the
  // image_tea_ pattern by which the tests look for cuts.
  std::u16string MakeImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkYellow);
    const QString path = dir_.filePath("picture.png");
    EXPECT_TRUE(image.save(path));
    return path.toStdU16String();
  }

  // Runs the reads and writes handed to the helper thread and their replies.
  static void Settle() {
    // The order matters: the helper's work must end before its replies can be processed, and those
    // replies may close the window, whose deletion is run last.
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
    FlushDeletes();
  }

  std::u16string Folder(const QString& name = QString()) const {
    // The closing slash is needed because the file name is joined straight onto the folder.
    return (dir_.filePath(name) + "/").toStdU16String();
  }

  QTemporaryDir dir_;
  std::vector<std::u16string> clipped_;
  // Gathers the handed-over paths in order, so a test can see both a missing call and a double
  // one.
  ImageClipCallback callback_ = [this](const std::u16string& path) { clipped_.push_back(path); };
};

TEST_F(ImageClipWindowTest, SmallPictureLiesCentredUnderAWholeCrop) {
  ShowImageClipWindow(MakeImage(400, 300), Folder(), callback_);
  Settle();
  ImageClipWindow* window = OpenClipWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), QSize(700, 500));
  // Centred across: (700 - 400) / 2 = 150. The outer strips end 25 pixels before the picture on
  // the left and the top (150 - 125 and 76 - 51), and the shadow has no height because nothing is
  // cropped yet.
  EXPECT_EQ(window->ImageLabel()->geometry(), QRect(150, 76, 400, 300));
  EXPECT_EQ(window->Strip("lab_left")->width(), 125);
  EXPECT_EQ(window->Strip("lab_top")->height(), 51);
  EXPECT_EQ(window->Strip("lab_top_shadow")->height(), 0);
  EXPECT_GE(window->CropRect().width(), 400);
}

TEST_F(ImageClipWindowTest, UploadWritesTheCutAndHandsItsPathOver) {
  ShowImageClipWindow(MakeImage(400, 300), Folder(), callback_);
  Settle();
  // A QPointer turns null when the window is deleted, which is how the tests see that a finished
  // upload closed it.
  QPointer<ImageClipWindow> window = OpenClipWindow();
  ASSERT_FALSE(window.isNull());
  window->UploadButton()->click();
  Settle();
  ASSERT_EQ(clipped_.size(), 1u);
  const QString path = QString::fromStdU16String(clipped_[0]);
  EXPECT_TRUE(path.startsWith(QString::fromStdU16String(Folder()) + "image_tea_"));
  EXPECT_TRUE(path.endsWith(".png"));
  // What stands between the prefix and the extension has to be a number: image_tea_123.png leaves
  // 123.
  const QString millis = QFileInfo(path).completeBaseName().mid(QString("image_tea_").size());
  bool numeric = false;
  millis.toLongLong(&numeric);
  EXPECT_TRUE(numeric);
  // An untouched crop keeps the picture's full size, without the margin around it.
  EXPECT_EQ(QImage(path, "PNG").size(), QSize(400, 300));
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(FindOpenMsgBox(), nullptr);
}

TEST_F(ImageClipWindowTest, FailedSaveIsReportedAndNeverHandedOver) {
  // The folder does not exist, so the write fails. The window must then stay open with its button
  // enabled again, so the user can retry.
  ShowImageClipWindow(MakeImage(400, 300), Folder("no_such_folder"), callback_);
  Settle();
  QPointer<ImageClipWindow> window = OpenClipWindow();
  ASSERT_FALSE(window.isNull());
  window->UploadButton()->click();
  Settle();
  EXPECT_TRUE(clipped_.empty());
  EXPECT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->UploadButton()->isEnabled());
  MsgBox* box = FindOpenMsgBox();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->TextLabel()->text().isEmpty());
  EXPECT_TRUE(QDir(dir_.path()).entryList({"image_tea_*"}, QDir::Files).isEmpty());
}

// The cut is taken at once and written on the helper thread; until the file is whole
// nothing is handed over and a second click cannot start another cut.
TEST_F(ImageClipWindowTest, NothingIsWrittenOrHandedOverWhileTheHelperThreadIsHeld) {
  ShowImageClipWindow(MakeImage(400, 300), Folder(), callback_);
  Settle();
  QPointer<ImageClipWindow> window = OpenClipWindow();
  ASSERT_FALSE(window.isNull());
  // With the thread held the write cannot start. The first click disables the button, so the
  // second has no effect, and a single file is found after the release.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    window->UploadButton()->click();
    window->UploadButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QDir(dir_.path()).entryList({"image_tea_*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(clipped_.empty());
    EXPECT_FALSE(window->UploadButton()->isEnabled());
  }));
  Settle();
  ASSERT_EQ(clipped_.size(), 1u);
  EXPECT_EQ(QImage(QString::fromStdU16String(clipped_[0]), "PNG").size(), QSize(400, 300));
  EXPECT_EQ(QDir(dir_.path()).entryList({"image_tea_*"}, QDir::Files).size(), 1);
  EXPECT_TRUE(window.isNull());
}

TEST_F(ImageClipWindowTest, UnreadablePictureIsRefusedWithNoWindowLeft) {
  QFile file(dir_.filePath("text.png"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("plain text");
  file.close();
  // Two kinds of bad input: a file named like a picture that holds text, and an empty path.
  for (const QString& path : {file.fileName(), QString()}) {
    ShowImageClipWindow(path.toStdU16String(), Folder(), callback_);
    Settle();
    EXPECT_EQ(OpenClipWindow(), nullptr);
    MsgBox* box = FindOpenMsgBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->TextLabel()->text(), QStringLiteral("不支持该图片格式"));
    // The box is closed and deleted here so that the second pass finds its own box and not this
    // one.
    box->close();
    FlushDeletes();
  }
  EXPECT_TRUE(clipped_.empty());
}

// The picture is read on the helper thread; the window shows once it is read, and a
// second show meanwhile neither opens another nor shows this one early.
TEST_F(ImageClipWindowTest, OpeningDecodesNothingWhileTheHelperThreadIsHeld) {
  const std::u16string path = MakeImage(400, 300);
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    ShowImageClipWindow(path, Folder(), callback_);
    ShowImageClipWindow(path, Folder(), callback_);
    QCoreApplication::processEvents();
    ImageClipWindow* window = OpenClipWindow();
    // The window is registered before its picture is read, which is how the second show finds it
    // and opens no other.
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetSourceImage().isNull());
    EXPECT_FALSE(window->isVisible());
  }));
  Settle();
  ImageClipWindow* window = OpenClipWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->ImageLabel()->size(), QSize(400, 300));
  EXPECT_EQ(FindOpenMsgBox(), nullptr);
}

TEST_F(ImageClipWindowTest, SecondShowOnlyRaisesTheOpenWindow) {
  ShowImageClipWindow(MakeImage(400, 300), Folder(), callback_);
  Settle();
  ImageClipWindow* first = OpenClipWindow();
  std::vector<std::u16string> other;
  // An empty path would bring up the refusal box if it were loaded, so the missing box shows that
  // the second call's arguments are ignored. The upload then goes to the first callback.
  ShowImageClipWindow(u"", Folder("elsewhere"),
                      [&other](const std::u16string& p) { other.push_back(p); });
  EXPECT_EQ(OpenClipWindow(), first);
  EXPECT_EQ(FindOpenMsgBox(), nullptr);
  first->UploadButton()->click();
  Settle();
  EXPECT_EQ(clipped_.size(), 1u);
  EXPECT_TRUE(other.empty());
}

TEST_F(ImageClipWindowTest, RotationTurnsThePictureAndResetsTheCrop) {
  ShowImageClipWindow(MakeImage(400, 300), Folder(), callback_);
  Settle();
  ImageClipWindow* window = OpenClipWindow();
  window->RotateButton()->click();
  // Rotating works on the picture already in memory, so no Settle is needed before the swapped
  // sides are checked.
  EXPECT_EQ(window->GetSourceImage().size(), QSize(300, 400));
  EXPECT_EQ(window->ImageLabel()->size(), QSize(300, 400));
  EXPECT_EQ(window->Strip("lab_left_shadow")->width(), 0);
}

TEST_F(ImageClipWindowTest, DraggingACornerMovesItsTwoShadows) {
  ShowImageClipWindow(MakeImage(400, 300), Folder(), callback_);
  Settle();
  ImageClipWindow* window = OpenClipWindow();
  const QRect before = window->CropRect();
  // One move of 50 by 50 inwards darkens 50 pixels at the top and the left, and the crop loses 50
  // on both sides.
  DragHandle(window, "lab_top_left", QPoint(50, 50), 1);
  EXPECT_EQ(window->Strip("lab_top_shadow")->height(), 50);
  EXPECT_EQ(window->Strip("lab_left_shadow")->width(), 50);
  EXPECT_EQ(window->CropRect().size(), before.size() - QSize(50, 50));

  // Inwards from this corner is negative, yet the shadows grow by 20 across and 10 down.
  DragHandle(window, "lab_bottom_right", QPoint(-20, -10), 1);
  EXPECT_EQ(window->Strip("lab_bottom_shadow")->height(), 10);
  EXPECT_EQ(window->Strip("lab_right_shadow")->width(), 20);
}

TEST_F(ImageClipWindowTest, CropStopsShrinkingNearItsSmallestSide) {
  ShowImageClipWindow(MakeImage(400, 300), Folder(), callback_);
  Settle();
  ImageClipWindow* window = OpenClipWindow();
  // 60 moves of 10 pixels add up to 600, more than the picture is wide, so the crop must hit its
  // limit. It stops within one step of the smallest side, hence the tolerance of 10.
  DragHandle(window, "lab_top_right", QPoint(-10, 10), 60);
  const QSize crop = window->CropRect().size();
  EXPECT_NEAR(crop.width(), ImageClipWindow::kMinCropSide, 10);
  EXPECT_NEAR(crop.height(), ImageClipWindow::kMinCropSide, 10);
}

TEST_F(ImageClipWindowTest, CancelClosesWithoutACall) {
  ShowImageClipWindow(MakeImage(400, 300), Folder(), callback_);
  Settle();
  QPointer<ImageClipWindow> window = OpenClipWindow();
  window->CancelButton()->click();
  // Cancelling hands nothing to the helper thread, so running the pending deletions is enough.
  FlushDeletes();
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(clipped_.empty());
}

}  // namespace
