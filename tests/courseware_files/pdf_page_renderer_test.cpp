/*
 * Renders small PDFs written into a temporary folder and checks the JPEGs left on disk, the page
 * count and the progress values. Render wraps one RenderPages call with the fixture's folder, the
 * prefix "office_page_" and a progress range from 0 to 45. The tests then read the pages back
 * through PagePath, which must build the same path as Folder plus prefix, page number from 1 and
 * ".jpg". SetUp has to create that folder before a render writes to it.
 */
#include "courseware/pdf_page_renderer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/string_util.h"
#include "tests/courseware_files/test_pdf.h"

namespace {

class PdfPageRendererTest : public ::testing::Test {
protected:
  // The folder name holds a literal "%d", so a path passed through a printf-style format would
  // come out changed and the page checks would fail. QString::arg in PagePath replaces just "%1"
  // and leaves "%d" alone.
  std::u16string Folder() const { return UTF8ToUTF16(dir_.path().toStdString() + "/out%d/"); }
  QString PagePath(int n) const {
    return dir_.path() + QString("/out%d/office_page_%1.jpg").arg(n);
  }
  void SetUp() override { ASSERT_TRUE(QDir(dir_.path()).mkpath("out%d")); }

  bool Render(const QString& pdf, int* count, std::vector<double>* values = nullptr,
              const std::atomic<bool>& cancel = std::atomic<bool>(false)) {
    PdfPageRenderer renderer;
    return renderer.RenderPages(
        UTF8ToUTF16(pdf.toStdString()), Folder(), "office_page_", count, 0.0,
        [values](double value) {
          if (values != nullptr) {
            values->push_back(value);
          }
        },
        45.0, cancel);
  }
  QString WriteBytes(const QByteArray& bytes) {
    const QString path = dir_.filePath("input.pdf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed as it goes out of scope, so the returned path holds all the
    // bytes. WriteOnly truncates what an earlier case left there.
    file.write(bytes);
    return path;
  }

  QTemporaryDir dir_;
};

TEST_F(PdfPageRendererTest, RendersEveryPageAtOnePixelPerPoint) {
  const QString pdf = WriteTestPdf(dir_.filePath("deck.pdf"), 3);
  int count = 0;
  std::vector<double> values;
  ASSERT_TRUE(Render(pdf, &count, &values));
  EXPECT_EQ(count, 3);
  ASSERT_EQ(values.size(), 6u);
  EXPECT_DOUBLE_EQ(values[0], 2);
  EXPECT_DOUBLE_EQ(values[1], 5);
  // After 2 and 5 the remaining 40 is shared among the pages: 5 + 40/3 = 18.333, 5 + 80/3 =
  // 31.667, then 45, which is reported once more at the end.
  EXPECT_NEAR(values[2], 18.333, 0.001);
  EXPECT_NEAR(values[3], 31.667, 0.001);
  EXPECT_DOUBLE_EQ(values[4], 45);
  EXPECT_DOUBLE_EQ(values[5], 45);
  for (int n = 1; n <= 3; ++n) {
    const QImage page(PagePath(n));
    ASSERT_FALSE(page.isNull()) << n;
    EXPECT_NEAR(page.width(), 595, 1);
    EXPECT_NEAR(page.height(), 842, 1);
    // White paper, and the page's own mark in its colour.
    EXPECT_GT(qGray(page.pixel(3, 3)), 250);
    EXPECT_EQ(TestPdfPageNumber(page), n);
  }
  EXPECT_FALSE(QFile::exists(PagePath(4)));
}

TEST_F(PdfPageRendererTest, UnreadableFilesFail) {
  const QByteArray good = [&] {
    QFile file(WriteTestPdf(dir_.filePath("deck.pdf"), 2));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  const QByteArray cases[] = {
      QByteArray(),
      QByteArray("not a pdf at all"),
      EncryptedTestPdf(),
  };
  for (const QByteArray& bytes : cases) {
    int count = -1;
    EXPECT_FALSE(Render(WriteBytes(bytes), &count)) << bytes.left(20).toStdString();
    EXPECT_FALSE(QFile::exists(PagePath(1)));
  }
  int count = -1;
  EXPECT_FALSE(Render(dir_.filePath("missing.pdf"), &count));
  // A cut-off file is repaired or refused, never rendered past what it holds.
  Render(WriteBytes(good.left(good.size() / 2)), &count);
  EXPECT_LE(count, 2);
}

TEST_F(PdfPageRendererTest, CancelStopsBeforeTheNextPage) {
  const QString pdf = WriteTestPdf(dir_.filePath("deck.pdf"), 3);
  std::atomic<bool> cancel(false);
  int count = 0;
  PdfPageRenderer renderer;
  const bool done = renderer.RenderPages(
      UTF8ToUTF16(pdf.toStdString()), Folder(), "office_page_", &count, 0.0,
      [&cancel](double value) {
        // The steps 2 and 5 pass; the first page's 18.333 raises the flag, so page 1 is on disk
        // and page 2 is not.
        if (value > 10) {
          cancel = true;
        }
      },
      45.0, cancel);
  EXPECT_FALSE(done);
  EXPECT_TRUE(QFile::exists(PagePath(1)));
  EXPECT_FALSE(QFile::exists(PagePath(2)));
}

}  // namespace
