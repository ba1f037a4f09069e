// The PPT tile: page addresses, conversion states, pseudo-progress and download.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <json/value.h>

#include "courseware/ui/ppt_file_item.h"
#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "foundation/string_util.h"
#include "tile_ports_fixture.h"

namespace {

// Follows a PPT tile from conversion to a file on disk. Timers are fired by hand and transfers,
// folder choices and same-name questions wait in the fixture's lists, so each step is checked
// without real waiting or network. A download asks for a folder, settles the file name, writes a
// record and then fetches; a check later reads that record and looks for the file. The tests share
// one store through RecordKey(id), so two tiles with the same id see the same record. Deck() gives
// the common starting deck of three pages.
H5DocItemInfo Deck(int id, int state) {
  H5DocItemInfo deck;
  deck.id = id;
  deck.state = state;
  deck.file_name = u"lesson.pptx";
  deck.file_path = "https://h.test/files/lesson.pptx";
  deck.url_prefix = "https://h.test/p/" + std::to_string(id);
  deck.page_name = "{num}.jpg";
  deck.page_num = 3;
  return deck;
}

// Does not create folders, so the folder must exist. A failed ASSERT leaves only this function;
// the calling test goes on.
void Touch(const std::u16string& path) {
  QFile file(QString::fromStdU16String(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("deck");
}

class PPTFileItemTest : public TilePortsTest {
protected:
  // Fires the timer's signal at once, so a tick needs neither time nor an event loop.
  void Tick(PPTFileItem& tile) { QMetaObject::invokeMethod(tile.ConversionTimer(), "timeout"); }
  // The folder question's answer, an existing folder.
  void ChooseFolder(const std::u16string& name) {
    chosen_folder = Path(name);
    // Made here because Touch() cannot write into a missing folder. Call it before Download(),
    // which gets chosen_folder as the answer to its question.
    ASSERT_TRUE(CreateDirectoryRecursive(chosen_folder));
  }
  std::string Record(int id) { return store->Get(PPTFileItem::RecordKey(id)); }
  // Empty when there is no readable record, so a comparison with a path fails instead of throwing.
  std::u16string RecordPath(int id) {
    Json::Value root;
    return ParseJson(Record(id), &root) ? UTF8ToUTF16(root["file_path"].asString())
                                        : std::u16string();
  }
};

TEST_F(PPTFileItemTest, PageUrls) {
  const struct {
    int layout;
    bool bought;
    int page;
    const char* url;
  } cases[] = {
      {1, false, 2, "https://h.test/p/1/2.jpg"},
      {0, false, 3, "https://h.test/p/1_3.jpg"},
      {1, true, 1, "https://h.test/p/1/1.jpg!watermark"},
      {1, false, 4, ""},
  };
  for (const auto& c : cases) {
    PPTFileItem tile(115, 115, nullptr);
    H5DocItemInfo deck = Deck(1, 2);
    deck.page_layout = c.layout;
    deck.is_goods = c.bought;
    tile.SetPPTInfo(deck);
    EXPECT_EQ(tile.GetPageUrl(c.page), c.url) << c.page;
  }
}

TEST_F(PPTFileItemTest, ConversionStatesShowTheirLabels) {
  const struct {
    int state;
    bool bought;
    const char* label;  // null: hidden
    Qt::CursorShape cursor;
  } cases[] = {
      {-1, false, "lb_courseware_uploading", Qt::ArrowCursor},
      {-2, false, "lb_courseware_upload_faild", Qt::ArrowCursor},
      {0, false, "lb_courseware_transforming", Qt::ArrowCursor},
      {1, false, "lb_courseware_transforming", Qt::ArrowCursor},
      {2, false, nullptr, Qt::ArrowCursor},
      {3, false, "lb_courseware_transform_faild", Qt::PointingHandCursor},
      {2, true, "lb_courseware_buy_corner", Qt::ArrowCursor},
      {7, false, nullptr, Qt::ArrowCursor},
  };
  for (const auto& c : cases) {
    PPTFileItem tile(115, 115, nullptr);
    H5DocItemInfo deck = Deck(4, c.state);
    deck.is_goods = c.bought;
    tile.SetPPTInfo(deck);
    tile.ShowInfo();
    EXPECT_EQ(tile.StateLabel()->isHidden(), c.label == nullptr) << c.state;
    if (c.label) {
      EXPECT_EQ(tile.StateLabel()->objectName(), QLatin1String(c.label)) << c.state;
    }
    EXPECT_EQ(tile.cursor().shape(), c.cursor) << c.state;
  }
}

TEST_F(PPTFileItemTest, ConvertedDeckAsksForItsFirstPage) {
  PPTFileItem tile(115, 115, nullptr);
  H5DocItemInfo deck = Deck(12, 2);
  deck.page_urls = {"https://h.test/p/a.png?s=1"};
  tile.SetPPTInfo(deck);
  tile.ShowInfo();
  // One request comes from the first stored address and one from the address built for page 1.
  // Both file names start with the id, 12 and a.png or 12 and 1.jpg, and the query is left out.
  ASSERT_EQ(thumbnails.size(), 2u);
  EXPECT_EQ(thumbnails[0].info.file_name, "12a.png");
  EXPECT_EQ(thumbnails[1].info.url, "https://h.test/p/12/1.jpg");
  EXPECT_EQ(thumbnails[1].info.file_name, "121.jpg");

  PPTFileItem empty(115, 115, nullptr);
  H5DocItemInfo no_pages = Deck(13, 2);
  // Page 1 lies beyond a count of 0, so the address comes out empty, yet the request is still
  // made.
  no_pages.page_num = 0;
  empty.SetPPTInfo(no_pages);
  empty.ShowInfo();
  EXPECT_EQ(thumbnails.back().info.url, "") << "a converted deck without pages still asks";
}

TEST_F(PPTFileItemTest, PseudoProgressCurveAndStop) {
  const struct {
    int preset;
    int bar;
    bool stops;
  } cases[] = {{0, 0, false},    {90, 49, false}, {300, 90, false}, {597, 98, false},
               {598, 99, false}, {897, 99, true}, {3600, 99, true}};
  for (const auto& c : cases) {
    PPTFileItem tile(115, 115, nullptr);
    tile.SetPPTInfo(Deck(3, 1));
    std::vector<double> ticks;
    tile.SetTickObserver([&ticks](double count) { ticks.push_back(count); });
    // Set before OnUploadFinished(), which must start the timer without resetting the count.
    tile.SetTickCount(c.preset);
    tile.OnUploadFinished();
    EXPECT_TRUE(tile.ConversionTimer()->isActive());
    EXPECT_FALSE(tile.ProgressBar()->isHidden());
    std::vector<int> seen;
    QObject::connect(tile.ProgressBar(), &QProgressBar::valueChanged,
                     [&seen](int value) { seen.push_back(value); });
    Tick(tile);
    // The first value set during the tick is compared, not the one left afterwards. With an
    // expected 0 the list stays empty, because QProgressBar sends no signal for an unchanged
    // value.
    EXPECT_TRUE(seen.empty() ? c.bar == 0 : seen.front() == c.bar) << c.preset;
    EXPECT_EQ(tile.ConversionTimer()->isActive(), !c.stops) << c.preset;
    EXPECT_EQ(tile.ProgressBar()->isHidden(), c.stops) << c.preset;
    // Exactly one tick is reported, also by the tick that stops the timer. No events are processed
    // in this loop, so the running timer adds none of its own.
    EXPECT_EQ(ticks, std::vector<double>{double(c.preset + 1)});
  }
}

TEST_F(PPTFileItemTest, DownloadWithoutClashFetchesAndRemembers) {
  ChooseFolder(u"chosen");
  PPTFileItem tile(115, 115, nullptr);
  tile.SetPPTInfo(Deck(21, 2));
  tile.Download();
  Deliver();
  // With no folder in the store yet, the question starts at the documents folder.
  EXPECT_EQ(folder_starts, std::vector<std::u16string>{Path(u"documents")});
  EXPECT_EQ(store->Get("ppt_dir"), UTF16ToUTF8(chosen_folder));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].url, "https://h.test/files/lesson.pptx");
  EXPECT_EQ(files[0].name, "lesson.pptx");
  EXPECT_EQ(RecordPath(21), chosen_folder + u"/lesson.pptx") << "written before the transfer";
  EXPECT_EQ(Record(21), "{\n   \"file_path\" : \"" + UTF16ToUTF8(chosen_folder) +
                            "/lesson.pptx\",\n   \"process\" : 100\n}\n")
      << "the styled writer's form";
  EXPECT_EQ(tile.StateLabel()->objectName(), QStringLiteral("lb_courseware_downloading"));

  // A total of 0 must be skipped, not divided by. The next report gives 30 of 40, which is 75.
  files[0].progress(10, 0);
  files[0].progress(30, 40);
  Deliver();
  EXPECT_EQ(tile.ProgressBar()->value(), 75) << "a total of 0 leaves the bar still";
  // The record alone is not enough for the check: the file has to be there too, and the recorded
  // transfer writes nothing itself.
  Touch(chosen_folder + u"/lesson.pptx");
  files[0].done(UTF16ToUTF8(chosen_folder + u"/lesson.pptx"));
  Deliver();
  EXPECT_TRUE(tile.StateLabel()->isHidden());
  EXPECT_TRUE(tile.ProgressBar()->isHidden());
  EXPECT_TRUE(Checked(tile));

  PPTFileItem again(115, 115, nullptr);
  // This tile is given no local path. The check finds the file through the record and fills the
  // path in.
  again.SetPPTInfo(Deck(21, 2));
  EXPECT_TRUE(Checked(again)) << "the store remembers across tiles";
  EXPECT_EQ(again.GetPPTInfo().local_path, chosen_folder + u"/lesson.pptx");
  tile.Download();
  Deliver();
  EXPECT_EQ(folder_starts.back(), chosen_folder) << "the last folder is offered first";
}

TEST_F(PPTFileItemTest, FailedTransferShowsTheFailureForAWhileAndForgets) {
  ChooseFolder(u"fail");
  PPTFileItem tile(115, 115, nullptr);
  tile.SetPPTInfo(Deck(22, 2));
  tile.Download();
  Deliver();
  ASSERT_EQ(files.size(), 1u);
  // An empty path reports the failure. The record was written before the transfer started, so it
  // has to be taken back here.
  files[0].done("");
  Deliver();
  EXPECT_EQ(tile.StateLabel()->objectName(), QStringLiteral("lb_courseware_download_faild"));
  EXPECT_TRUE(tile.FailureLabelTimer()->isActive());
  EXPECT_EQ(Record(22), "");
  EXPECT_FALSE(Checked(tile));
  QMetaObject::invokeMethod(tile.FailureLabelTimer(), "timeout");
  EXPECT_TRUE(tile.StateLabel()->isHidden());
  EXPECT_FALSE(tile.FailureLabelTimer()->isActive());
}

TEST_F(PPTFileItemTest, SameNameAnswers) {
  ChooseFolder(u"same");
  Touch(chosen_folder + u"/lesson.pptx");
  Touch(chosen_folder + u"/lesson_2.pptx");
  const struct {
    int answer;
    // Answer 0 keeps the name, and 2 takes the next free one: lesson_2 exists, so it becomes
    // lesson_3. Answer 1 gives up and leaves no label and no record.
    const char* name;  // null: nothing fetched
  } cases[] = {{0, "lesson.pptx"}, {2, "lesson_3.pptx"}, {1, nullptr}};
  for (const auto& c : cases) {
    files.clear();
    questions.clear();
    // The cases share id 23 and the first two leave a record behind, which would spoil the last
    // case's check for an empty one.
    store->Set(PPTFileItem::RecordKey(23), "");
    PPTFileItem tile(115, 115, nullptr);
    tile.SetPPTInfo(Deck(23, 2));
    tile.Download();
    Deliver();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].first, u"lesson.pptx");
    // The fetch starts inside the answer itself, so no Deliver() is needed before looking at
    // files.
    questions[0].second(c.answer);
    EXPECT_EQ(files.size(), c.name ? 1u : 0u) << c.answer;
    if (c.name) {
      EXPECT_EQ(files[0].name, c.name);
    } else {
      EXPECT_TRUE(tile.StateLabel()->isHidden());
      EXPECT_EQ(Record(23), "");
    }
  }
}

TEST_F(PPTFileItemTest, AlternativeNames) {
  const std::u16string folder = Path(u"alt") + u"/";
  ASSERT_TRUE(CreateDirectoryRecursive(folder));
  // The plain name is not tried: a.pdf is free in this folder, but the numbering starts at 2 all
  // the same. The folder is passed with its slash at the end.
  EXPECT_EQ(PPTFileItem::AlternativeName(folder, u"a.pdf"), u"a_2.pdf");
  EXPECT_EQ(PPTFileItem::AlternativeName(folder, u"x.pdf.pdf"), u"x_2.pdf")
      << "every occurrence of the extension goes";
  for (int n = 2; n <= 99; ++n) {
    Touch(folder + u"b_" + IntToStringW(n) + u".ppt");
  }
  // The numbers end at 99. With 2 to 99 all taken, the last one is returned although that file
  // exists.
  EXPECT_EQ(PPTFileItem::AlternativeName(folder, u"b.ppt"), u"b_99.ppt");
}

TEST_F(PPTFileItemTest, CancelledOrBoughtDownloadsDoNothing) {
  PPTFileItem tile(115, 115, nullptr);
  tile.SetPPTInfo(Deck(24, 2));
  // No folder was chosen here, so nothing is fetched and no folder is remembered for next time.
  tile.Download();
  Deliver();
  EXPECT_TRUE(files.empty());
  EXPECT_EQ(store->Get("ppt_dir"), "");

  H5DocItemInfo bought = Deck(25, 2);
  bought.is_goods = true;
  tile.SetPPTInfo(bought);
  EXPECT_FALSE(tile.CanDownload());
  // The cancelled download above has already asked once, so the count is compared with this value
  // and not with 0.
  const size_t asked = folder_starts.size();
  tile.Download();
  Deliver();
  EXPECT_EQ(folder_starts.size(), asked) << "no folder question for bought courseware";
}

TEST_F(PPTFileItemTest, ServiceNamesNeverLeaveTheChosenFolder) {
  ChooseFolder(u"safe");
  const struct {
    const char16_t* name;
    const char* saved;
  } cases[] = {{u"../../evil.pptx", "evil.pptx"}, {u"..", "26.pptx"}, {u"", "26.pptx"}};
  for (const auto& c : cases) {
    files.clear();
    PPTFileItem tile(115, 115, nullptr);
    H5DocItemInfo deck = Deck(26, 2);
    deck.file_name = c.name;
    tile.SetPPTInfo(deck);
    tile.Download();
    Deliver();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, c.saved);
  }
}

// The stored folder, the name clash and the local copy are looked at on the helper
// thread; the folder question and the answers wait for it.
TEST_F(PPTFileItemTest, TheDiskIsLookedAtOffTheGuiThread) {
  ChooseFolder(u"held");
  Touch(chosen_folder + u"/lesson.pptx");
  PPTFileItem tile(115, 115, nullptr);
  tile.SetPPTInfo(Deck(29, 2));
  int answers = 0;
  WhileHelperHeld([&] {
    tile.Download();
    tile.CheckDownloaded([&answers](bool) { ++answers; });
    // Gives the tile the chance to go on too early. Neither the folder question nor the answer may
    // come while the helper is held; after its release there is exactly one of each.
    QApplication::processEvents();
    EXPECT_TRUE(folder_starts.empty());
    EXPECT_EQ(answers, 0);
  });
  EXPECT_EQ(folder_starts.size(), 1u);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(questions.size(), 1u) << "the clash was found";
}

// A check the store or the tile's copy overtook looks again before it answers.
TEST_F(PPTFileItemTest, AnOvertakenCheckLooksAgain) {
  const std::u16string local = Path(u"local.pdf");
  Touch(local);
  PPTFileItem tile(115, 115, nullptr);
  H5DocItemInfo deck = Deck(30, 2);
  // The local copy exists, so the first look alone would answer yes.
  deck.local_path = local;
  tile.SetPPTInfo(deck);
  int answer = -1;
  WhileHelperHeld([&] {
    tile.CheckDownloaded([&answer](bool downloaded) { answer = downloaded; });
    Json::Value gone(Json::objectValue);
    gone["file_path"] = UTF16ToUTF8(Path(u"gone.pdf"));
    // Changes the record after the check has started. The second look must follow the store: it
    // names a missing file, so the answer is no even though the tile's own copy is still there.
    store->Set(PPTFileItem::RecordKey(30), gone.toStyledString());
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(Record(30), "") << "the record of a gone file is dropped";
}

TEST_F(PPTFileItemTest, RefreshFollowsTheStoreAndTheDisk) {
  const std::u16string file = Path(u"kept.pdf");
  Touch(file);
  PPTFileItem tile(115, 115, nullptr);
  H5DocItemInfo deck = Deck(27, 2);
  tile.SetPPTInfo(deck);
  // A record that cannot be read counts as none, and the check erases it.
  store->Set(PPTFileItem::RecordKey(27), "not json");
  EXPECT_FALSE(Checked(tile));
  EXPECT_EQ(Record(27), "");
  deck.local_path = file;
  // The store is empty now, so the check falls back on the tile's own path, finds the file and
  // writes a new record for it.
  tile.SetPPTInfo(deck);
  EXPECT_TRUE(Checked(tile)) << "a known local copy is written to the store";
  EXPECT_EQ(RecordPath(27), file);
  // With the file gone, neither the record nor the tile's path may keep the answer at yes, and the
  // record is erased.
  ASSERT_TRUE(QFile::remove(QString::fromStdU16String(file)));
  EXPECT_FALSE(Checked(tile));
  EXPECT_EQ(Record(27), "");
}

TEST_F(PPTFileItemTest, ProgressShortensTheNameAndTheLessonGetsTheDeck) {
  PPTFileItem tile(115, 115, nullptr);
  H5DocItemInfo deck = Deck(28, 2);
  deck.file_name = u"第三单元复习课件.pdf";
  deck.html5_converted = "https://h.test/h5/28";
  deck.page_urls = {"https://h.test/p/1.jpg", "https://h.test/p/2.jpg"};
  tile.SetPPTInfo(deck);
  tile.ShowInfo();
  tile.SetProgressVisible(true);
  // The bar takes room from the name: only the first six characters stay while it is shown.
  EXPECT_EQ(tile.NameLabel()->text(), QStringLiteral("第三单元复习"));
  tile.SetProgressVisible(false);
  // The full name is wrapped over lines on the label, so the line breaks are removed before
  // comparing.
  EXPECT_EQ(tile.NameLabel()->text().remove(QChar('\n')), QStringLiteral("第三单元复习课件.pdf"));
  const BaseCoursewareInfo info = tile.GetCoursewareInfo();
  EXPECT_EQ(info.id, 28);
  EXPECT_EQ(info.name, "28");
  EXPECT_EQ(info.title, u"第三单元复习课件.pdf");
  // Here url is the address of the converted deck, not of the file to download, and the pages are
  // the stored addresses, not ones built from the prefix.
  EXPECT_EQ(info.url, "https://h.test/h5/28");
  EXPECT_EQ(info.pages, deck.page_urls);
}

}  // namespace
