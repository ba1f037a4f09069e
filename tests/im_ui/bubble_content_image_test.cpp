/*
 * Covers the image bubble's size, its loading of a picture file and the viewer that a click opens.
 * Loading is asynchronous and ends in SignalImageShown, for which ShowFile waits. The viewer
 * belongs to a process-wide window registry and is found by its key, so it is closed after each
 * test and the next one starts without it.
 */
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "foundation/task_thread_ids.h"
#include "im/ui/bubble/contents/image_bubble_form.h"
#include "tests/im_ui/bubble_content_fixtures.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/image_view_form.h"
#include "ui_kit/window_registry.h"

namespace {

ImageBubbleInfo Picture(int width, int height, int direction = kBubbleReceived) {
  ImageBubbleInfo info;
  info.SetDisplaySize(width, height);
  info.SetDirection(direction);
  return info;
}

ImageViewForm* OpenViewer() {
  // Gives null when no viewer is open, which the click test uses to show that a right click opened
  // nothing.
  return qobject_cast<ImageViewForm*>(WindowRegistry::GetInstance().GetWindow(
      ImageViewForm::kWindowKey, ImageViewForm::kWindowKey));
}

void CloseViewer() {
  if (ImageViewForm* viewer = OpenViewer()) {
    viewer->close();
    // Deleted directly, so that the viewer is gone before the next test and not at some later
    // event.
    delete viewer;
  }
}

class ImageBubbleTest : public ::testing::Test {
protected:
  void TearDown() override { CloseViewer(); }

  std::u16string WritePicture(const char* name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = folder_.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path, "PNG"));
    return path.toStdU16String();
  }

  std::u16string WriteBytes(const char* name, const QByteArray& bytes) {
    const QString path = folder_.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path.toStdU16String();
  }

  // Reads the file as the list hands it in and waits until the picture shows.
  static void ShowFile(ImageBubbleForm& form, const std::u16string& path) {
    // Connected before the file is handed in; a signal sent before the waiter existed would be
    // missed and Wait would fail.
    SignalWaiter shown(&form, &ImageBubbleForm::SignalImageShown);
    form.SetImageFile(path);
    ASSERT_TRUE(shown.Wait());
  }

  QTemporaryDir folder_;
};

TEST_F(ImageBubbleTest, ThePictureSitsInAFrameOfItsDisplaySize) {
  struct Case {
    QSize picture;
    QSize shown;
    QSize frame;
  };
  // The width is limited to 260 and the height follows: 520x300 becomes 260 by 300 * 260 / 520 =
  // 150. 100x400 is narrow enough and stays as it is. Negative sizes count as zero. The frame adds
  // 36 to the width and 40 to the height, so 260x150 gives 296x190.
  const Case cases[] = {
      {{520, 300}, {260, 150}, {296, 190}},
      {{100, 400}, {100, 400}, {136, 440}},
      {{0, 0}, {0, 0}, {36, 40}},
      {{-5, -9}, {0, 0}, {36, 40}},
  };
  for (const Case& c : cases) {
    ImageBubbleForm form(Picture(c.picture.width(), c.picture.height()));
    EXPECT_EQ(form.ImageLabel()->size(), c.shown) << c.picture.width();
    EXPECT_EQ(form.size(), c.frame) << c.picture.width();
  }
  ImageBubbleForm own(Picture(10, 10, kBubbleOwn));
  EXPECT_EQ(own.findChild<QFrame*>("fr_message_bubble_self") != nullptr, true);
  ImageBubbleForm peer(Picture(10, 10));
  EXPECT_EQ(peer.findChild<QFrame*>("fr_message_bubble_peer") != nullptr, true);
}

TEST_F(ImageBubbleTest, SetImageStretchesThePictureToTheDisplaySize) {
  ImageBubbleForm form(Picture(120, 60));
  QPixmap square(40, 40);
  square.fill(Qt::blue);
  // The square is stretched to 120x60 without keeping its proportions, since the record's display
  // size decides.
  form.SetImage(square);
  EXPECT_EQ(form.ImageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(120, 60));
  // A null pixmap clears the label instead of leaving the old picture.
  form.SetImage(QPixmap());
  EXPECT_TRUE(form.ImageLabel()->pixmap(Qt::ReturnByValue).isNull());
}

// A received picture is downloaded by the list; a click must open that file,
// not the record's empty path.
TEST_F(ImageBubbleTest, AClickOpensTheDownloadedFile) {
  ImageBubbleForm form(Picture(60, 30));
  ASSERT_TRUE(form.ImagePath().empty());
  const std::u16string downloaded = WritePicture("downloaded.png", QSize(60, 30));
  ShowFile(form, downloaded);
  EXPECT_EQ(form.ImagePath(), downloaded);
  EXPECT_EQ(form.ImageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(60, 30));

  PressMouse(&form, Qt::RightButton);
  EXPECT_EQ(OpenViewer(), nullptr);
  PressMouse(&form, Qt::LeftButton);
  // The viewer reads the file on the helper thread.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  // Delivers the picture that was read to the viewer, whose source image is compared below.
  QCoreApplication::processEvents();
  ImageViewForm* viewer = OpenViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->GetSourceImage().size(), QSize(60, 30));
}

TEST_F(ImageBubbleTest, AFileThatIsNoPictureShowsNothingAndKeepsThePath) {
  ImageBubbleInfo info = Picture(50, 50);
  const std::u16string good = WritePicture("good.png", QSize(5, 5));
  // The path comes from the record. A file handed in later replaces it only if it can be read as a
  // picture.
  info.SetLocalPath(good);
  ImageBubbleForm form(info);
  // The last entry is a PNG signature with only the start of a chunk. Its length is given because
  // the bytes contain zeros, at which a plain C string would end.
  const std::pair<const char*, QByteArray> bad_files[] = {
      {"text.png", "this is no picture"},
      {"empty.png", QByteArray()},
      {"truncated.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
  };
  for (const auto& [name, bytes] : bad_files) {
    // ShowFile returns only after the signal, so this also shows that a failed read still reports
    // its end.
    ShowFile(form, WriteBytes(name, bytes));
    EXPECT_EQ(form.ImagePath(), good) << name;
  }
  ShowFile(form, u"/no/such/file.png");
  EXPECT_EQ(form.ImagePath(), good);
}

TEST_F(ImageBubbleTest, TheNewestFileWinsAndAFormGoneBeforeItsPictureIsLeftAlone) {
  ImageBubbleForm form(Picture(40, 40));
  const std::u16string first = WritePicture("first.png", QSize(8, 8));
  const std::u16string second = WritePicture("second.png", QSize(9, 9));
  SignalWaiter shown(&form, &ImageBubbleForm::SignalImageShown);
  form.SetImageFile(first);
  form.SetImageFile(second);
  ASSERT_TRUE(shown.Wait());
  // Two files were handed in, but only one signal comes: the result for the first is dropped, so
  // it can't replace the newer picture.
  EXPECT_EQ(shown.Count(), 1);
  EXPECT_EQ(form.ImagePath(), second);

  auto gone = std::make_unique<ImageBubbleForm>(Picture(40, 40));
  gone->SetImageFile(first);
  gone.reset();
  // The witness loads after the deleted form did. Waiting for its picture gives the answer meant
  // for the deleted form time to arrive and do harm if it could.
  ImageBubbleForm witness(Picture(40, 40));
  ShowFile(witness, second);
}

}  // namespace
