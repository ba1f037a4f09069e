// Page pictures: loading whatever a download brings, reducing large ones once,
// turning, freeing while hidden, and the download of each page.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/shown_windows.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "lesson/board/page_picture_fetch.h"
#include "lesson/board/page_picture_file.h"
#include "lesson/board/ui/paint_image.h"
#include "lesson/board/ui/teacher_board_tools.h"
#include "tests/support/file_dialog_seen.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

// Initialised with the other globals of the program, so the helper thread is asked for before a
// test posts work to it.
const bool kThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

// Runs what the pages gave the helper thread and what came back, a download's
// end and the read after it included.
void Settle() {
  // The first round runs the queued work and delivers its results here as events. Handling a
  // result can give the helper more work, such as reading a file that has just been downloaded,
  // and the second round covers that.
  for (int round = 0; round < 2; ++round) {
    // The order matters: results are posted by the helper, so events processed before the flush
    // could miss them. A failed ASSERT leaves only this function, and the calling test goes on.
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  }
}

// The buffer writes straight into bytes, so a picture can be encoded without a file and then be
// stored under whatever name a test wants.
QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QImage Filled(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Red on the left half, blue on the right.
QImage Halves(int width, int height) {
  // Starts all blue and paints columns 0 to width / 2 - 1 red. Two different halves let a test
  // tell which way a picture is turned, which a single colour could not.
  QImage image = Filled(width, height, Qt::blue);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width / 2; ++x) {
      image.setPixel(x, y, qRgb(255, 0, 0));
    }
  }
  return image;
}

// The CRC-32 that PNG puts at the end of each chunk, worked out bit by bit without a table. A
// wrong value would make a decoder reject the picture for its checksum rather than for the size
// under test.
uint32_t Crc32(const QByteArray& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char byte : bytes) {
    // Where char is signed, a byte such as 0x89 would widen to 0xFFFFFF89 and disturb the upper
    // bits; the cast prevents that.
    crc ^= static_cast<uint8_t>(byte);
    for (int k = 0; k < 8; ++k) {
      // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
      // applied or skipped without a branch.
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

// Builds one PNG chunk: length, kind, data, CRC. The length counts the data alone while the CRC
// covers kind and data, so an empty IEND chunk has length 0 and takes 12 bytes.
QByteArray Chunk(const char* kind, const QByteArray& data) {
  QByteArray chunk(4, '\0');
  qToBigEndian(static_cast<quint32>(data.size()), chunk.data());
  const QByteArray body = QByteArray(kind) + data;
  QByteArray crc(4, '\0');
  qToBigEndian(Crc32(body), crc.data());
  return chunk + body + crc;
}

// A well-formed one-bit grey PNG of width x height, all black; the body is left out
// when it would be too large to make.
QByteArray PngDeclaring(quint32 width, quint32 height) {
  QByteArray header(13, '\0');
  qToBigEndian(width, header.data());
  qToBigEndian(height, header.data() + 4);
  header[8] = 1;  // bit depth; colour type 0, grey
  QByteArray rows;
  // The product is taken in 64 bits because 100000 * 100000 does not fit in 32. That size gets no
  // rows, whereas 8193 * 8193, about 67 million, stays below the limit and gets a complete body.
  if (static_cast<uint64_t>(width) * height <= 100'000'000) {
    // Each row is one filter byte plus its bits rounded up to whole bytes: a width of 30 takes 1 +
    // 4 bytes, so 20 rows take 100. Zeros mean no filter and black pixels.
    rows = QByteArray(static_cast<int>(height * (1 + (width + 7) / 8)), '\0');
  }
  // qCompress puts a four-byte length before the zlib stream; mid(4) drops it, since IDAT holds
  // the bare stream.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
         Chunk("IDAT", qCompress(rows).mid(4)) + Chunk("IEND", QByteArray());
}

// Fixture that replaces the page download with one that only notes each request. A test decides
// through Complete when a download ends and with what bytes, so no network is used.
class PagePictureTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SetPagePictureFetch([this](const std::string& url, const std::string& folder,
                               const std::string& name, const PagePictureDone& done) {
      std::lock_guard<std::mutex> lock(mutex_);
      // Folder and name are joined without a separator, so the folder has to arrive ending in one.
      fetches_.push_back({url, folder + name, done});
    });
  }
  // The replacement captures this, so it must be taken out before the fixture is destroyed.
  void TearDown() override { SetPagePictureFetch(nullptr); }

  // Replaces a file of the same name. The QFile closes as the function returns, so the bytes are
  // on disk before the caller uses the path.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  std::unique_ptr<PaintImage> Page(int width = 200, int height = 200) {
    BoardParams params;
    params.width = width;
    params.height = height;
    auto page = std::make_unique<PaintImage>(params, nullptr);
    // Downloads go to the same folder Write uses, and Complete relies on that to put its bytes
    // where the page will look.
    page->SetDownloadFolder(dir_.path().toStdU16String());
    return page;
  }
  // Completes fetch i from another thread, as the file fetcher does, with bytes on disk.
  void Complete(size_t i, const QByteArray& bytes) {
    // A copy, so the thread below does not depend on the vector; at() throws if the page never
    // asked for that download.
    Fetch fetch = fetches_.at(i);
    if (!bytes.isEmpty()) {
      Write(QFileInfo(QString::fromStdString(fetch.path)).fileName(), bytes);
    }
    // The file is written before done is called with its path, and an empty path reports a
    // failure. After join the callback has returned, but the page learns of it through the GUI
    // thread, so a test still has to wait or settle.
    std::thread([fetch, bytes] { fetch.done(bytes.isEmpty() ? "" : fetch.path); }).join();
  }

  struct Fetch {
    std::string url;
    std::string path;
    PagePictureDone done;
  };
  QTemporaryDir dir_;
  std::mutex mutex_;
  std::vector<Fetch> fetches_;
};

TEST_F(PagePictureTest, LoadsByContentWhateverTheNameSays) {
  const QByteArray png = Encoded(Filled(30, 20, Qt::green), "PNG");
  const QByteArray jpeg = Encoded(Filled(30, 20, Qt::green), "JPEG");
  struct Case {
    const char* name;
    QByteArray bytes;
    bool loads;
  } cases[] = {
      {"plain.png", png, true},
      {"no_extension", png, true},
      {"mislabelled.jpg", png, true},
      {"photo", jpeg, true},
      {"photo.png", jpeg, true},
      {"three", "\x89PN", false},
      {"broken.png", QByteArray("\x89PNG\r\n\x1a\nthis is not a picture at all", 36), false},
      {"huge", PngDeclaring(100000, 100000), false},
      {"just_over", PngDeclaring(8193, 8193), false},  // Qt alone would decode it
      {"small_grey", PngDeclaring(30, 20), true},
      {"empty", QByteArray(), false},
  };
  // The file's name must not decide anything: the same PNG bytes load as plain.png, without an
  // extension and as .jpg. A refused file gives a null image.
  for (const Case& c : cases) {
    const QImage picture = PagePictureFile::Load(Write(c.name, c.bytes));
    EXPECT_EQ(!picture.isNull(), c.loads) << c.name;
    if (c.loads) {
      EXPECT_EQ(picture.size(), QSize(30, 20)) << c.name;
    }
  }
  // A truncated picture never crashes; whatever loads is of the declared size.
  const QImage cut = PagePictureFile::Load(Write("cut", jpeg.left(jpeg.size() / 2)));
  EXPECT_TRUE(cut.isNull() || cut.size() == QSize(30, 20));
}

TEST_F(PagePictureTest, HeaderNamesTheFormatToTryOnceMore) {
  const struct {
    QByteArray bytes;
    QByteArray format;
  } cases[] = {
      {"BM\x10\x20", "BMP"},       {"GIF8", "GIF"},          {"II*\x20", "TIF"}, {"\x89PNG", "PNG"},
      {"\xff\xd8\xff\xe0", "JPG"}, {"\x0a\xbc\xde\xf0", ""}, {"ABC", ""},        {"", ""}};
  int n = 0;
  // The files are called h0, h1 and so on, so the format can come only from the bytes. Three bytes
  // or none give an empty format, as do four that match nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(PagePictureFile::FormatOfHeader(Write(QString("h%1").arg(n++), c.bytes)), c.format)
        << c.bytes.toHex().toStdString();
  }
}

TEST_F(PagePictureTest, LargePictureIsReducedOnceToAJpegCopy) {
  QString path = Write("pic_1.png", Encoded(Halves(4000, 3000), "PNG"));
  // The path goes in as the original and comes out as the reduced copy. 4000 by 3000 is scaled by
  // 0.36 to a height of 1080, which makes the width 1440.
  const QImage reduced = PagePictureFile::LoadAndShrink(&path, dir_.path());
  EXPECT_EQ(reduced.size(), QSize(1440, 1080));
  EXPECT_EQ(path, dir_.filePath("pic_1_new.jpeg"));
  ASSERT_TRUE(QFileInfo::exists(path));
  const QDateTime saved = QFileInfo(path).lastModified();
  // The copy is passed in again: its path and its modification time must stay the same, so it was
  // not encoded a second time.
  QString again = path;
  EXPECT_EQ(PagePictureFile::LoadAndShrink(&again, dir_.path()).size(), QSize(1440, 1080));
  EXPECT_EQ(again, path);
  EXPECT_EQ(QFileInfo(path).lastModified(), saved);
  // 4000 wide but only 1000 high is left alone, so a large width by itself does not cause a
  // reduction.
  QString wide = Write("wide", Encoded(Filled(4000, 1000, Qt::red), "PNG"));
  EXPECT_EQ(PagePictureFile::LoadAndShrink(&wide, dir_.path()).size(), QSize(4000, 1000));
  EXPECT_EQ(wide, dir_.filePath("wide"));
}

TEST_F(PagePictureTest, NamesAreUniqueAndAvoidFilesAlreadyThere) {
  // The clock stands still, as when pictures are added within one millisecond.
  const std::string folder = dir_.path().toStdString() + "/";
  const int64_t now = static_cast<int64_t>(GetCurrentTimeMs());
  // substr(4) drops the leading "pic_" and leaves the number. It may already be above now, because
  // names handed out earlier in the same run push it on.
  const int64_t first = std::stoll(PagePictureFile::NextName(folder, now).substr(4));
  EXPECT_GE(first, now);
  EXPECT_EQ(PagePictureFile::NextName(folder, now), "pic_" + std::to_string(first + 1));
  // Occupies the number that would come next, so NextName has to skip from first + 1 to first + 3.
  Write(QString("pic_%1").arg(first + 2), "x");
  EXPECT_EQ(PagePictureFile::NextName(folder, now), "pic_" + std::to_string(first + 3));
  EXPECT_GT(std::stoll(PagePictureFile::NextName(folder).substr(4)), first + 3);
}

TEST_F(PagePictureTest, PageFetchesItsPictureOnceAndReportsOnTheGuiThread) {
  auto page = Page();
  auto other = Page();
  page->SetImageUrl("https://files.example/page.png");
  other->SetImageUrl("http://files.example/other.png");
  std::vector<bool> reports;
  page->SetDownloadedCallback([&](bool exists, const std::u16string&) {
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    reports.push_back(exists);
  });
  page->SetActive(true);
  page->SetActive(false);
  // The first download is still open, since Complete has not been called, so becoming visible
  // again must not start another.
  page->SetActive(true);  // shown again while its download runs: no second download
  other->SetActive(true);
  Settle();
  ASSERT_EQ(fetches_.size(), 2u);
  EXPECT_EQ(fetches_[0].url, "https://files.example/page.png");
  EXPECT_NE(fetches_[0].path, fetches_[1].path);  // two pages never share a file
  EXPECT_TRUE(page->Canvas().isNull());           // nothing painted while it downloads
  Complete(0, Encoded(Halves(100, 50), "PNG"));
  ASSERT_TRUE(WaitUntil([&] { return page->IsLoaded(); }));
  EXPECT_EQ(reports, std::vector<bool>{true});
  EXPECT_EQ(page->LocalPath(), QString::fromStdString(fetches_[0].path).toStdU16String());
  // The 100 by 50 picture is doubled to 200 by 100 and sits at the top of the square page. Row 10
  // therefore shows red on the left and blue on the right, while row 150 is below it and white.
  EXPECT_EQ(QColor(page->Canvas().pixel(10, 10)).rgb(), qRgb(255, 0, 0));
  EXPECT_EQ(QColor(page->Canvas().pixel(190, 10)).rgb(), qRgb(0, 0, 255));
  EXPECT_EQ(QColor(page->Canvas().pixel(100, 150)).rgb(), qRgb(255, 255, 255));
  // Hiding frees the canvas; showing again composes from the file, without a download.
  page->SetActive(false);
  EXPECT_TRUE(page->Canvas().isNull());
  EXPECT_FALSE(page->IsLoaded());
  page->SetActive(true);
  Settle();
  EXPECT_TRUE(page->IsLoaded());
  EXPECT_EQ(fetches_.size(), 2u);
}

TEST_F(PagePictureTest, FailedDownloadShowsTheCaptionOnWhiteAndMayTryAgain) {
  auto page = Page();
  page->SetImageUrl("https://files.example/missing.png");
  page->SetCaption(u"caption");
  std::vector<bool> reports;
  page->SetDownloadedCallback(
      [&](bool exists, const std::u16string&) { reports.push_back(exists); });
  page->SetActive(true);
  Settle();
  // Empty bytes make Complete write no file and report an empty path, as a failed download does.
  Complete(0, QByteArray());
  ASSERT_TRUE(WaitUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports, std::vector<bool>{false});
  ASSERT_FALSE(page->Canvas().isNull());
  EXPECT_EQ(QColor(page->Canvas().pixel(5, 5)).rgb(), qRgb(255, 255, 255));
  page->SetActive(false);
  page->SetActive(true);
  Settle();
  // The failure is not remembered: hiding the page and showing it again asks for the picture a
  // second time.
  EXPECT_EQ(fetches_.size(), 2u);
}

TEST_F(PagePictureTest, BrokenOrOversizedDownloadShowsTheCaptionOnWhite) {
  for (const QByteArray& bytes :
       {QByteArray("\x89PNG\r\n\x1a\nnothing"), PngDeclaring(100000, 100000)}) {
    // Both rounds share the fixture, so without this Complete(0) would answer the first page's
    // request, whose page is already gone.
    fetches_.clear();
    auto page = Page();
    page->SetImageUrl("https://files.example/bad");
    page->SetCaption(u"文字");
    page->SetActive(true);
    Settle();
    Complete(0, bytes);
    ASSERT_TRUE(WaitUntil([&] { return page->IsLoaded(); }));
    const QImage& canvas = page->Canvas();
    EXPECT_EQ(QColor(canvas.pixel(5, 5)).rgb(), qRgb(255, 255, 255));
    int grey = 0;
    // Counts pixels that are not white along the middle row of the 200 by 200 page; the corner at
    // (5, 5) must stay clear of the caption.
    for (int x = 60; x < 140; ++x) {
      grey += QColor(canvas.pixel(x, 100)).rgb() != qRgb(255, 255, 255) ? 1 : 0;
    }
    EXPECT_GT(grey, 0);  // the caption across the middle
  }
}

TEST_F(PagePictureTest, OnlyWebAddressesAreFetched) {
  for (const char* url :
       {"file:///etc/passwd", "ftp://files.example/a.png", "/tmp/a.png", "javascript:alert(1)"}) {
    auto page = Page();
    page->SetImageUrl(url);
    // A refused address is not stored, so the page has nothing to download and counts as loaded
    // without waiting for the helper thread.
    EXPECT_TRUE(page->ImageUrl().empty()) << url;
    page->SetActive(true);
    EXPECT_TRUE(page->IsLoaded()) << url;  // a white page at once
  }
  EXPECT_TRUE(fetches_.empty());
  auto page = Page();
  page->SetImageUrl("HTTPS://files.example/a.png");
  // The scheme is matched without regard to case, but the address is kept exactly as given.
  EXPECT_EQ(page->ImageUrl(), "HTTPS://files.example/a.png");
}

TEST_F(PagePictureTest, RotationTurnsThePictureClockwise) {
  auto page = Page(200, 200);
  page->SlotSetBackImage(Write("halves.png", Encoded(Halves(200, 100), "PNG")).toStdU16String());
  page->SetActive(true);
  Settle();
  // Angles are brought into 0 to 359: 450 - 360 = 90, and below -90 + 360 = 270.
  page->SetRotation(450);
  EXPECT_EQ(page->GetRotation(), 90);
  // Turned a quarter clockwise the left (red) half is on top, scaled to fit 200 high.
  EXPECT_EQ(QColor(page->Canvas().pixel(50, 50)).rgb(), qRgb(255, 0, 0));
  EXPECT_EQ(QColor(page->Canvas().pixel(50, 150)).rgb(), qRgb(0, 0, 255));
  EXPECT_EQ(QColor(page->Canvas().pixel(150, 100)).rgb(), qRgb(255, 255, 255));
  page->SetRotation(-90);
  EXPECT_EQ(page->GetRotation(), 270);
  EXPECT_EQ(QColor(page->Canvas().pixel(50, 50)).rgb(), qRgb(0, 0, 255));
  // Reading the canvas clears the changed flag left by the turn before, so the check below sees
  // only what the repeated SetRotation does.
  page->ReadCanvas();
  page->SetRotation(270);  // the same turn again does nothing
  EXPECT_FALSE(page->IsBackgroundChanged());
  page->RotateLeft();
  EXPECT_EQ(page->GetRotation(), 180);
}

TEST_F(PagePictureTest, VideoThumbnailIsCentredAboveTheControls) {
  auto page = Page(300, 276);
  page->SetThumbnailUrl("https://files.example/video.mp4?vframe/jpg/offset/0");
  page->SlotSetBackImage(
      Write("frame", Encoded(Filled(100, 100, Qt::red), "PNG")).toStdU16String());
  page->SetActive(true);
  Settle();
  const QImage& canvas = page->Canvas();
  EXPECT_EQ(QColor(canvas.pixel(40, 100)).rgb(), qRgb(255, 255, 255));
  EXPECT_EQ(QColor(canvas.pixel(60, 100)).rgb(), qRgb(255, 0, 0));
  // Columns 60 and 240 are both 90 away from the middle column 150, so finding both red shows the
  // frame is centred; row 250 below it stays white.
  EXPECT_EQ(QColor(canvas.pixel(240, 100)).rgb(), qRgb(255, 0, 0));
  EXPECT_EQ(QColor(canvas.pixel(150, 250)).rgb(), qRgb(255, 255, 255));
}

TEST_F(PagePictureTest, DownloadThatEndsAfterThePageIsGoneIsDropped) {
  auto page = Page();
  page->SetImageUrl("https://files.example/late.png");
  page->SetActive(true);
  Settle();
  // The page goes while its download is open, and the done callback held in fetches_ outlives it.
  // Calling that callback below must touch nothing of the page, start no new download and open no
  // window.
  page.reset();
  const std::set<QWidget*> shown = ShownWindows();
  Complete(0, Encoded(Filled(10, 10, Qt::red), "PNG"));
  Settle();
  EXPECT_EQ(fetches_.size(), 1u);
  EXPECT_EQ(ShownWindows(), shown);
}

// The GUI thread neither picks a name nor reads a file: while the helper thread is
// busy a page shows nothing; then the picture set last is the one shown.
TEST_F(PagePictureTest, NamesAndReadsWaitForTheHelperThread) {
  auto fetching = Page();
  fetching->SetImageUrl("https://files.example/page.png");
  auto reading = Page();
  const QString red = Write("red.png", Encoded(Filled(50, 50, Qt::red), "PNG"));
  const QString blue = Write("blue.png", Encoded(Filled(50, 50, Qt::blue), "PNG"));
  std::promise<void> release;
  // Keeps the helper thread waiting until release is set, so whatever the pages post queues up
  // behind it. The shared future keeps the lambda copyable.
  ASSERT_TRUE(PostTask(kThreadUiHelper, [held = release.get_future().share()] { held.wait(); }));
  fetching->SetActive(true);
  reading->SetActive(true);
  reading->SlotSetBackImage(red.toStdU16String());
  // Set while the red picture is still waiting to be read, so that older request must not win once
  // the helper runs.
  reading->SlotSetBackImage(blue.toStdU16String());
  QCoreApplication::processEvents();
  EXPECT_TRUE(fetches_.empty());
  EXPECT_EQ(QColor(reading->Canvas().pixel(10, 10)).rgb(), qRgb(255, 255, 255));

  // Must come before Settle, whose flush would otherwise wait for the task that is being held.
  release.set_value();
  Settle();
  EXPECT_EQ(fetches_.size(), 1u);
  EXPECT_EQ(reading->LocalPath(), blue.toStdU16String());
  EXPECT_EQ(QColor(reading->Canvas().pixel(10, 10)).rgb(), qRgb(0, 0, 255));
}

// A picture folder that is gone (the documents folder, say) opened the dialog in the
// program's own folder.
TEST(BoardPictureDialog, AFolderThatIsGoneOpensTheNearestOneAbove) {
  const QString there = ScratchPath("board_pictures_here");
  ASSERT_TRUE(QDir().mkpath(there));
  // Only the parent folder is created, so the dialog has to climb one level to find a folder that
  // exists.
  QString folder = there + "/Documents";
  QStringList files;
  const FileDialogSeen seen =
      CancelFileDialogOpenedBy([&] { EXPECT_FALSE(PickBoardPictures(&folder, &files)); });
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.folder.toStdString(), there.toStdString());
  // The missing folder's name must not turn up as a proposed file name in the dialog.
  EXPECT_TRUE(seen.name.isEmpty()) << seen.name.toStdString();
}

}  // namespace
