// The error-book tile: page addresses, the page-by-page download and its record.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <json/value.h>

#include "courseware/ui/error_book_file_item.h"
#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "foundation/string_util.h"
#include "tile_ports_fixture.h"

namespace {

// Drives the error-book tile through ports that only record what it asks for: address requests,
// page fetches and delayed tasks wait in lists until a test answers them. Deliver() follows an
// answer before the tile is looked at. A book goes from its addresses to a folder, then to a
// stored record, then to the pages one by one, and a later check compares that record with the
// disk. Several tests let a new download or a check cut into one still under way, and look at
// which record and which pages are left.
class ErrorBookFileItemTest : public TilePortsTest {
protected:
  // ShowInfo() makes the tile queue its delayed address request and ask for its cover, so a new
  // tile already has one entry in delayed and one in thumbnails. The default id 7 gives the record
  // key error_book_7 and a folder ending in _7.
  std::unique_ptr<ErrorBookFileItem> MakeTile(int64_t id = 7) {
    auto tile = std::make_unique<ErrorBookFileItem>(115, 115, nullptr);
    ErrorSubjectItem item;
    item.id = id;
    item.name = u"分数";
    item.userName = u"Lily";
    item.url = "https://h.test/cover/c.png";
    tile->SetErrorBookInfo(item);
    tile->ShowInfo();
    return tile;
  }
  // Answers the tile's last address request with urls.
  void AnswerUrls(std::vector<std::string> urls, int code = 0) {
    // Takes the newest request, so with two tiles the one that asked last gets the answer. A
    // request must exist, since back() on an empty list is undefined. A code other than 0 is a
    // refusal.
    ErrorBookItem item;
    item.errorAllUrl = std::move(urls);
    url_requests.back().second(code, u"refused", item);
    Deliver();
  }
  // Writes image i's file as its fetch would, folder and all; its path.
  std::string SaveImage(size_t i) {
    const Fetch& fetch = images.at(i);
    // The folder already ends in a slash, so the name is simply appended.
    const std::string path = fetch.folder + fetch.name;
    EXPECT_TRUE(CreateDirectoryRecursive(UTF8ToUTF16(fetch.folder)));
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    return path;
  }
  // Completes image i as its fetch would: the file written, or a failure.
  void CompleteImage(size_t i, bool ok) {
    // The file has to be on disk before done runs, because the tile looks for it once the fetch
    // reports. An empty path reports a failure.
    images.at(i).done(ok ? SaveImage(i) : std::string());
    Deliver();
  }
  // The tile learns pages page addresses, then downloads into folder.
  void DownloadPages(ErrorBookFileItem& tile, int pages, const std::u16string& folder) {
    // The addresses are answered first so that Download() can go straight on to the folder
    // question. It returns with page 0 in flight and the other pages queued.
    tile.RequestUrls();
    AnswerUrls(Urls(pages));
    chosen_folder = folder;
    tile.Download();
    Deliver();
  }
  static std::vector<std::string> Urls(int n) {
    std::vector<std::string> urls;
    for (int i = 0; i < n; ++i) {
      // The query makes the tile find the suffix in front of it: page 0 is saved as 分数_0.jpg, not
      // with "?v=2" in its name.
      urls.push_back("https://h.test/e/" + std::to_string(i) + ".jpg?v=2");
    }
    return urls;
  }
};

TEST(ErrorBookFileItemStatic, NamesKeysAndSuffixes) {
  EXPECT_EQ(ErrorBookFileItem::CleanName(u"a/b:c*"), u"abc");
  // Only the reserved device name is cut out; the space after it stays.
  EXPECT_EQ(ErrorBookFileItem::CleanName(u"com1 notes"), u" notes");
  // Device names go in either letter case and also when they stand between forbidden characters,
  // which can leave nothing at all.
  EXPECT_EQ(ErrorBookFileItem::CleanName(u"LPT3<aux>nul|\"?\\"), u"");
  // The key keeps the low 32 bits of the id: 4294967297 becomes 1. Two ids that differ by a
  // multiple of 2^32 therefore share one record.
  EXPECT_EQ(ErrorBookFileItem::RecordKey((int64_t{1} << 32) + 1), "error_book_1");
  // The suffix is taken from the path alone, with its letter case kept; the dots in the query and
  // the fragment do not count.
  EXPECT_EQ(ErrorBookFileItem::UrlSuffix("https://h.test/a.b/p.PNG?x=a.c#f.g"), "PNG");
  // The dot in the folder a.b does not make a suffix for a page without one.
  EXPECT_EQ(ErrorBookFileItem::UrlSuffix("https://h.test/a.b/page"), "");
}

TEST_F(ErrorBookFileItemTest, AddressesAreAskedForAfterTheDelay) {
  auto tile = MakeTile();
  ASSERT_EQ(delayed.size(), 1u);
  EXPECT_EQ(delayed[0].second, 800000);
  EXPECT_TRUE(url_requests.empty());
  delayed[0].first();
  Deliver();
  ASSERT_EQ(url_requests.size(), 1u);
  EXPECT_EQ(url_requests[0].first, 7);
  AnswerUrls(Urls(2));
  EXPECT_EQ(tile->ImageUrls(), Urls(2));
  AnswerUrls({"x"}, 5);
  EXPECT_EQ(tile->ImageUrls(), Urls(2)) << "a refusal keeps the list";

  // A copy of the delayed task, run after the tile is destroyed: it has to notice that and leave
  // the count at the one request made above.
  const auto late = delayed[0].first;
  tile.reset();
  late();
  Deliver();
  EXPECT_EQ(url_requests.size(), 1u) << "a gone tile asks nothing";
}

TEST_F(ErrorBookFileItemTest, PagesComeOneAtATimeWithProgressThenTheBookIsDownloaded) {
  // An id above 32 bits shows the two uses apart: the folder carries the whole number 4294967297,
  // the record key only 1.
  auto tile = MakeTile((int64_t{1} << 32) + 1);
  DownloadPages(*tile, 4, Path(u"books"));
  const std::u16string folder = chosen_folder + u"/分数_4294967297/";
  EXPECT_EQ(store->Get("error_book_dir"), UTF16ToUTF8(chosen_folder));
  EXPECT_EQ(store->Get("error_book_1"), "{\n   \"file_dir\" : \"" + UTF16ToUTF8(folder) +
                                            "\",\n   \"file_name\" : \"分数\"\n}\n")
      << "written before any page, in the styled writer's form";
  EXPECT_EQ(tile->StateLabel()->objectName(), QStringLiteral("lb_courseware_downloading"));
  std::vector<int> bar;
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(images.size(), i + 1) << "one page in flight";
    EXPECT_EQ(images[i].name, "分数_" + std::to_string(i) + ".jpg");
    EXPECT_EQ(images[i].folder, UTF16ToUTF8(folder));
    CompleteImage(i, true);
    // Each page of four adds a quarter: 25, 50, 75. After the last page the bar is hidden, so 100
    // is filled in here and not read from it.
    bar.push_back(i < 3 ? tile->ProgressBar()->value() : 100);
  }
  EXPECT_EQ(bar, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_TRUE(tile->StateLabel()->isHidden());
  EXPECT_TRUE(tile->ProgressBar()->isHidden());
  EXPECT_TRUE(Checked(*tile));
  EXPECT_EQ(tile->GetErrorBookInfo().pages.size(), 4u);

  // The check goes by the files on disk, not by what the tile remembers: one page of four gone
  // means not downloaded, and the page list shrinks to the three still there.
  ASSERT_TRUE(QFile::remove(QString::fromStdU16String(folder + u"分数_3.jpg")));
  EXPECT_FALSE(Checked(*tile));
  EXPECT_EQ(store->Get("error_book_1"), "") << "a missing page drops the record";
  EXPECT_EQ(tile->GetErrorBookInfo().pages.size(), 3u);
}

TEST_F(ErrorBookFileItemTest, AFailedPageStopsAndANewDownloadDropsTheLeftovers) {
  auto tile = MakeTile();
  DownloadPages(*tile, 4, Path(u"first"));
  CompleteImage(0, true);
  EXPECT_EQ(tile->ProgressBar()->value(), 25);
  // Pages 2 and 3 are still queued when page 1 fails; they are the leftovers the next download has
  // to drop.
  CompleteImage(1, false);
  EXPECT_EQ(tile->StateLabel()->objectName(), QStringLiteral("lb_courseware_download_faild"));
  EXPECT_EQ(images.size(), 2u) << "nothing more is fetched";
  EXPECT_FALSE(Checked(*tile));

  chosen_folder = Path(u"second");
  tile->Download();
  Deliver();
  // Four new pages less the one in flight. Leftovers of the first download would raise the count.
  EXPECT_EQ(tile->QueuedTasks(), 3u) << "only the new download's pages wait";
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[2].folder, UTF16ToUTF8(chosen_folder + u"/分数_7/"));
  EXPECT_EQ(images[2].name, "分数_0.jpg");
  // Fetch 1 belongs to the stopped download. Its second failure must neither end the running one
  // nor start another page, and the loop below shows that the new book still completes.
  images[1].done("");  // a late answer of the first download
  Deliver();
  EXPECT_EQ(images.size(), 3u);
  for (size_t i = 2; i < 6; ++i) {
    CompleteImage(i, true);
  }
  EXPECT_TRUE(Checked(*tile));
}

TEST_F(ErrorBookFileItemTest, ADownloadBeforeTheAddressesWaitsForThem) {
  auto tile = MakeTile();
  chosen_folder = Path(u"early");
  // The delayed request has not run yet, so the tile must ask by itself, and the download stays
  // pending until the answer comes.
  tile->Download();
  Deliver();
  ASSERT_EQ(url_requests.size(), 1u) << "the addresses are asked for at once";
  EXPECT_TRUE(images.empty());
  EXPECT_FALSE(Checked(*tile)) << "a waiting download has no pages yet";
  EXPECT_EQ(tile->StateLabel()->objectName(), QStringLiteral("lb_courseware_downloading"));
  AnswerUrls(Urls(2));
  ASSERT_EQ(images.size(), 1u);
  CompleteImage(0, true);
  // One page of two is on disk here. If this check dropped the record as it does for an incomplete
  // finished book, the last check would fail.
  EXPECT_FALSE(Checked(*tile)) << "still running";
  CompleteImage(1, true);
  EXPECT_TRUE(Checked(*tile)) << "a check while running kept the record";

  auto refused = MakeTile(8);
  refused->Download();
  Deliver();
  // The refusal ends the waiting download too; otherwise the tile would stay in the downloading
  // state.
  AnswerUrls({}, 3);
  EXPECT_EQ(refused->StateLabel()->objectName(), QStringLiteral("lb_courseware_download_faild"));
  EXPECT_FALSE(refused->IsDownloading());
}

TEST_F(ErrorBookFileItemTest, ABookWithoutPagesIsDoneAtOnce) {
  auto tile = MakeTile();
  tile->RequestUrls();
  // An empty list with code 0 is a valid answer and differs from a refusal: the download has
  // nothing to fetch and counts as complete.
  AnswerUrls({});
  chosen_folder = Path(u"empty");
  tile->Download();
  Deliver();
  EXPECT_TRUE(images.empty());
  EXPECT_TRUE(Checked(*tile));
  EXPECT_TRUE(tile->ProgressBar()->isHidden());
}

// A fetched page whose file was still being looked for when a new download began
// moves that download on no further.
TEST_F(ErrorBookFileItemTest, APageOvertakenByANewDownloadIsDropped) {
  auto tile = MakeTile();
  DownloadPages(*tile, 2, Path(u"first"));
  ASSERT_EQ(images.size(), 1u);
  WhileHelperHeld([&] {
    // done makes the tile look for the file on the helper thread, which is held, so the result can
    // only arrive after StartDownload has replaced the download.
    images[0].done(SaveImage(0));
    QApplication::processEvents();
    tile->StartDownload(Path(u"second") + u"/", u"分数");
  });
  // One fetch from each download. Had the old page counted, the second page would have been
  // fetched as well and the bar would stand at 50.
  EXPECT_EQ(images.size(), 2u) << "only the new download's first page";
  EXPECT_EQ(tile->QueuedTasks(), 1u);
  EXPECT_EQ(tile->ProgressBar()->value(), 0);
}

// A check that a new download overtook leaves the new record alone.
TEST_F(ErrorBookFileItemTest, ACheckOvertakenByADownloadKeepsItsRecord) {
  auto tile = MakeTile();
  tile->RequestUrls();
  AnswerUrls(Urls(2));
  const std::u16string old_folder = Path(u"old") + u"/";
  // The folder exists but holds no pages. A record whose folder is missing is left in the store
  // anyway, so without this line the test would not show that the overtaken check spares the new
  // record.
  ASSERT_TRUE(CreateDirectoryRecursive(old_folder));
  Json::Value old_record(Json::objectValue);
  old_record["file_dir"] = UTF16ToUTF8(old_folder);
  old_record["file_name"] = "x";
  store->Set("error_book_7", old_record.toStyledString());
  // Starts at -1 so that a callback that never ran is told from an answer of false, which is 0.
  int answer = -1;
  WhileHelperHeld([&] {
    tile->CheckDownloaded([&answer](bool downloaded) { answer = downloaded; });
    tile->StartDownload(Path(u"new") + u"/", u"分数");
  });
  EXPECT_EQ(answer, 0);
  Json::Value record;
  ASSERT_TRUE(ParseJson(store->Get("error_book_7"), &record));
  EXPECT_EQ(record["file_dir"].asString(), UTF16ToUTF8(Path(u"new") + u"/"));
  EXPECT_TRUE(tile->IsDownloading());
}

TEST_F(ErrorBookFileItemTest, CancelledFolderQuestionOrBrokenRecordChangeNothing) {
  auto tile = MakeTile();
  tile->RequestUrls();
  AnswerUrls(Urls(1));
  // No folder was chosen, so the question counts as cancelled: no state label and no record.
  tile->Download();
  Deliver();
  EXPECT_TRUE(tile->StateLabel()->isHidden());
  EXPECT_EQ(store->Get("error_book_7"), "");
  // Unreadable text, JSON that is not an object, and a folder that does not exist. In all three
  // the check answers no and leaves the record as it was, while the PPT tile erases a record it
  // cannot read.
  for (const char* text :
       {"not json", "[1]", "{\"file_dir\":\"/no/such/dir/\",\"file_name\":\"x\"}"}) {
    store->Set("error_book_7", text);
    EXPECT_FALSE(Checked(*tile)) << text;
    EXPECT_EQ(store->Get("error_book_7"), text) << "the record stays";
  }
}

TEST_F(ErrorBookFileItemTest, NameWithTheStudentAndTheLessonReference) {
  auto tile = MakeTile();
  EXPECT_EQ(tile->NameLabel()->text(), QStringLiteral("分数"));
  ASSERT_EQ(thumbnails.size(), 1u);
  // The id put before the last part of the cover address: 7 and c.png.
  EXPECT_EQ(thumbnails[0].info.file_name, "7c.png");
  EXPECT_EQ(thumbnails[0].info.kind, BaseFileItem::kErrorBook);
  // SetName() puts the student's name and a slash in front, both on the label and in the stored
  // name; the name set with the tile's info was shown as it came.
  tile->SetName(u"Unit 3");
  EXPECT_EQ(tile->NameLabel()->text(), QStringLiteral("Lily/Unit 3"));
  EXPECT_EQ(tile->GetErrorBookInfo().name, u"Lily/Unit 3");
  tile->RequestUrls();
  AnswerUrls(Urls(2));
  const BaseCoursewareInfo info = tile->GetCoursewareInfo();
  EXPECT_EQ(info.id, 7);
  // The lesson gets the id as text for its name and the shown name as its title. The pages are the
  // web addresses, and url stays empty.
  EXPECT_EQ(info.name, "7");
  EXPECT_EQ(info.title, u"Lily/Unit 3");
  EXPECT_EQ(info.pages, Urls(2));
  EXPECT_EQ(info.url, "");
}

}  // namespace
