/*
 * Drives the error book preview window through its own widgets: real PNG files are written, the
 * window is opened with their paths, and thumbnails are pressed to switch pages. A page picture is
 * read on the helper thread and then shown by the GUI thread, so checks for a new picture come
 * after ShowRead, while the current page's path can be checked at once. Each test closes its
 * windows and runs the deferred deletes, since an open window is handed back when its book name is
 * shown again.
 */
#include "courseware/ui/error_book_preview_form_ex.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "courseware/ui/pre_item_form_ex.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_task_threads.h"

namespace {

std::u16string PreviewPage(const QString& name, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  // The empty file only provides the path; save then overwrites it with the picture.
  const QString path = WriteTestFile(name, QByteArray());
  image.save(path, "PNG");
  return path.toStdU16String();
}

// The row must exist, because callers use the result without a null check.
PreItemFormEx* Thumbnail(ErrorBookPreviewFormEx* window, int row) {
  return qobject_cast<PreItemFormEx*>(window->PageList()->itemWidget(window->PageList()->item(row)));
}

void PressOn(QWidget* widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent runs the handler before it returns, so CurrentPage can be checked straight after a
  // press.
  QCoreApplication::sendEvent(widget, &press);
}

// The pages read on the helper thread are shown.
void ShowRead() {
  // The order matters: the flush lets the reads finish, and only then can processEvents deliver
  // their results to the window.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
}

void CloseAndFlush(QWidget* window) {
  window->close();
  // No event loop runs here, so the delete that follows the close is delivered by hand; after it a
  // QPointer to the window is null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ErrorBookPreviewTest, ThirtyPagesNumberedFirstShownAndClicksSwitch) {
  std::vector<std::u16string> pages;
  for (int i = 0; i < 30; ++i) {
    // Page 1 alone is 1200 wide, so its scaled size tells it apart from the others.
    pages.push_back(PreviewPage(QString("book_a_%1.png").arg(i), i == 1 ? 1200 : 300, 200));
  }
  QPointer<ErrorBookPreviewFormEx> window = ShowErrorBookPreview(pages, u"期中错题");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->TitleLabel()->text(), QString("期中错题"));
  ASSERT_EQ(window->PageList()->count(), 30);
  EXPECT_EQ(window->PageList()->currentRow(), 0);
  EXPECT_EQ(Thumbnail(window, 29)->NumberLabel()->text(), "30");
  EXPECT_EQ(window->CurrentPage(), pages[0]);
  ShowRead();
  // 300 x 200 fits 600 x 550 as 600 x 400; the wide page as 600 x 100.
  EXPECT_EQ(window->PageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(600, 400));
  // At 6:1 a width of 153 gives a height of 25.5, cut to 25.
  EXPECT_EQ(Thumbnail(window, 1)->PictureLabel()->pixmap(Qt::ReturnByValue).size(),
            QSize(153, 25));

  // With the helper thread held, no read can finish, so the old picture has to stay.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    PressOn(Thumbnail(window, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->PageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(600, 400))
        << "the page was read on the GUI thread";
  }));
  ShowRead();
  EXPECT_EQ(window->CurrentPage(), pages[1]);
  EXPECT_EQ(window->PageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(600, 100));
  PressOn(Thumbnail(window, 1));
  EXPECT_EQ(window->CurrentPage(), pages[1]);
  CloseAndFlush(window);
  EXPECT_FALSE(window);
}

TEST(ErrorBookPreviewTest, OneWindowPerBookName) {
  const std::u16string first = PreviewPage("one.png", 40, 40);
  const std::u16string second = PreviewPage("two.png", 40, 40);
  QPointer<ErrorBookPreviewFormEx> book_a = ShowErrorBookPreview({first}, u"A");
  QPointer<ErrorBookPreviewFormEx> book_b = ShowErrorBookPreview({second}, u"B");
  ASSERT_TRUE(book_a && book_b);
  EXPECT_NE(book_a.data(), book_b.data());
  // The same name again only activates: the pages given are not used.
  EXPECT_EQ(ShowErrorBookPreview({second, first}, u"A"), book_a.data());
  EXPECT_EQ(book_a->PageList()->count(), 1);
  EXPECT_EQ(book_a->CurrentPage(), first);
  CloseAndFlush(book_a);
  CloseAndFlush(book_b);
}

TEST(ErrorBookPreviewTest, EmptyOrUnreadablePagesNeverFail) {
  EXPECT_EQ(ShowErrorBookPreview({}, u"empty"), nullptr);
  const std::u16string readable = PreviewPage("readable.png", 40, 40);
  QPointer<ErrorBookPreviewFormEx> window =
      ShowErrorBookPreview({u"/nowhere/page.png", readable}, u"gone");
  ASSERT_TRUE(window);
  ShowRead();
  EXPECT_TRUE(window->PageLabel()->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_TRUE(Thumbnail(window, 0)->PictureLabel()->pixmap(Qt::ReturnByValue).isNull());
  PressOn(Thumbnail(window, 1));
  ShowRead();
  EXPECT_FALSE(window->PageLabel()->pixmap(Qt::ReturnByValue).isNull());
  PressOn(Thumbnail(window, 0));
  ShowRead();
  EXPECT_TRUE(window->PageLabel()->pixmap(Qt::ReturnByValue).isNull())
      << "an unreadable page clears the one before";
  CloseAndFlush(window);
}

}  // namespace
