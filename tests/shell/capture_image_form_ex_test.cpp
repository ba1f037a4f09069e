/*
 * Drives the area where a user picks the square part of a picture to be used as a head portrait. A
 * chosen file is checked and read on the helper thread, and its answer comes back to the GUI
 * thread as a hint or as a fitted picture with a first crop. Tests therefore call Settle after a
 * choice, or hold the helper thread to look at the time in between. Mouse events sent straight to
 * the widget then move or resize the selection, and the crop is read from SignalCaptureImage.
 */
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/task_thread_ids.h"
#include "shell/head_portrait/capture_image_form_ex.h"
#include "tests/support/test_task_threads.h"

namespace {

// The chosen file is checked and read on the helper thread.
const bool kCaptureThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

// Lets the file's checks run and their answers arrive.
void Settle() {
  // The flush has to come first: only after the helper thread has done its work is there an answer
  // for processEvents to deliver.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
}

class CaptureImageTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    area_.SetAreaSize(224, 224);
  }

  QString WriteImage(int width, int height, const char* name = "pic.png") {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Each pixel's colour tells its position modulo 256, so comparing one pixel of a crop
        // shows where the crop was taken: (250, 0) is red 250, green 0.
        image.setPixel(x, y, qRgb(x % 256, y % 256, 9));
      }
    }
    const QString path = dir_.filePath(name);
    // EXPECT and not ASSERT, since gtest's fatal assertions can only be used in functions that
    // return void.
    EXPECT_TRUE(image.save(path));
    return path;
  }

  QString WriteBytes(qint64 size, const char* name) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Growing the new file fills it with zero bytes, so it has the wanted size but is no picture,
    // whatever its name says.
    EXPECT_TRUE(file.resize(size));
    return path;
  }

  void Choose(const QString& path) {
    area_.SelectImage(path, 224, 224);
    Settle();
  }

  void Mouse(QEvent::Type type, int x, int y) {
    // Qt reports no causing button for a move and no held button after the release. Moves here
    // claim a held left button even before a press, so the widget has to tell dragging from
    // hovering by the press and release.
    QMouseEvent event(
        type, QPointF(x, y), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&area_, &event);
  }

  void Drag(int from_x, int from_y, int to_x, int to_y) {
    // The move before the press puts the pointer mode right for the starting point, which decides
    // between resizing and moving.
    Mouse(QEvent::MouseMove, from_x, from_y);
    Mouse(QEvent::MouseButtonPress, from_x, from_y);
    Mouse(QEvent::MouseMove, to_x, to_y);
    Mouse(QEvent::MouseButtonRelease, to_x, to_y);
  }

  QTemporaryDir dir_;
  CaptureImageFormEx area_;
};

TEST_F(CaptureImageTest, InitialSelectionLeavesTwoPixelStrip) {
  // The square's side is the shorter side less 2, and it is centred along the longer side by half
  // the difference. For 100x224 the side is 98 and the top (224 - 100) / 2 = 62, so the bottom is
  // 62 + 97 = 159.
  struct Case {
    int width, height;
    QRect expected;
  } cases[] = {
      {224, 224, QRect(QPoint(0, 0), QPoint(221, 221))},
      {224, 112, QRect(QPoint(56, 0), QPoint(165, 109))},
      {100, 224, QRect(QPoint(0, 62), QPoint(97, 159))},
  };
  for (const Case& c : cases) {
    area_.SetAreaSize(c.width, c.height);
    EXPECT_EQ(area_.Selection(), c.expected) << c.width << "x" << c.height;
  }
}

TEST_F(CaptureImageTest, WideImageIsFittedAndCropEmittedAtSourceResolution) {
  QSignalSpy spy(&area_, &CaptureImageFormEx::SignalCaptureImage);
  Choose(WriteImage(1000, 500));
  EXPECT_EQ(area_.size(), QSize(224, 112));
  EXPECT_DOUBLE_EQ(area_.Scale(), 1000.0 / 224);
  EXPECT_EQ(area_.Selection(), QRect(QPoint(56, 0), QPoint(165, 109)));
  ASSERT_EQ(spy.count(), 1);
  const QImage crop = spy.at(0).at(0).value<QImage>();
  // The crop is cut from the source, not from the fitted picture: 110 * 1000 / 224 = 491.07 gives
  // 491 pixels, and the left edge 56 stands for source column 250.
  const double scale = 1000.0 / 224;
  EXPECT_EQ(crop.width(), static_cast<int>(110 * scale));
  EXPECT_EQ(crop.height(), static_cast<int>(110 * scale));
  EXPECT_EQ(crop.pixel(0, 0), area_.SourceImage().pixel(static_cast<int>(56 * scale), 0));
  EXPECT_FALSE(area_.HintLabel()->isVisible());
}

TEST_F(CaptureImageTest, FileSizeLimitIsTwoMebibytes) {
  QSignalSpy spy(&area_, &CaptureImageFormEx::SignalCaptureImage);
  Choose(WriteBytes(2097152, "big.png"));
  EXPECT_EQ(area_.HintLabel()->text(), QStringLiteral("图片不能超过2MB"));
  EXPECT_EQ(spy.count(), 0);
  // One byte under the limit passes the size check and fails only at decoding, hence the other
  // hint.
  Choose(WriteBytes(2097151, "almost.png"));
  EXPECT_EQ(area_.HintLabel()->text(), QStringLiteral("无法读取该图片"));
  EXPECT_EQ(spy.count(), 0);
  EXPECT_TRUE(area_.SourceImage().isNull());
}

TEST_F(CaptureImageTest, SmallImagesAreRefusedWithNullCrop) {
  QSignalSpy spy(&area_, &CaptureImageFormEx::SignalCaptureImage);
  Choose(WriteImage(300, 1000));
  EXPECT_FALSE(area_.HintLabel()->isHidden());
  EXPECT_EQ(area_.HintLabel()->text(), QStringLiteral("图片的宽和高都须大于300像素"));
  // Unlike a file that is too large or unreadable, a picture that is too small still emits, with a
  // null image, so that a listener drops its earlier crop.
  ASSERT_EQ(spy.count(), 1);
  EXPECT_TRUE(spy.at(0).at(0).value<QImage>().isNull());

  Choose(WriteImage(301, 301, "ok.png"));
  EXPECT_TRUE(area_.HintLabel()->isHidden());
  ASSERT_EQ(spy.count(), 2);
  EXPECT_FALSE(spy.at(1).at(0).value<QImage>().isNull());
}

TEST_F(CaptureImageTest, TooLargeFileAfterGoodOneKeepsDisplayButCropsNull) {
  Choose(WriteImage(400, 400));
  Choose(WriteBytes(3000000, "big.png"));
  EXPECT_EQ(area_.size(), QSize(224, 224));
  // Made after both choices, so the one emission counted is the drag's. The widget keeps its size,
  // but the source image behind the crop is gone.
  QSignalSpy spy(&area_, &CaptureImageFormEx::SignalCaptureImage);
  Drag(100, 100, 90, 90);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_TRUE(spy.at(0).at(0).value<QImage>().isNull());
}

TEST_F(CaptureImageTest, ResizeIgnoresTinySidesAndCapsAtShorterSide) {
  Choose(WriteImage(400, 400));
  // The new side is the smaller distance from the selection's top left corner to the pointer. Here
  // it is 9, which is too small, so the selection stays as it was.
  Drag(221, 221, 9, 9);
  EXPECT_EQ(area_.Selection(), QRect(QPoint(0, 0), QPoint(221, 221)));
  // min(10, 30) = 10 is the smallest side taken; QRect's right edge is left + width - 1, hence 9.
  Drag(221, 221, 10, 30);
  EXPECT_EQ(area_.Selection(), QRect(QPoint(0, 0), QPoint(9, 9)));
  Drag(9, 9, 60, 60);
  EXPECT_EQ(area_.Selection(), QRect(QPoint(0, 0), QPoint(59, 59)));
  // Moved right, then grown: the cap ignores the position.
  Drag(30, 30, 130, 30);
  EXPECT_EQ(area_.Selection().left(), 100);
  Drag(159, 59, 500, 500);
  EXPECT_EQ(area_.Selection().width(), 223);
  EXPECT_EQ(area_.Selection().right(), 322);
}

TEST_F(CaptureImageTest, MoveStopsAtTheEdges) {
  Choose(WriteImage(400, 400));
  Drag(221, 221, 100, 100);
  ASSERT_EQ(area_.Selection(), QRect(QPoint(0, 0), QPoint(99, 99)));
  // The far corner stops at 221, not 223: the two-pixel strip of the first selection holds for
  // moves too.
  Drag(50, 50, 1000, 1000);
  EXPECT_EQ(area_.Selection(), QRect(QPoint(221 - 99, 221 - 99), QPoint(221, 221)));
  Drag(150, 150, -500, -500);
  EXPECT_EQ(area_.Selection(), QRect(QPoint(0, 0), QPoint(99, 99)));
}

TEST_F(CaptureImageTest, HitTestPicksHandleThenInsideThenIdle) {
  area_.SetAreaSize(224, 224);
  area_.SetAreaSize(224, 224);
  // The selection is (0, 0) to (221, 221). The handle reaches 15 pixels in from the bottom right
  // corner, so (206, 206) is on it and (205, 205) is plain inside; x = 223 lies in the strip
  // outside.
  const QRect sel = area_.Selection();
  struct Case {
    QPoint at;
    CaptureImageFormEx::Mode mode;
    Qt::CursorShape cursor;
  } cases[] = {
      {QPoint(sel.right() - 15, sel.bottom() - 15), CaptureImageFormEx::Mode::kOverHandle,
       Qt::SizeFDiagCursor},
      {QPoint(sel.right() - 16, sel.bottom() - 16), CaptureImageFormEx::Mode::kInside,
       Qt::SizeAllCursor},
      {QPoint(0, 0), CaptureImageFormEx::Mode::kInside, Qt::SizeAllCursor},
      {QPoint(223, 0), CaptureImageFormEx::Mode::kIdle, Qt::ArrowCursor},
  };
  for (const Case& c : cases) {
    Mouse(QEvent::MouseMove, c.at.x(), c.at.y());
    EXPECT_EQ(area_.PointerMode(), c.mode) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(area_.cursor().shape(), c.cursor);
  }
}

const char kTooLarge[] = "图片不能超过2MB";
const char kUnreadable[] = "无法读取该图片";
const char kTooSmall[] = "图片的宽和高都须大于300像素";

// Nothing is shown, hinted or emitted until the helper thread answers; then the
// hint or the picture of the choice.
TEST_F(CaptureImageTest, TheChoiceIsShownOnlyOnceTheHelperThreadAnswers) {
  const struct {
    QString path;
    const char* hint;
    int captures;
  } cases[] = {
      {WriteBytes(CaptureImageFormEx::kMaxFileBytes, "big.png"), kTooLarge, 0},
      {WriteBytes(100, "junk.png"), kUnreadable, 0},
      {WriteImage(200, 400, "small.png"), kTooSmall, 1},
      {WriteImage(400, 400, "ok.png"), nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    CaptureImageFormEx area;
    area.SetAreaSize(224, 224);
    QSignalSpy spy(&area, &CaptureImageFormEx::SignalCaptureImage);
    ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
      area.SelectImage(c.path, 224, 224);
      // Would deliver an answer if SelectImage had done the checks itself on the calling thread.
      QCoreApplication::processEvents();
      EXPECT_TRUE(area.HintLabel()->isHidden());
      EXPECT_EQ(spy.count(), 0);
    }));
    Settle();
    EXPECT_EQ(area.HintLabel()->isHidden(), c.hint == nullptr);
    if (c.hint != nullptr) {
      EXPECT_EQ(area.HintLabel()->text(), QString::fromUtf8(c.hint));
    }
    EXPECT_EQ(spy.count(), c.captures);
    EXPECT_EQ(area.SourceImage().isNull(), c.hint != nullptr);
  }
}

TEST_F(CaptureImageTest, TheLatestChoiceWinsOverOnesStillBeingRead) {
  const QString good = WriteImage(400, 400);
  const QString big = WriteBytes(3000000, "big.png");
  // In the first row a count of 0 proves that the good file's answer was dropped, since showing it
  // would have emitted a crop. In the second row the large file's hint must not appear.
  const struct {
    QString first, last;
    bool shown;
  } cases[] = {{good, big, false}, {big, good, true}};
  for (const auto& c : cases) {
    CaptureImageFormEx area;
    area.SetAreaSize(224, 224);
    QSignalSpy spy(&area, &CaptureImageFormEx::SignalCaptureImage);
    ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
      area.SelectImage(c.first, 224, 224);
      area.SelectImage(c.last, 224, 224);
    }));
    Settle();
    EXPECT_EQ(area.SourceImage().isNull(), !c.shown);
    EXPECT_EQ(area.HintLabel()->isHidden(), c.shown);
    EXPECT_EQ(spy.count(), c.shown ? 1 : 0);
  }
}

TEST_F(CaptureImageTest, AnAreaClosedWhileTheFileIsReadGetsNoAnswer) {
  auto area = std::make_unique<CaptureImageFormEx>();
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    area->SelectImage(WriteImage(400, 400), 224, 224);
    area.reset();
  }));
  // The file is read only now, with the area already destroyed; an answer still aimed at it would
  // touch freed memory.
  Settle();
}

}  // namespace
