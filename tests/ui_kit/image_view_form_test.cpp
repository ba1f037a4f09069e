/*
 * Drives the picture viewer through its launcher, its buttons and direct calls, and checks scale,
 * angle, label geometry and the list position it reports. Opening and saving are asynchronous: the
 * request goes to the helper thread and its reply comes back through the GUI event loop, so a test
 * calls Settle() before it looks at the result. The tests share one window found through the
 * registry, and the fixture closes it after each test. Since the pictures are plain fills, a test
 * recognises them by size. Two tests hold the helper thread to look at the state before a read or
 * save has run, and a third to queue several steps.
 */
#include "ui_kit/image_view_form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "foundation/task_thread_ids.h"
#include "open_boxes.h"
#include "tests/support/test_task_threads.h"
#include "ui_kit/image_fit.h"
#include "ui_kit/image_view_launcher.h"
#include "ui_kit/image_view_tool_box.h"
#include "ui_kit/window_registry.h"

namespace {

// Pictures are saved on the helper thread.
const bool kViewerThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

// Gives null when the registry has no window under this key or when that window is of another
// type, so null serves the tests as "no viewer open". The pointer is looked up afresh on each
// call; nothing here keeps the window alive.
ImageViewForm* OpenViewer() {
  return qobject_cast<ImageViewForm*>(WindowRegistry::GetInstance().GetWindow(
      ImageViewForm::kWindowKey, ImageViewForm::kWindowKey));
}

// Pictures of distinct sizes in a folder of their own; the viewer closes after
// each test so that the next one starts with a fresh window.
// Notes each size the watched widget is given.
class SizeLog : public QObject {
public:
  // Returns false so that the resize still reaches the label; true would swallow the event and the
  // log would change what it observes.
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      sizes.push_back(static_cast<QResizeEvent*>(event)->size());
    }
    return false;
  }

  // Sizes in order of arrival, so a test can check both which pictures were applied and how many.
  std::vector<QSize> sizes;
};

// Each test gets its own temporary folder through dir_, but the launcher and the window registry
// are process-wide. TearDown therefore has to undo what a test leaves open, or the next one would
// start with a zoomed or rotated viewer.
class ImageViewFormTest : public ::testing::Test {
protected:
  void TearDown() override {
    // A test may end with no registered viewer, as the tool bar test does, so the null case is
    // normal here.
    if (ImageViewForm* viewer = OpenViewer()) {
      viewer->close();
    }
    // The box of a failed save would otherwise still be open when a later test expects
    // FindOpenMsgBox() to give null.
    CloseOpenMsgBoxes();
  }

  // The suffix of the name picks the file format, so it has to be one Qt can write. The check is
  // an EXPECT because ASSERT returns without a value and only compiles in a void function.
  std::u16string MakeImage(const QString& name, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path.toStdU16String();
  }

  // Runs the reads and saves handed to the helper thread and their replies.
  static void Settle() {
    // The order matters: the flush lets the queued work finish on the helper thread, and only then
    // are its replies waiting for processEvents() to deliver them. Swapped, the replies could
    // still be undelivered on return. A failed ASSERT here leaves only Settle(), not the test that
    // called it.
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  }

  // Removed with its pictures when the fixture is destroyed, which is after TearDown has closed
  // the viewer.
  QTemporaryDir dir_;
};

TEST(ImageFitTest, ScalesInSinglePrecisionTenths) {
  EXPECT_FLOAT_EQ(FitImageScale(QSize(300, 200), QSize(1890, 1010)), 1.0f);
  const float scale = FitImageScale(QSize(4000, 3000), QSize(1890, 1010));
  // Compared exactly, not with EXPECT_FLOAT_EQ, because the last bit decides the truncated sizes
  // below: 3000 times this scale falls just short of 1010 and is cut to 1009.
  EXPECT_EQ(scale, 3.3666666f / 10.0f);
  EXPECT_EQ(static_cast<int>(4000 * scale), 1346);
  EXPECT_EQ(static_cast<int>(3000 * scale), 1009);
  // The width ratio would be 1890 / 100000 = 0.0189, so this case lands on the lower bound of 0.1.
  EXPECT_FLOAT_EQ(FitImageScale(QSize(100000, 100), QSize(1890, 1010)), 0.1f);
}

TEST_F(ImageViewFormTest, SmallPictureShowsAtFullSizeInSmallestWindow) {
  ASSERT_TRUE(ImageViewLauncher::GetInstance().ShowImage(MakeImage("a.png", 300, 200)));
  Settle();
  ImageViewForm* viewer = OpenViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_FLOAT_EQ(viewer->GetScale(), 1.0f);
  EXPECT_EQ(viewer->size(), QSize(700, 500));
  // The label is centred in the 700 x 500 window and then moved 15 up and left: x = 400 / 2 - 15 =
  // 185, y = 300 / 2 - 15 = 135.
  EXPECT_EQ(viewer->ImageLabel()->geometry(),
            QRect((700 - 300) / 2 - 15, (500 - 200) / 2 - 15, 300, 200));
  // The button is enabled only away from full size; the zoom ladder test sees it switch on and off
  // again.
  EXPECT_FALSE(viewer->ToolBox()->NormalButton()->isEnabled());
}

// Rungs are 0.1 apart below 1, 0.2 apart from 1 to 2 and 0.5 apart from 2 to 5. The last value of
// the first two lists is repeated to show that a step at either end leaves the scale as it is. The
// picture is small so that 5 times its size, 200 x 150, stays clear of the screen limit tested
// further down.
TEST_F(ImageViewFormTest, ZoomLadderRunsBothWaysAndStopsAtItsEnds) {
  ImageViewLauncher::GetInstance().ShowImage(MakeImage("small.png", 40, 30));
  Settle();
  ImageViewForm* viewer = OpenViewer();
  ASSERT_NE(viewer, nullptr);
  const std::vector<float> up = {1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.5f,
                                 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.0f};
  for (float expected : up) {
    viewer->StepZoom(true);
    EXPECT_FLOAT_EQ(viewer->GetScale(), expected);
  }
  EXPECT_EQ(viewer->ImageLabel()->size(), QSize(200, 150));
  EXPECT_TRUE(viewer->ToolBox()->NormalButton()->isEnabled());
  const std::vector<float> down = {4.5f, 4.0f, 3.5f, 3.0f, 2.5f, 2.0f, 1.8f, 1.6f, 1.4f, 1.2f, 1.0f,
                                   0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.1f};
  for (float expected : down) {
    viewer->StepZoom(false);
    EXPECT_FLOAT_EQ(viewer->GetScale(), expected);
  }
  // Climbing back from 0.1 has to hit 1.0 closely enough for the button to count it as full size,
  // so rounding errors must not pile up over the steps.
  for (float expected : {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}) {
    viewer->StepZoom(true);
    EXPECT_FLOAT_EQ(viewer->GetScale(), expected);
  }
  EXPECT_FALSE(viewer->ToolBox()->NormalButton()->isEnabled());
}

TEST_F(ImageViewFormTest, ScaleBetweenRungsSnapsToTheLadder) {
  ImageViewLauncher::GetInstance().ShowImage(MakeImage("small.png", 40, 30));
  Settle();
  ImageViewForm* viewer = OpenViewer();
  // A scale such as a fitted large photo gets, lying between the rungs 0.3 and 0.4. One step up
  // gives 0.4, but one step down gives 0.2 and not 0.3: the results are those of cutting to 0.3
  // first and then moving a whole rung.
  viewer->SetScale(0.33666664f);
  viewer->StepZoom(true);
  EXPECT_FLOAT_EQ(viewer->GetScale(), 0.4f);
  // Set again because the step up has already moved the scale onto a rung.
  viewer->SetScale(0.33666664f);
  viewer->StepZoom(false);
  EXPECT_FLOAT_EQ(viewer->GetScale(), 0.2f);
}

// The picture is 40 narrower than the available screen, so it opens at 1.0 and at 2.0 is still 80
// below twice the screen width. The next rung, 2.5, would exceed that on any screen wider than
// 200, so the sixth step leaves 2.0. The height is a quarter of the screen and does not come into
// play.
TEST_F(ImageViewFormTest, ZoomBeyondTwiceTheScreenIsRefused) {
  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  ImageViewLauncher::GetInstance().ShowImage(
      MakeImage("wide.png", screen.width() - 40, screen.height() / 4));
  Settle();
  ImageViewForm* viewer = OpenViewer();
  ASSERT_FLOAT_EQ(viewer->GetScale(), 1.0f);
  std::vector<float> seen;
  for (int step = 0; step < 6; ++step) {
    viewer->StepZoom(true);
    seen.push_back(viewer->GetScale());
  }
  EXPECT_EQ(seen, (std::vector<float>{1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.0f}));
}

TEST_F(ImageViewFormTest, FourRotationsReturnToStartSwappingTheLabelEachTime) {
  ImageViewLauncher::GetInstance().ShowImage(MakeImage("a.png", 300, 200));
  Settle();
  ImageViewForm* viewer = OpenViewer();
  QSize size = viewer->ImageLabel()->size();
  // The angle counts down by 90 and wraps from 0 to 270. Each turn swaps the sides of the label,
  // so 300 x 200 becomes 200 x 300 and then goes back.
  for (int expected : {270, 180, 90, 0}) {
    viewer->ToolBox()->RotateButton()->click();
    EXPECT_EQ(viewer->GetAngle(), expected);
    EXPECT_EQ(viewer->ImageLabel()->size(), size.transposed());
    size = viewer->ImageLabel()->size();
  }
}

TEST_F(ImageViewFormTest, AngleCarriesOverToTheNextPictureOfTheSameWindow) {
  ImageViewLauncher& launcher = ImageViewLauncher::GetInstance();
  launcher.ShowImage(MakeImage("a.png", 300, 200));
  Settle();
  ImageViewForm* viewer = OpenViewer();
  viewer->RotateImage();
  launcher.ShowImage(MakeImage("b.png", 120, 80));
  Settle();
  EXPECT_EQ(OpenViewer(), viewer);
  EXPECT_EQ(viewer->GetAngle(), 270);
  // The 120 x 80 picture appears with its sides swapped, so the kept angle is applied to the new
  // picture and not merely reported.
  EXPECT_EQ(viewer->ImageLabel()->size(), QSize(80, 120));
}

// An index outside the list, above it or negative, opens the last picture. Stepping past either
// end keeps the current one and does not wrap round.
TEST_F(ImageViewFormTest, SteppingStaysOnTheEndPictures) {
  ImageViewLauncher& launcher = ImageViewLauncher::GetInstance();
  const std::vector<ImageViewEntry> entries = {
      {MakeImage("1.png", 110, 60)}, {MakeImage("2.png", 120, 60)}, {MakeImage("3.png", 130, 60)}};
  ASSERT_TRUE(launcher.ShowImages(entries, 7));
  Settle();
  ImageViewForm* viewer = OpenViewer();
  EXPECT_EQ(viewer->GetCurrentPath(), entries[2].path);
  EXPECT_TRUE(viewer->PreButton()->isVisible());
  EXPECT_FALSE(viewer->NextButton()->isEnabled());
  EXPECT_TRUE(viewer->PreButton()->isEnabled());

  // click() does nothing on a disabled button, so it is enabled by hand to let the step past the
  // last picture really reach the launcher.
  viewer->NextButton()->setEnabled(true);
  viewer->NextButton()->click();
  Settle();
  EXPECT_EQ(viewer->GetCurrentPath(), entries[2].path);
  int position = 0;
  int count = 0;
  launcher.GetImagePosition(position, count);
  // Positions count from 1, unlike the start index given to ShowImages().
  EXPECT_EQ(position, 3);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(viewer->NumberLabel()->text(), "3 / 3");

  viewer->PreButton()->click();
  Settle();
  EXPECT_EQ(viewer->GetCurrentPath(), entries[1].path);
  EXPECT_TRUE(viewer->NextButton()->isEnabled());
  viewer->PreButton()->click();
  Settle();
  EXPECT_EQ(viewer->GetCurrentPath(), entries[0].path);
  EXPECT_FALSE(viewer->PreButton()->isEnabled());
  // Reports success at the first picture although the picture stays the same, so the return value
  // does not tell whether a step moved.
  EXPECT_TRUE(launcher.StepImage(false));
  Settle();
  EXPECT_EQ(viewer->GetCurrentPath(), entries[0].path);
  EXPECT_EQ(OpenViewer(), viewer);

  ASSERT_TRUE(launcher.ShowImages(entries, -1));
  Settle();
  EXPECT_EQ(viewer->GetCurrentPath(), entries[2].path);
  // An empty list is refused and leaves the window on the picture it had.
  EXPECT_FALSE(launcher.ShowImages({}, 0));
  EXPECT_EQ(viewer->GetCurrentPath(), entries[2].path);
}

TEST_F(ImageViewFormTest, OnePictureHasNoNeighbours) {
  ImageViewLauncher& launcher = ImageViewLauncher::GetInstance();
  launcher.ShowImage(MakeImage("a.png", 300, 200));
  Settle();
  EXPECT_FALSE(launcher.HasAdjacentImage(true));
  EXPECT_FALSE(launcher.HasAdjacentImage(false));
  int position = 0;
  int count = 0;
  launcher.GetImagePosition(position, count);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(OpenViewer()->PreButton()->isVisible());
  EXPECT_FALSE(OpenViewer()->NextButton()->isVisible());
}

// Three ways to have no picture: a file with other content, a missing file and an empty path.
// ShowImage() still accepts each of them, since reading happens later, and the placeholder then
// becomes the source image that a save writes out.
TEST_F(ImageViewFormTest, UnreadablePictureShowsThePlaceholderAndSavesIt) {
  const QString broken = dir_.filePath("broken.png");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  const QImage placeholder(QString::fromLatin1(ImageViewForm::kPlaceholderPath));
  // Without this check a missing placeholder would have an empty size, and the comparisons below
  // would no longer prove that it is shown.
  ASSERT_FALSE(placeholder.isNull());
  for (const QString& path : {broken, dir_.filePath("missing.png"), QString()}) {
    ASSERT_TRUE(ImageViewLauncher::GetInstance().ShowImage(path.toStdU16String()));
    Settle();
    ImageViewForm* viewer = OpenViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetSourceImage().size(), placeholder.size()) << path.toStdString();
    EXPECT_FALSE(viewer->PreButton()->isVisible());
  }
  const QString copy = dir_.filePath("copy.png");
  OpenViewer()->SaveImageTo(copy);
  Settle();
  EXPECT_EQ(QImage(copy).size(), placeholder.size());
  EXPECT_EQ(FindOpenMsgBox(), nullptr);
}

TEST_F(ImageViewFormTest, FailedSaveIsToldAndTheFolderRemembered) {
  ImageViewLauncher::GetInstance().ShowImage(MakeImage("a.png", 300, 200));
  Settle();
  ImageViewForm* viewer = OpenViewer();
  // The parent folder does not exist, so writing must fail. The folder is remembered all the same,
  // and the failure box is only there once Settle() has delivered the reply.
  const QString target = dir_.filePath("no_such_folder/copy.png");
  viewer->SaveImageTo(target);
  Settle();
  MsgBox* box = FindOpenMsgBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->TextLabel()->text(), QStringLiteral("图片保存失败"));
  EXPECT_EQ(viewer->GetSaveFolder(), dir_.filePath("no_such_folder"));
}

// The file is written on the helper thread; the GUI thread goes on meanwhile.
TEST_F(ImageViewFormTest, SaveWritesNothingWhileTheHelperThreadIsHeld) {
  ImageViewLauncher::GetInstance().ShowImage(MakeImage("a.png", 300, 200));
  Settle();
  const QString copy = dir_.filePath("copy.png");
  // The lambda runs while the helper thread cannot take up work, so a file that exists inside it
  // could only have been written by the GUI thread. After the release Settle() lets the save run.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    OpenViewer()->SaveImageTo(copy);
    EXPECT_FALSE(QFileInfo::exists(copy));
  }));
  Settle();
  EXPECT_EQ(QImage(copy).size(), QSize(300, 200));
  EXPECT_EQ(FindOpenMsgBox(), nullptr);
}

// A large photo decodes on the helper thread; the GUI thread goes on meanwhile.
TEST_F(ImageViewFormTest, OpeningDecodesNothingWhileTheHelperThreadIsHeld) {
  const std::u16string path = MakeImage("a.png", 300, 200);
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    ASSERT_TRUE(ImageViewLauncher::GetInstance().ShowImage(path));
    // Handles what is already waiting in the GUI thread, so that a picture decoded there by a
    // posted event would show up in the check below. The window itself must exist by now, with a
    // null source image.
    QCoreApplication::processEvents();
    ASSERT_NE(OpenViewer(), nullptr);
    EXPECT_TRUE(OpenViewer()->GetSourceImage().isNull());
  }));
  Settle();
  EXPECT_EQ(OpenViewer()->GetSourceImage().size(), QSize(300, 200));
  EXPECT_EQ(OpenViewer()->ImageLabel()->size(), QSize(300, 200));
}

// Stepping faster than the pictures are read: the earlier reads are dropped, so the
// window never flashes the pictures stepped past.
TEST_F(ImageViewFormTest, QuickStepsShowOnlyTheLastPicture) {
  ImageViewLauncher& launcher = ImageViewLauncher::GetInstance();
  const std::vector<ImageViewEntry> entries = {
      {MakeImage("1.png", 110, 60)}, {MakeImage("2.png", 120, 60)}, {MakeImage("3.png", 130, 60)}};
  SizeLog shown;
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    ASSERT_TRUE(launcher.ShowImages(entries, 0));
    // The window exists as soon as ShowImages() returns, while the reads are still held back, so
    // the filter is in place before a picture can resize the label. Were an earlier read applied,
    // its 110 x 60 or 120 x 60 would be in the log.
    OpenViewer()->ImageLabel()->installEventFilter(&shown);
    EXPECT_TRUE(launcher.StepImage(true));
    EXPECT_TRUE(launcher.StepImage(true));
  }));
  Settle();
  ImageViewForm* viewer = OpenViewer();
  // The filter is taken off before the log goes out of scope, because the viewer lives on until
  // TearDown.
  viewer->ImageLabel()->removeEventFilter(&shown);
  EXPECT_EQ(shown.sizes, std::vector<QSize>{QSize(130, 60)});
  EXPECT_EQ(viewer->GetSourceImage().size(), QSize(130, 60));
  EXPECT_EQ(viewer->GetCurrentPath(), entries[2].path);
  EXPECT_EQ(viewer->NumberLabel()->text(), "3 / 3");
}

TEST_F(ImageViewFormTest, WheelStepsTheLadder) {
  ImageViewLauncher::GetInstance().ShowImage(MakeImage("a.png", 300, 200));
  Settle();
  ImageViewForm* viewer = OpenViewer();
  // Each event continues from the scale the one before left: 1.0, 1.2, 1.0, 0.9. A delta of 0
  // counts as a step down.
  for (const auto& [delta, expected] :
       std::vector<std::pair<int, float>>{{120, 1.2f}, {-120, 1.0f}, {0, 0.9f}}) {
    QWheelEvent wheel(QPointF(10, 10), viewer->mapToGlobal(QPoint(10, 10)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer, &wheel);
    EXPECT_FLOAT_EQ(viewer->GetScale(), expected) << delta;
  }
}

TEST_F(ImageViewFormTest, MaximizeAndEscapeRestore) {
  ImageViewLauncher::GetInstance().ShowImage(MakeImage("a.png", 300, 200));
  Settle();
  ImageViewForm* viewer = OpenViewer();
  ImageViewToolBox* tools = viewer->ToolBox();
  EXPECT_TRUE(tools->MaxButton()->isVisibleTo(viewer));
  EXPECT_FALSE(tools->RestoreButton()->isVisibleTo(viewer));
  // The first Escape goes to a window of normal size and must change nothing; the same event
  // object is sent again once the window is maximised. sendEvent() delivers at once and leaves the
  // event with the caller.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(viewer, &escape);
  EXPECT_FALSE(viewer->IsMaximized());

  tools->MaxButton()->click();
  EXPECT_TRUE(viewer->IsMaximized());
  EXPECT_EQ(viewer->size(), QGuiApplication::primaryScreen()->availableGeometry().size());
  EXPECT_TRUE(tools->RestoreButton()->isVisibleTo(viewer));
  QApplication::sendEvent(viewer, &escape);
  EXPECT_FALSE(viewer->IsMaximized());
  EXPECT_EQ(viewer->size(), QSize(700, 500));
}

// The tool bar acts on the viewer that holds it, even one the registry does
// not know (a second viewer, or one being built).
TEST_F(ImageViewFormTest, ToolBarActsOnTheViewerThatHoldsIt) {
  const std::u16string path = MakeImage("a.png", 300, 200);
  const struct {
    // A pointer to the getter, because each case builds a new viewer and the button exists only
    // then.
    QToolButton* (ImageViewToolBox::*button)() const;
    // Tells from the viewer alone whether the click took effect there.
    std::function<bool(const ImageViewForm&)> done;
    const char* what;
  } kCases[] = {
      {&ImageViewToolBox::RotateButton, [](const ImageViewForm& v) { return v.GetAngle() == 270; },
       "rotate"},
      {&ImageViewToolBox::MagnifyButton, [](const ImageViewForm& v) { return v.GetScale() > 1.0f; },
       "magnify"},
      {&ImageViewToolBox::ReduceButton, [](const ImageViewForm& v) { return v.GetScale() < 1.0f; },
       "reduce"},
      {&ImageViewToolBox::MaxButton, [](const ImageViewForm& v) { return v.IsMaximized(); },
       "maximise"},
  };
  for (const auto& c : kCases) {
    // A new viewer for each case, so that every check starts from angle 0, scale 1.0 and normal
    // size.
    ImageViewForm viewer;
    viewer.InitWindow();
    ASSERT_TRUE(viewer.LoadImage(path, true, false));
    Settle();
    // Proves that the registry has no viewer, so a tool bar that looked its target up there would
    // find nothing to act on.
    ASSERT_EQ(OpenViewer(), nullptr);
    (viewer.ToolBox()->*c.button)()->click();
    EXPECT_TRUE(c.done(viewer)) << c.what;
  }
}

}  // namespace
