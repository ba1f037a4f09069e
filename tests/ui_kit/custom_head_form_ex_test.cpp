/*
 * Checks what a head widget paints and how it follows downloads, by reading single pixels of its
 * composed picture. Composing happens when the widget is painted, so the tests grab it first and
 * look at the result afterwards. In the fixture a fake fetcher stores each request with its done
 * callback, and a test later calls that callback from a second thread in the order it needs. The
 * result reaches the widget through the event loop, so such tests wait or process events before
 * they read the path. The fetcher is global, hence the fixture sets it up and clears it around
 * each test.
 */
#include "ui_kit/custom_head_form_ex.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/string_util.h"
#include "tests/support/wait_until.h"
#include "ui_kit/head_image_fetcher.h"

namespace {

constexpr char16_t kMask[] = u"res/images/image_head/head_mask.png";

QImage Compose(CustomHeadFormEx& head) {
  // The grabbed image is thrown away; the call is there to force a paint, which rebuilds the
  // composed pixmap read on the next line.
  head.grab();
  return head.GetComposedPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Records the downloads asked for; the test finishes them.
class HeadImageTest : public ::testing::Test {
protected:
  // Copies of what the widget passed to the fetcher, so a test can check the request and finish it
  // late, out of order or after the widget is gone.
  struct Request {
    HeadImageFetch fetch;
    HeadImageFetchDone done;
  };

  void SetUp() override {
    // Nothing is downloaded and done is not called here, so a load stays pending until the test
    // finishes it.
    SetHeadImageFetcher([this](const HeadImageFetch& fetch, HeadImageFetchDone done) {
      requests_.push_back({fetch, std::move(done)});
    });
  }
  // The installed lambda holds this fixture's address, so it has to go before the fixture does.
  void TearDown() override { SetHeadImageFetcher(nullptr); }

  // A subfolder that the fixture itself never creates, so a test can tell whether loading made it.
  std::u16string Folder() const { return dir_.path().toStdU16String() + u"/heads/"; }

  // A real picture in the cache folder, as a finished download would leave it.
  std::string WritePicture(const QString& name, const QColor& color) const {
    // One flat colour survives scaling to the widget's size, and PNG is lossless, so the tests can
    // compare exact colours.
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(color);
    const QString path = dir_.path() + "/" + name;
    picture.save(path, "PNG");
    return path.toStdString();
  }

  // Finishes a download from another thread, as the task thread would.
  static void FinishOnOtherThread(const HeadImageFetchDone& done, const std::string& path) {
    // Joining means done has returned before the test goes on. What ran inside it can be checked
    // at once; what it handed to the GUI thread still needs the event loop.
    std::thread([done, path] { done(path); }).join();
  }

  QTemporaryDir dir_;
  std::vector<Request> requests_;
};

TEST_F(HeadImageTest, NewWidgetShowsDefaultHeadShapedByMask) {
  CustomHeadFormEx head(32, 32);
  head.SetMaskImage(kMask);
  const QImage picture = Compose(head);
  ASSERT_EQ(picture.size(), QSize(32, 32));
  // The mask cuts the corner away completely and leaves the centre opaque.
  EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(picture.pixel(16, 16)), 255);
  EXPECT_EQ(head.GetHeadImagePath(), CustomHeadFormEx::kDefaultHead);
}

TEST_F(HeadImageTest, SetHeadImageTakesExistingOrEmptyPathsOnly) {
  CustomHeadFormEx head(32, 32);
  const std::string file = WritePicture("own.png", Qt::red);
  EXPECT_TRUE(head.SetHeadImage(UTF8ToUTF16(file)));
  EXPECT_EQ(head.GetHeadImagePath(), UTF8ToUTF16(file));
  // A refused path returns false and leaves the earlier head in place, whereas an empty path is
  // accepted and puts the default back at once, without a paint.
  EXPECT_FALSE(head.SetHeadImage(u"/no/such/head.png"));
  EXPECT_EQ(head.GetHeadImagePath(), UTF8ToUTF16(file));
  EXPECT_TRUE(head.SetHeadImage(u""));
  EXPECT_EQ(head.GetHeadImagePath(), CustomHeadFormEx::kDefaultHead);
}

TEST_F(HeadImageTest, WideWidgetDrawsHeadFromTopLeftAtShorterSide) {
  CustomHeadFormEx head(60, 40);
  head.SetHeadImage(UTF8ToUTF16(WritePicture("red.png", Qt::red)));
  const QImage picture = Compose(head);
  ASSERT_EQ(picture.size(), QSize(60, 40));
  // The shorter side is 40, so the head fills x and y from 0 to 39 and (39, 39) is its last pixel.
  // At x = 45 the pixmap, still 60 wide, is transparent.
  EXPECT_EQ(picture.pixel(39, 39), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(picture.pixel(45, 20)), 0);
}

TEST_F(HeadImageTest, ShadowEnlargesWidgetAndMovesHeadAtRebuild) {
  CustomHeadFormEx head(32, 32);
  // The margins go left, top, right, bottom: the width becomes 3 + 32 + 3 = 38 and the height 2 +
  // 32 + 4 = 38. The widget and shadow label grow at once, but the head label moves to (3, 2) only
  // with the next paint.
  head.SetShadowImage(u"res/images/image_head/homepage_shadow.png", 3, 2, 3, 4);
  EXPECT_EQ(head.size(), QSize(38, 38));
  EXPECT_EQ(head.GetShadowLabel()->size(), QSize(38, 38));
  EXPECT_EQ(head.GetHeadLabel()->pos(), QPoint(0, 0));
  head.grab();
  EXPECT_EQ(head.GetHeadLabel()->pos(), QPoint(3, 2));
  EXPECT_EQ(head.GetHeadLabel()->size(), QSize(32, 32));
}

TEST(GrayOutImageTest, KeepsAlphaAndWeighsChannels) {
  QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
  image.setPixel(0, 0, qRgba(0, 0, 0, 0));
  image.setPixel(1, 0, qRgba(255, 0, 0, 255));
  GrayOutImage(image);
  EXPECT_EQ(image.pixel(0, 0), qRgba(0, 0, 0, 0));
  // Red weighs 11 of 32 parts: 255 * 11 / 32 = 87.65, cut down to 87 in all three channels, with
  // alpha untouched.
  EXPECT_EQ(image.pixel(1, 0), qRgba(87, 87, 87, 255));
}

TEST_F(HeadImageTest, RingIsDrawnOnTheEdge) {
  CustomHeadFormEx head(60, 60);
  head.SetHeadImage(UTF8ToUTF16(WritePicture("white.png", Qt::white)));
  head.SetBorderPen(2, Qt::blue);
  const QImage picture = Compose(head);
  // The ring covers the middle of the top edge, on the outermost row of pixels, while the centre
  // keeps the picture.
  EXPECT_EQ(picture.pixel(30, 0), qRgb(0, 0, 255));
  EXPECT_EQ(picture.pixel(30, 30), qRgb(255, 255, 255));
}

// Rows that show the same picture share its composition; one that differs in any
// setting is composed for itself, whichever came first.
TEST_F(HeadImageTest, HeadsThatDifferInAnySettingAreEachComposedForThemselves) {
  const std::u16string white = UTF8ToUTF16(WritePicture("white.png", Qt::white));
  // One row of settings with the pixels expected from it. The blue ring and the plain look come
  // back at the end of the table, after other looks of the same file, so a composition shared by
  // too loose a key shows up whichever look came first.
  struct Look {
    int side;
    bool mask;
    QColor ring;
    QRgb edge;  // at the middle of the top edge; 0 where the mask makes it soft
    // White even with a ring, since the ring does not reach the corner; transparent under the
    // mask.
    QRgb corner;
  } const looks[] = {
      {60, false, QColor(), qRgb(255, 255, 255), qRgb(255, 255, 255)},
      {60, false, Qt::blue, qRgb(0, 0, 255), qRgb(255, 255, 255)},
      {60, false, Qt::red, qRgb(255, 0, 0), qRgb(255, 255, 255)},
      {60, true, QColor(), 0, qRgba(0, 0, 0, 0)},
      {40, false, QColor(), qRgb(255, 255, 255), qRgb(255, 255, 255)},
      {60, false, Qt::blue, qRgb(0, 0, 255), qRgb(255, 255, 255)},
      {60, false, QColor(), qRgb(255, 255, 255), qRgb(255, 255, 255)},
  };
  for (const Look& look : looks) {
    // A new widget for each row, so a wrong picture can only come from what widgets share, not
    // from settings left on this one.
    CustomHeadFormEx head(look.side, look.side);
    ASSERT_TRUE(head.SetHeadImage(white));
    if (look.mask) {
      head.SetMaskImage(kMask);
    }
    if (look.ring.isValid()) {
      head.SetBorderPen(2, look.ring);
    }
    const QImage picture = Compose(head);
    const std::string where =
        std::to_string(look.side) + (look.mask ? " masked" : "") +
        (look.ring.isValid() ? " ring " + look.ring.name().toStdString() : "");
    ASSERT_EQ(picture.size(), QSize(look.side, look.side)) << where;
    // Behind the mask the edge pixel is partly transparent and has no exact value to compare, so
    // that row checks just the centre and the corner.
    if (look.edge != 0) {
      EXPECT_EQ(picture.pixel(look.side / 2, 0), look.edge) << where;
    }
    EXPECT_EQ(picture.pixel(look.side / 2, look.side / 2), qRgb(255, 255, 255)) << where;
    EXPECT_EQ(picture.pixel(0, 0), look.corner) << where;
  }
}

TEST_F(HeadImageTest, BrokenPictureFallsBackToDefaultHead) {
  QFile broken(dir_.path() + "/broken.png");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("\x89PNG not really");
  broken.close();
  CustomHeadFormEx head(32, 32);
  // Setting the path succeeds because the file exists; that it cannot be decoded shows only when
  // the head is composed.
  ASSERT_TRUE(head.SetHeadImage(broken.fileName().toStdU16String()));
  EXPECT_EQ(qAlpha(Compose(head).pixel(16, 16)), 255);
}

TEST_F(HeadImageTest, APictureRewrittenInPlaceShowsItsNewContent) {
  const std::string path = WritePicture("same.png", Qt::red);
  CustomHeadFormEx first(32, 32);
  ASSERT_TRUE(first.SetHeadImage(UTF8ToUTF16(path)));
  EXPECT_EQ(QColor(Compose(first).pixel(16, 16)), QColor(Qt::red));

  // Same path, new content: a picture remembered by path alone would still come out red.
  WritePicture("same.png", Qt::blue);
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Both writes can fall within one tick of the file clock, so the time is moved a minute ahead to
  // make the change certain to be seen. Qt needs the file open to set its time.
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                               QFileDevice::FileModificationTime));
  file.close();
  CustomHeadFormEx second(32, 32);
  ASSERT_TRUE(second.SetHeadImage(UTF8ToUTF16(path)));
  EXPECT_EQ(QColor(Compose(second).pixel(16, 16)), QColor(Qt::blue));
}

TEST_F(HeadImageTest, GreyFollowsTheFlagBothWaysAndANewHeadIsComposedAnew) {
  const std::u16string red = UTF8ToUTF16(WritePicture("red.png", Qt::red));
  const std::u16string blue = UTF8ToUTF16(WritePicture("blue.png", Qt::blue));
  const auto grey_of = [](const QColor& color) {
    // The same weights as GrayOutImage: red gives 2805 / 32 = 87 and blue 1275 / 32 = 39. They add
    // up to 32, so white would stay 255.
    const int grey = (color.red() * 11 + color.green() * 16 + color.blue() * 5) / 32;
    return QColor(grey, grey, grey);
  };
  CustomHeadFormEx head(32, 32);
  // The steps run on one widget: grey on and off for red, the same for a new head, and last a
  // change of head while grey stays on.
  struct Step {
    const std::u16string* path;
    bool gray;
    QColor shown;
  } const steps[] = {{&red, false, Qt::red},           {&red, true, grey_of(Qt::red)},
                     {&red, false, Qt::red},           {&blue, false, Qt::blue},
                     {&blue, true, grey_of(Qt::blue)}, {&red, true, grey_of(Qt::red)}};
  for (const Step& step : steps) {
    // The path is set only when it changes. In the steps that keep it, SetGray alone has to bring
    // about the new composition.
    if (head.GetHeadImagePath() != *step.path) {
      ASSERT_TRUE(head.SetHeadImage(*step.path));
    }
    head.SetGray(step.gray);
    EXPECT_EQ(QColor(Compose(head).pixel(16, 16)), step.shown)
        << UTF16ToUTF8(*step.path) << " " << step.gray;
  }
}

// The widget lives on the GUI thread: the folder is the fetcher's to make.
TEST_F(HeadImageTest, LoadingOnlyRemembersTheFolderAndNeverMakesIt) {
  CustomHeadFormEx head(32, 32);
  // An empty URL asks for no download, but still stores the folder and leaves the head path empty.
  head.LoadHeadImage(Folder(), "");
  EXPECT_EQ(head.GetCacheFolder(), Folder());
  EXPECT_TRUE(head.GetHeadImagePath().empty());
  EXPECT_TRUE(requests_.empty());
  head.LoadHeadImage(Folder(), "https://img.example/heads/a.png");
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_FALSE(QDir(QString::fromStdU16String(Folder())).exists());
}

TEST_F(HeadImageTest, DownloadAsksForSmallVersionAndShowsResult) {
  CustomHeadFormEx head(32, 32);
  head.LoadHeadImage(Folder(), "https://img.example/heads/a.png");
  ASSERT_EQ(requests_.size(), 1u);
  // The widget appends the size suffix to the URL itself, and the folder goes out as UTF-8.
  EXPECT_EQ(requests_[0].fetch.url, "https://img.example/heads/a.png?imageView2/2/w/300");
  EXPECT_EQ(requests_[0].fetch.folder, UTF16ToUTF8(Folder()));
  EXPECT_FALSE(requests_[0].fetch.require_complete_image);

  const std::string file = WritePicture("a.png", Qt::green);
  FinishOnOtherThread(requests_[0].done, file);
  // The path is set on the widget's own thread some time after done has returned, so it is
  // awaited, not checked directly.
  EXPECT_TRUE(WaitUntil([&] { return head.GetHeadImagePath() == UTF8ToUTF16(file); }));
}

// The picture is read where the download ended: painting reads no file, so one
// removed by then still shows, and a broken one shows the default head.
TEST_F(HeadImageTest, ADownloadedHeadIsDecodedBeforeItReachesTheWidget) {
  // Taken from a fresh widget instead of a fixed colour, so the test holds if the default picture
  // changes.
  const QColor default_centre = [] {
    CustomHeadFormEx fresh(32, 32);
    return QColor(Compose(fresh).pixel(16, 16));
  }();
  QFile broken(dir_.path() + "/broken.png");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("\x89PNG not really");
  broken.close();
  const struct {
    std::string file;
    QColor shown;
  } cases[] = {{WritePicture("gone.png", Qt::red), Qt::red},
               {broken.fileName().toStdString(), default_centre}};
  for (const auto& c : cases) {
    CustomHeadFormEx head(32, 32);
    // Drops the previous case's request, so that index 0 is the one made by this widget.
    requests_.clear();
    head.LoadHeadImage(Folder(), "https://img.example/heads/d.png");
    ASSERT_EQ(requests_.size(), 1u);
    FinishOnOtherThread(requests_[0].done, c.file);
    // The file goes after done has returned but before the widget is known to have the result. Red
    // can then appear only if the pixels were decoded inside done. For the broken file the path is
    // still taken over, though the default head is painted.
    QFile::remove(QString::fromStdString(c.file));
    ASSERT_TRUE(WaitUntil([&] { return head.GetHeadImagePath() == UTF8ToUTF16(c.file); }));
    EXPECT_EQ(QColor(Compose(head).pixel(16, 16)), c.shown) << c.file;
  }
}

TEST_F(HeadImageTest, CallbackGetsPathAndFailureKeepsDefault) {
  CustomHeadFormEx head(32, 32);
  // Counted on the finishing thread. The plain string needs no lock, as the join comes before it
  // is read.
  std::atomic<int> calls{0};
  std::string seen = "unset";
  head.LoadHeadImageWithCallback(Folder(), "https://img.example/b.jpg", [&](const std::string& p) {
    seen = p;
    ++calls;
  });
  ASSERT_EQ(requests_.size(), 1u);
  // Loading with a callback asks for a complete image, unlike the plain load.
  EXPECT_TRUE(requests_[0].fetch.require_complete_image);
  FinishOnOtherThread(requests_[0].done, "");
  // The callback has run before any event is processed, so it is called on the thread that
  // finished the download, not on the GUI thread.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, "");
  QCoreApplication::processEvents();
  // An empty result changes nothing here; the path turns into the default's only when the head is
  // next composed.
  EXPECT_TRUE(head.GetHeadImagePath().empty());
  Compose(head);
  EXPECT_EQ(head.GetHeadImagePath(), CustomHeadFormEx::kDefaultHead);
}

TEST_F(HeadImageTest, DestroyedWidgetDropsResultAndCallback) {
  auto* head = new CustomHeadFormEx(32, 32);
  bool called = false;
  head->LoadHeadImageWithCallback(Folder(), "https://img.example/c.png",
                                  [&](const std::string&) { called = true; });
  ASSERT_EQ(requests_.size(), 1u);
  // The request outlives the widget, so done must notice that its target is gone. It may neither
  // touch the widget nor run the callback.
  delete head;
  FinishOnOtherThread(requests_[0].done, WritePicture("c.png", Qt::red));
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
}

TEST_F(HeadImageTest, AHeadReusedForAnotherPersonDropsTheEarlierDownload) {
  CustomHeadFormEx head(32, 32);
  head.LoadHeadImage(Folder(), "https://img.example/first.png");
  FinishOnOtherThread(requests_[0].done, WritePicture("first.png", Qt::red));
  ASSERT_TRUE(WaitUntil([&] { return !head.GetHeadImagePath().empty(); }));
  // Composes the first head, so there is an old picture that could wrongly stay on screen.
  Compose(head);

  head.LoadHeadImage(Folder(), "https://img.example/second.png");
  head.LoadHeadImage(Folder(), "https://img.example/third.png");
  ASSERT_EQ(requests_.size(), 3u);
  // Until the new head arrives the default shows, not the previous person's.
  Compose(head);
  EXPECT_EQ(head.GetHeadImagePath(), CustomHeadFormEx::kDefaultHead);
  const std::string third = WritePicture("third.png", Qt::blue);
  // The later request finishes first and the replaced one after it, so a widget that took whatever
  // arrived last would end up with the second head.
  FinishOnOtherThread(requests_[2].done, third);
  FinishOnOtherThread(requests_[1].done, WritePicture("second.png", Qt::green));
  QCoreApplication::processEvents();
  EXPECT_EQ(head.GetHeadImagePath(), UTF8ToUTF16(third));
}

TEST(HeadImageFetcherTest, WithoutFetcherRequestFailsAtOnce) {
  // This test has no fixture, so it clears the fetcher itself. The callback runs before
  // FetchHeadImage returns, and starting from "unset" tells an empty path from no call.
  SetHeadImageFetcher(nullptr);
  std::string seen = "unset";
  FetchHeadImage(HeadImageFetch{"https://img.example/d.png", "/tmp/", false},
                 [&](const std::string& path) { seen = path; });
  EXPECT_EQ(seen, "");
}

}  // namespace
