// The file tile base: name, progress, highlight, state label, thumbnails.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <memory>
#include <thread>

#include "courseware/ui/base_file_item.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/test_task_threads.h"
#include "tile_ports_fixture.h"

namespace {

// The base alone, with a record of nothing but an id.
class PlainTile : public BaseFileItem {
public:
  // The size is fixed at 115 x 115 and there is no parent, so each test owns its tile. The using
  // lines below let the tests call the hover handlers directly.
  PlainTile() : BaseFileItem(kPPT, 115, 115, nullptr) {}
  int64_t GetItemId() override { return 5; }
  void ShowInfo() override {}
  using BaseFileItem::enterEvent;
  using BaseFileItem::leaveEvent;
};

class BaseFileItemTest : public TilePortsTest {};

// The constant is there for its initialiser, which starts the helper thread before any test needs
// it.
const bool kThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

// Runs what the helper thread was given and what it handed back to the GUI thread.
void Settle() {
  // The flush has to come first: a finished read only posts its picture, and processEvents then
  // hands it to the tile.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
}

// The query is cut off before the last slash is looked for; otherwise the first case would give
// "2" from "x=1/2". A name also needs a slash beyond the first character, so both "page1.jpg" and
// "/page1.jpg" give an empty string.
TEST(BaseFileItemStatic, FileNameFromUrl) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"https://h.test/a/page1.jpg?x=1/2", "page1.jpg"},
      {"https://h.test/a/page1.jpg", "page1.jpg"},
      {"page1.jpg", ""},
      {"/page1.jpg", ""},
      {"https://h.test/a/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BaseFileItem::FileNameFromUrl(c.url), c.name) << c.url;
  }
}

TEST_F(BaseFileItemTest, NamesAreElidedAndStopAtALineBreak) {
  PlainTile tile;
  tile.SetName(u"第一行\n第二行");
  EXPECT_EQ(tile.NameLabel()->text(), QStringLiteral("第一行"));
  // Forty characters are too wide for the label, so the text is cut and ends in three dots.
  tile.SetName(std::u16string(40, u'课'));
  EXPECT_TRUE(tile.NameLabel()->text().endsWith(QStringLiteral("...")));
  EXPECT_LT(tile.NameLabel()->text().count(QChar(u'课')), 40);
}

TEST_F(BaseFileItemTest, HidingTheBarResetsItAndFeedsTheObserver) {
  PlainTile tile;
  std::vector<double> seen;
  tile.SetProgressObserver([&seen](double value) { seen.push_back(value); });
  tile.SetProgressVisible(true);
  EXPECT_FALSE(tile.ProgressBar()->isHidden());
  EXPECT_EQ(tile.NameLabel()->height(), 17);
  // The fraction is dropped, not rounded, and the observer gets the same 100 as the bar. Hiding
  // the bar then reports the 0, while showing it reported nothing.
  tile.SlotSetProgressVal(100.7);
  EXPECT_EQ(tile.ProgressBar()->value(), 100);
  tile.SetProgressVisible(false);
  EXPECT_TRUE(tile.ProgressBar()->isHidden());
  EXPECT_EQ(tile.ProgressBar()->value(), 0);
  EXPECT_EQ(seen, (std::vector<double>{100, 0}));
}

TEST_F(BaseFileItemTest, ProgressFunctionReachesTheBarAndOutlivesTheTile) {
  auto* tile = new PlainTile;
  const auto feed = tile->StartProgress();
  EXPECT_FALSE(tile->ProgressBar()->isHidden());
  // The join makes sure the value has been handed over before Deliver brings it to the GUI thread,
  // where 42.9 becomes 42.
  std::thread([feed] { feed(42.9); }).join();
  Deliver();
  EXPECT_EQ(tile->ProgressBar()->value(), 42);
  delete tile;
  // The function is still held after the tile is deleted, as a transfer on another thread might
  // hold it. A late call must do nothing; the test passes if neither the call nor the delivery
  // touches the old tile.
  std::thread([feed] { feed(50); }).join();
  Deliver();
}

TEST_F(BaseFileItemTest, HighlightAndHoverLookWithTheCallback) {
  auto* tile = new PlainTile;
  std::vector<CoursewareFileTile*> reports;
  // Entering reports the tile and leaving reports null, whether or not the tile is highlighted.
  // SetHighlighted itself reports nothing, so the three enters, two leaves and the final delete
  // make six reports.
  tile->SetItemCallback([&reports](CoursewareFileTile* t) { reports.push_back(t); });
  QEvent enter(QEvent::Enter);
  QEvent leave(QEvent::Leave);
  tile->enterEvent(&enter);
  EXPECT_EQ(tile->objectName(), QStringLiteral("wid_27"));
  tile->leaveEvent(&leave);
  EXPECT_EQ(tile->objectName(), QString());
  tile->SetHighlighted(true);
  // Setting the same state twice must not upset the look or the flag.
  tile->SetHighlighted(true);
  EXPECT_TRUE(tile->IsHighlighted());
  tile->enterEvent(&enter);
  tile->leaveEvent(&leave);
  EXPECT_EQ(tile->objectName(), QStringLiteral("wid_27")) << "a highlighted tile keeps its look";
  tile->SetHighlighted(false);
  EXPECT_EQ(tile->objectName(), QString());
  tile->enterEvent(&enter);
  delete tile;
  // The tile is already deleted here; its pointer is only compared, never followed.
  EXPECT_EQ(reports,
            (std::vector<CoursewareFileTile*>{tile, nullptr, tile, nullptr, tile, nullptr}))
      << "the last report is the tile going while the pointer was over it";
}

TEST_F(BaseFileItemTest, StateLabelNamesByCode) {
  PlainTile tile;
  EXPECT_TRUE(tile.StateLabel()->isHidden());
  const char* names[] = {"lb_courseware_uploading",    "lb_courseware_upload_faild",
                         "lb_courseware_downloading",  "lb_courseware_download_faild",
                         "lb_courseware_transforming", "lb_courseware_transform_faild",
                         "lb_courseware_buy_corner"};
  for (int code = 0; code <= 6; ++code) {
    // Hiding the label first makes the visibility check prove that SetStateLabel shows it again.
    tile.HideStateLabel();
    tile.SetStateLabel(code);
    EXPECT_EQ(tile.StateLabel()->objectName(), QLatin1String(names[code]));
    EXPECT_FALSE(tile.StateLabel()->isHidden());
  }
  tile.HideStateLabel();
  // Code 9 lies outside the table. The label is still shown, under the name of the last entry.
  tile.SetStateLabel(9);
  EXPECT_EQ(tile.StateLabel()->objectName(), QLatin1String(names[6]));
  EXPECT_FALSE(tile.StateLabel()->isHidden());
}

TEST_F(BaseFileItemTest, PictureIsTheCentredSquareAndBadPathsChangeNothing) {
  PlainTile tile;
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::red);
  // The middle 200 x 200 of a 300 x 200 picture starts at x = (300 - 200) / 2 = 50 and ends at
  // 249. Only that part is green, so any red at the edge of the shown picture means the crop is
  // off.
  for (int x = 50; x < 250; ++x) {
    for (int y = 0; y < 200; ++y) {
      image.setPixel(x, y, qRgb(0, 200, 0));
    }
  }
  const std::u16string path = Path(u"wide.png");
  ASSERT_TRUE(image.save(QString::fromStdU16String(path)));
  // The missing file comes first, while the label is still empty, so a null picture afterwards
  // shows that the failed read set nothing.
  tile.SlotSetPicture(Path(u"missing.png"));
  Settle();
  EXPECT_TRUE(tile.PictureLabel()->pixmap(Qt::ReturnByValue).isNull());
  tile.SlotSetPicture(path);
  // Even if the read has already finished, its result waits for the GUI thread to process events,
  // so this check doesn't depend on timing.
  EXPECT_TRUE(tile.PictureLabel()->pixmap(Qt::ReturnByValue).isNull())
      << "the picture is read on the helper thread, not while the GUI thread waits";
  Settle();
  ASSERT_FALSE(tile.PictureLabel()->pixmap(Qt::ReturnByValue).isNull());
  const QImage shown = tile.PictureLabel()->pixmap(Qt::ReturnByValue).toImage();
  EXPECT_EQ(shown.size(), QSize(60, 60));
  // Columns 0 and 59 are the outermost of the 60, where a crop that was too wide would show first.
  EXPECT_EQ(shown.pixelColor(0, 30), QColor(0, 200, 0)) << "the red sides are cut off";
  EXPECT_EQ(shown.pixelColor(59, 30), QColor(0, 200, 0));
}

TEST_F(BaseFileItemTest, APictureReadForATileGoneMeanwhileIsDropped) {
  const std::u16string path = Path(u"square.png");
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(QString::fromStdU16String(path)));
  auto tile = std::make_unique<PlainTile>();
  tile->SlotSetPicture(path);
  // The tile goes while its read may still be queued or running. Settle then completes the read
  // and delivers the result, which must not reach the deleted tile.
  tile.reset();
  Settle();
}

TEST_F(BaseFileItemTest, ThumbnailRequestsCarryTheKindAndAreWithdrawnWithTheTile) {
  auto* tile = new PlainTile;
  tile->DownloadThumbnail("https://h.test/p/1.png", "51.png");
  tile->DownloadThumbnail("https://h.test/p/2.png", "52.png");
  ASSERT_EQ(thumbnails.size(), 2u);
  EXPECT_EQ(thumbnails[0].info.kind, BaseFileItem::kPPT);
  EXPECT_EQ(thumbnails[0].info.url, "https://h.test/p/1.png");
  EXPECT_EQ(thumbnails[0].info.file_name, "51.png");
  // The callback is copied out so that it can be called after the tile is gone, like an answer
  // that was already on its way when the request was withdrawn. It must then have no effect.
  const auto late = thumbnails[1].done;
  delete tile;
  EXPECT_TRUE(thumbnails[0].withdrawn);
  EXPECT_TRUE(thumbnails[1].withdrawn);
  late(Path(u"none.png"));
}

TEST_F(BaseFileItemTest, PickerNamesAndDefaults) {
  PlainTile tile;
  tile.SetFileName(u"讲义");
  EXPECT_EQ(tile.NameLabel()->text(), QStringLiteral("讲义"));
  BaseCoursewareInfo info;
  // The id starts at 9 so that the -1 can only come from the call. The base fills in no record of
  // its own, even though this tile's GetItemId returns 5.
  info.id = 9;
  static_cast<CoursewareFileTile&>(tile).GetCoursewareInfo(info);
  EXPECT_EQ(info.id, -1);
  // These are the defaults of the base: not downloaded, but open to download.
  EXPECT_FALSE(tile.IsDownloaded());
  EXPECT_TRUE(tile.CanDownload());
}

}  // namespace
