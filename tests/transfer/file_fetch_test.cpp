/*
 * Tests FileFetcher against the fixture's HTTP test server: where a download lands, what its done
 * callback receives and on which thread, and what a failure leaves in the folder. A test starts
 * fetches with Done(), which appends each answer to done_, and WaitDone runs the test thread's Qt
 * events until enough answers came. Pictures that look incomplete are checked again after a delay
 * on the fixture's test clock, so those tests must advance clock_ to get an answer. Server
 * misbehaviour is set up through Control() before the fetch it is meant for.
 */
#include <algorithm>
#include <fstream>
#include <iterator>

#include "foundation/log_common.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "platform/nim/nim_http_test_driver.h"
#include "service/transfer/file_fetch.h"
#include "tests/support/wait_until.h"
#include "transfer_fixture.h"

namespace {

// What `done` received and on which thread.
struct DoneRecord {
  std::string path;
  std::thread::id thread;
};

}  // namespace

class FileFetchTest : public TransferTest {
protected:
  // The callback writes through this, so a fetch given it has to answer before the fixture is
  // destroyed.
  FetchDoneCallback Done() {
    return [this](const std::string& path) {
      done_.Add(DoneRecord{path, std::this_thread::get_id()});
    };
  }
  // Counts the answers since the test began, not new ones: a test that already had one waits for 2
  // to see its second fetch finish.
  bool WaitDone(size_t count = 1) {
    return WaitUntil([&] { return done_.Size() >= count; });
  }

  Collected<DoneRecord> done_;
  FileFetcher fetcher_;
};

TEST_F(FileFetchTest, DownloadLandsUnderItsNameFromTheUrlOnThreadThree) {
  Collected<double> downloaded;
  const int posted = fetcher_.AsyncFetchFile(
      Url("/files/picture.png?imageView2/2/w/300"), Folder(), Done(), false,
      [&](double, double, double, double now) { downloaded.Add(now); }, "", "");
  EXPECT_GT(posted, 0);
  ASSERT_TRUE(WaitDone());
  const DoneRecord record = done_.Values()[0];
  EXPECT_EQ(record.path, Folder() + "picture.png");
  EXPECT_EQ(record.thread, UiThreadId());
  EXPECT_EQ(ReadAll(record.path), Control().Get("/files/picture.png"));
  // The listing must be exact, so a temporary file left beside the download would fail here.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"picture.png"});
  ASSERT_GT(downloaded.Size(), 0u);
  EXPECT_GT(downloaded.Values().back(), 0);
}

// The suffix is appended even to a name that already ends with it: "a.png" with ".png" becomes
// "a.png.png".
TEST_F(FileFetchTest, GivenNameGetsTheSuffixAndMayNotLeaveTheFolder) {
  fetcher_.AsyncFetchFile(Url("/files/picture.png"), Folder(), Done(), false, nullptr, "a.png",
                          ".png");
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(done_.Values()[0].path, Folder() + "a.png.png");

  // A refused name returns -1 and still calls done, with an empty path. Together with the download
  // above that makes the four answers awaited below.
  for (const char* name : {"../escape", "..", "sub/dir.png"}) {
    EXPECT_EQ(fetcher_.AsyncFetchFile(Url("/files/picture.png"), Folder(), Done(), false, nullptr,
                                      name, ""),
              -1);
  }
  ASSERT_TRUE(WaitDone(4));
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(done_.Values()[i].path, "");
  }
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"a.png.png"});
}

TEST_F(FileFetchTest, NameOfTheLongestLengthDownloads) {
  // 251 + 4 = 255 bytes, the usual limit for one file name. Writing first to a temporary name made
  // by lengthening this one would fail.
  const std::string name = std::string(251, 'n') + ".bin";
  fetcher_.AsyncFetchFile(Url("/files/picture.png"), Folder(), Done(), false, nullptr, name, "");
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(done_.Values()[0].path, Folder() + name);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{name});
}

TEST_F(FileFetchTest, LongerNamesAreShortenedNotFailed) {
  std::string chinese;
  // Adds one three-byte character at a time and ends at 100 of them, 300 bytes, so a cut at an
  // arbitrary byte could split a character.
  while (chinese.size() < 300) {
    chinese += "\xE8\xAF\xBE";
  }
  // The first two names differ only after their 300th byte. Simply cutting them would send both
  // downloads to one file, and the folder would then hold two entries instead of the three
  // expected.
  const std::string names[] = {std::string(300, 'n') + ".bin", std::string(300, 'n') + "2.bin",
                               chinese + ".pptx"};
  for (const std::string& name : names) {
    fetcher_.AsyncFetchFile(Url("/files/picture.png"), Folder(), Done(), false, nullptr, name, "");
  }
  ASSERT_TRUE(WaitDone(3));
  std::vector<std::string> expected;
  for (const std::string& name : names) {
    expected.push_back(ShortenFileName(name));
  }
  std::vector<std::string> landed;
  for (const DoneRecord& record : done_.Values()) {
    ASSERT_FALSE(record.path.empty());
    EXPECT_EQ(ReadAll(record.path), Control().Get("/files/picture.png"));
    landed.push_back(record.path.substr(Folder().size()));
  }
  // The three downloads may finish in any order, so both lists are sorted before they are
  // compared.
  std::sort(expected.begin(), expected.end());
  std::sort(landed.begin(), landed.end());
  EXPECT_EQ(landed, expected);
  EXPECT_EQ(FolderEntries(), expected);
}

TEST_F(FileFetchTest, EmptyUrlAnswersEmptyOnThreadThree) {
  // The return value already reports the refusal, yet done is still called: a caller that only
  // waits for its callback is not left hanging.
  EXPECT_EQ(fetcher_.AsyncFetchFile("", Folder(), Done(), false, nullptr, "", ""), -1);
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(done_.Values()[0].path, "");
  EXPECT_EQ(done_.Values()[0].thread, UiThreadId());
}

TEST_F(FileFetchTest, CachedFileIsReusedWithoutTransfer) {
  fetcher_.AsyncFetchImage(Url("/files/picture.png"), Folder(), Done(), true, nullptr, "");
  ASSERT_TRUE(WaitDone());
  // Taken after the first fetch, which had to download because the folder was still empty. The
  // second must leave this count unchanged and returns 1.
  const int downloads = Stats()["downloads"].asInt();
  EXPECT_EQ(
      fetcher_.AsyncFetchImage(Url("/files/picture.png"), Folder(), Done(), true, nullptr, ""), 1);
  ASSERT_TRUE(WaitDone(2));
  EXPECT_EQ(done_.Values()[1].path, Folder() + "picture.png");
  EXPECT_EQ(Stats()["downloads"].asInt(), downloads);
}

// A fresh profile lacks the folder; the fetch makes it where it writes the file.
TEST_F(FileFetchTest, AMissingFolderIsMadeForTheFile) {
  const std::string folder = Folder() + "made/on/demand/";
  // Covers the path that looks for an existing copy first as well as the one that does not. Both
  // fetches are started before either is awaited, and both name the same file.
  for (bool cached : {false, true}) {
    fetcher_.AsyncFetchImage(Url("/files/picture.png"), folder, Done(), cached, nullptr, "");
  }
  ASSERT_TRUE(WaitDone(2));
  for (const DoneRecord& record : done_.Values()) {
    EXPECT_EQ(record.path, folder + "picture.png");
  }
  EXPECT_EQ(ReadAll(folder + "picture.png"), Control().Get("/files/picture.png"));
}

TEST_F(FileFetchTest, FailedTransfersLeaveNoFile) {
  // Has the server cut the body of cut.bin short, while missing.bin fails by not existing. Both
  // answers are empty, so their order does not matter.
  Control().Post("/_control/misbehave", R"({"path": "/files/cut.bin", "mode": "truncated"})");
  fetcher_.AsyncFetchFile(Url("/files/missing.bin"), Folder(), Done(), false, nullptr, "", "");
  fetcher_.AsyncFetchFile(Url("/files/cut.bin"), Folder(), Done(), false, nullptr, "", "");
  ASSERT_TRUE(WaitDone(2));
  EXPECT_EQ(done_.Values()[0].path, "");
  EXPECT_EQ(done_.Values()[1].path, "");
  EXPECT_TRUE(FolderEntries().empty());
}

// A small compressed body counts by what it inflates to: past the caller's bound the
// download stops and leaves nothing, within it the file is whole.
TEST_F(FileFetchTest, AnInflatingBodyStopsAtTheCallersBound) {
  // The rule is good for two requests, one for each fetch below. Each body inflates to 8 MiB.
  ASSERT_TRUE(Control().Misbehave("/files/bomb", "gzip", 2, [] {
    Json::Value extra;
    extra["inflated_mb"] = 8;
    return extra;
  }()));
  fetcher_.AsyncFetchFile(Url("/files/bomb.gz"), Folder(), Done(), false, nullptr, "", "",
                          4 * kMiB);
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(done_.Values()[0].path, "");
  EXPECT_TRUE(FolderEntries().empty());
  // The bound equals the inflated size exactly, so a body that just reaches its bound must still
  // be accepted.
  fetcher_.AsyncFetchFile(Url("/files/bomb.gz"), Folder(), Done(), false, nullptr, "", "",
                          8 * kMiB);
  ASSERT_TRUE(WaitDone(2));
  ASSERT_EQ(done_.Values()[1].path, Folder() + "bomb.gz");
  EXPECT_EQ(ReadAll(done_.Values()[1].path), std::string(8 * kMiB, ' '));
}

TEST_F(FileFetchTest, FailureLineMasksSecretsOfTheUrl) {
  Collected<std::string> failures;
  LogSingletonImpl& log = LogCommon::GetInstance().Impl();
  log.SetSink([&failures](int, std::u16string line) {
    if (line.find(u"async fetch file failed") != std::u16string::npos) {
      failures.Add(UTF16ToUTF8(line));
    }
  });
  fetcher_.AsyncFetchFile(Url("/files/missing.bin?token=tk-123&w=3"), Folder(), Done(), false,
                          nullptr, "", "");
  ASSERT_TRUE(WaitDone());
  const bool logged = WaitUntil([&] { return failures.Size() > 0; });
  // The sink refers to the local failures and must be removed before ASSERT_TRUE, which returns
  // from the test when it fails.
  log.SetSink(nullptr);
  ASSERT_TRUE(logged);
  const std::string line = failures.Values()[0];
  // Only the token's value is masked; the harmless w=3 stays readable in the line.
  EXPECT_NE(line.find(Url("/files/missing.bin?token=***&w=3") + " reason code 404"),
            std::string::npos)
      << line;
  EXPECT_EQ(line.find("tk-123"), std::string::npos) << line;
}

TEST_F(FileFetchTest, LocalFileUrlIsNeverRead) {
  // The stream is a temporary, so the file is written and closed by the end of this statement. The
  // source really exists, and the failure below therefore comes from its address and not from a
  // missing file.
  std::ofstream(Folder() + "source.txt") << "local secret";
  Collected<double> downloaded;
  fetcher_.AsyncFetchFile(
      "file://" + Folder() + "source.txt", Folder(), Done(), false,
      [&](double, double, double, double now) { downloaded.Add(now); }, "copy.txt", "");
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(done_.Values()[0].path, "");
  EXPECT_EQ(downloaded.Size(), 0u);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"source.txt"});
}

TEST_F(FileFetchTest, ExistingFileSurvivesAFailedDownloadOverIt) {
  fetcher_.AsyncFetchFile(Url("/files/picture.png"), Folder(), Done(), false, nullptr, "kept.png",
                          "");
  ASSERT_TRUE(WaitDone());
  // Remembers the good content, since the second fetch uses the same name with a body that breaks
  // off. A download writing straight into kept.png would have destroyed it by then.
  const std::string before = ReadAll(Folder() + "kept.png");
  Control().Post("/_control/misbehave", R"({"path": "/files/cut.bin", "mode": "truncated"})");
  fetcher_.AsyncFetchFile(Url("/files/cut.bin"), Folder(), Done(), false, nullptr, "kept.png", "");
  ASSERT_TRUE(WaitDone(2));
  EXPECT_EQ(done_.Values()[1].path, "");
  EXPECT_EQ(ReadAll(Folder() + "kept.png"), before);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"kept.png"});
}

TEST_F(FileFetchTest, TruncatedPictureFailsAfterItsOneRecheck) {
  fetcher_.AsyncFetchImage(Url("/files/truncated.png"), Folder(), Done(), false, nullptr, "");
  // Unlike a failed transfer, a picture that looks cut is first left in the folder while its
  // answer is held back. The test clock stands still until advanced, so no answer can slip in
  // before the next check.
  ASSERT_TRUE(WaitUntil([&] { return !FolderEntries().empty(); }));
  EXPECT_EQ(done_.Size(), 0u);
  // The re-check waits two seconds of the task clock, however long the completion takes to post it.
  ASSERT_TRUE(WaitUntil([&] {
    clock_.Advance(FileFetcher::kRecheckDelayUs);
    return done_.Size() == 1;
  }));
  EXPECT_EQ(done_.Values()[0].path, "");
}

TEST_F(FileFetchTest, PictureCompletedBeforeItsRecheckIsDelivered) {
  fetcher_.AsyncFetchImage(Url("/files/truncated.png"), Folder(), Done(), false, nullptr,
                           "late.png");
  ASSERT_TRUE(WaitUntil([&] { return FolderEntries() == std::vector<std::string>{"late.png"}; }));
  // The transport completes one request at a time: once a later download is done,
  // the picture's first check has run.
  Collected<std::string> marker;
  // Answers go to marker instead of done_, so that done_ still counts the picture alone.
  fetcher_.AsyncFetchFile(
      Url("/files/picture.png"), Folder(), [&](const std::string& path) { marker.Add(path); },
      false, nullptr, "marker", ".png");
  ASSERT_TRUE(WaitUntil([&] { return marker.Size() == 1; }));
  EXPECT_EQ(done_.Size(), 0u);
  // Replaces the cut picture with the whole one before the clock moves, so the re-check finds a
  // complete file. The temporary stream closes it at the end of the statement.
  std::ofstream(Folder() + "late.png", std::ios::binary | std::ios::trunc)
      << Control().Get("/files/picture.png");
  ASSERT_TRUE(WaitUntil([&] {
    clock_.Advance(FileFetcher::kRecheckDelayUs);
    return done_.Size() == 1;
  }));
  EXPECT_EQ(done_.Values()[0].path, Folder() + "late.png");
  EXPECT_EQ(done_.Values()[0].thread, UiThreadId());
}

TEST_F(FileFetchTest, NonPictureThroughImageFetchEndsEmpty) {
  // 70 bytes with a GIF signature, longer than the 44-byte JPEG that file_names_test accepts as
  // complete. The format is what gets it turned down, not the length, and the answer comes only
  // after the re-check.
  Control().Post("/_control/files/anim.gif", "GIF89a" + std::string(64, '\0'));
  fetcher_.AsyncFetchImage(Url("/files/anim.gif"), Folder(), Done(), false, nullptr, "");
  ASSERT_TRUE(WaitUntil([&] {
    clock_.Advance(FileFetcher::kRecheckDelayUs);
    return done_.Size() == 1;
  }));
  EXPECT_EQ(done_.Values()[0].path, "");
}

TEST_F(FileFetchTest, SlowBodyReportsGrowingProgressOnThreadThree) {
  Collected<std::pair<double, std::thread::id>> progress;
  fetcher_.AsyncFetchFile(
      Url("/files/slow.bin"), Folder(), Done(), false,
      [&](double, double, double, double now) {
        progress.Add({now, std::this_thread::get_id()});
      },
      "", "");
  ASSERT_TRUE(WaitDone());
  EXPECT_EQ(done_.Values()[0].path, Folder() + "slow.bin");
  EXPECT_EQ(ReadAll(Folder() + "slow.bin").size(), 65536u);
  const auto values = progress.Values();
  ASSERT_GE(values.size(), 2u);
  const std::thread::id ui = UiThreadId();
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i].second, ui);
    if (i > 0) {
      // Equal neighbours are allowed, since progress may be reported again before more bytes
      // arrive; only a step backwards is wrong.
      EXPECT_GE(values[i].first, values[i - 1].first);
    }
  }
  EXPECT_EQ(values.back().first, 65536);
}

// Two bytes a second never trip the low-speed window; the download's overall
// deadline (shortened here) ends it.
TEST_F(FileFetchTest, TricklingBodyFailsAtTheDeadline) {
  NimHttpTestDriver::SetTimeoutCap(1500);
  fetcher_.AsyncFetchFile(Url("/files/trickle.bin"), Folder(), Done(), false, nullptr, "", "");
  const bool done = WaitDone();
  // The cap is shared by the whole test executable. It is lifted before ASSERT_TRUE can leave the
  // test, or later downloads would run under it.
  NimHttpTestDriver::SetTimeoutCap(0);
  ASSERT_TRUE(done);
  EXPECT_EQ(done_.Values()[0].path, "");
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(FileFetchTest, StalledBodyFailsAfterTheLowSpeedWindow) {
  NimHttpTestDriver::SetLowSpeedTimeCap(1);
  fetcher_.AsyncFetchFile(Url("/files/slow.bin?stall_s=120"), Folder(), Done(), false, nullptr, "",
                          "");
  const bool done = WaitDone();
  // Lifted before the assertion for the same reason as the timeout cap above.
  NimHttpTestDriver::SetLowSpeedTimeCap(0);
  ASSERT_TRUE(done);
  EXPECT_EQ(done_.Values()[0].path, "");
  EXPECT_TRUE(FolderEntries().empty());
}
