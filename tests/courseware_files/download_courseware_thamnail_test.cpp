/*
 * Checks DownloadCoursewareThamnail with a fetch function that just records its request, so a test
 * decides when each fetch ends and with what path. Tiles are added with Add and wait in one queue
 * per kind. Complete ends a fetch from a foreign thread, the result crosses to the GUI thread, the
 * tile's callback hears it, and the next fetch of that kind starts. The recorded fetches are
 * shared between threads and are guarded by mutex_.
 */
#include "courseware/download_courseware_thamnail.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/file_util.h"
#include "foundation/string_util.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

// The variable exists for its initializer, which runs before the tests and asks for the task
// thread to be started.
const bool kThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadMoreTaskHelper));

struct Fetched {
  std::string url;
  std::string folder;
  std::string name;
  // Called with the local path of the picture, or with an empty string when the fetch failed.
  std::function<void(const std::string&)> done;
};

class ThumbnailTest : public ::testing::Test {
protected:
  ThumbnailTest()
      : downloader_(
            [this](const std::string& url, const std::string& folder, const std::string& name,
                   std::function<void(const std::string&)> done) {
              std::lock_guard<std::mutex> lock(mutex_);
              fetched_.push_back({url, folder, name, std::move(done)});
            },
            UTF8ToUTF16(root_.path().toStdString() + "/")) {}

  size_t FetchCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fetched_.size();
  }
  // Returns a copy, since a later push_back could move the elements once the lock is released.
  Fetched At(size_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    return fetched_.at(index);
  }
  // Completes a fetch from another thread, as the file fetcher does.
  void Complete(size_t index, const std::string& path) {
    // done runs on the copy without the lock held; a fetch started as a result would need the same
    // mutex. The join means done has returned, not that the tile has been told.
    Fetched fetched = At(index);
    std::thread([&] { fetched.done(path); }).join();
  }
  // Returns the function that cancels the request. The paths land in got, which has to live as
  // long as a result may still arrive.
  std::function<void()> Add(int kind, const std::string& url, std::vector<std::string>* got) {
    DownloadThamnailsInfo info;
    info.kind = kind;
    info.url = url;
    return downloader_.AddDownloadTask(
        info, [got](const std::u16string& path) { got->push_back(UTF16ToUTF8(path)); });
  }
  // Lets queued work run long enough to show that nothing more starts.
  void Settle() {
    // The condition never holds, so the wait lasts the full 50 ms.
    WaitUntil([] { return false; }, std::chrono::milliseconds(50));
  }

  QTemporaryDir root_;
  std::mutex mutex_;
  std::vector<Fetched> fetched_;
  // Declared last, so that the folder, mutex and list its fetch function uses are built before it
  // and destroyed after it.
  DownloadCoursewareThamnail downloader_;
};

TEST_F(ThumbnailTest, OneKindIsFetchedInOrderOneAtATime) {
  std::vector<std::string> got;
  for (const char* url : {"http://h/1.jpg", "http://h/2.jpg", "http://h/3.jpg"}) {
    Add(3, url, &got);
  }
  ASSERT_TRUE(WaitUntil([this] { return FetchCount() == 1; }));
  // A second fetch could start a little late, so the count is checked again after a pause.
  Settle();
  EXPECT_EQ(FetchCount(), 1u);
  EXPECT_EQ(At(0).folder, root_.path().toStdString() + "/courseware/ppt/");
  // The folder has to exist by the time the fetch is called.
  EXPECT_TRUE(FilePathExists(UTF8ToUTF16(At(0).folder), true));
  EXPECT_EQ(At(0).name, "1.jpg");

  Complete(0, "/c/1.jpg");
  // The result crosses to the GUI thread before the next fetch starts.
  EXPECT_TRUE(got.empty());
  ASSERT_TRUE(WaitUntil([this] { return FetchCount() == 2; }));
  EXPECT_EQ(got, std::vector<std::string>{"/c/1.jpg"});
  EXPECT_EQ(At(1).url, "http://h/2.jpg");
  // A failed fetch is passed to its tile as an empty path and must not stop the queue.
  Complete(1, "");
  ASSERT_TRUE(WaitUntil([this] { return FetchCount() == 3; }));
  EXPECT_EQ(At(2).url, "http://h/3.jpg");
  Complete(2, "/c/3.jpg");
  ASSERT_TRUE(WaitUntil([&] { return got.size() == 3; }));
  EXPECT_EQ(got, (std::vector<std::string>{"/c/1.jpg", "", "/c/3.jpg"}));
  Settle();
  EXPECT_EQ(FetchCount(), 3u);
}

TEST_F(ThumbnailTest, KindsRunSideBySideAndOthersAreIgnored) {
  std::vector<std::string> got;
  Add(3, "http://h/p.jpg", &got);
  Add(2, "http://h/v.jpg", &got);
  Add(1, "http://h/e.jpg", &got);
  // Kind 0 is ignored, yet the returned cancel function must be callable; calling an empty
  // std::function would throw.
  Add(0, "http://h/x.jpg", &got)();
  Add(4, "http://h/y.jpg", &got);
  ASSERT_TRUE(WaitUntil([this] { return FetchCount() == 3; }));
  Settle();
  EXPECT_EQ(FetchCount(), 3u);
  std::vector<std::string> folders;
  for (size_t i = 0; i < 3; ++i) {
    const std::string folder = At(i).folder;
    // The search starts before the trailing slash, so ".../courseware/ppt/" is cut down to "ppt/".
    folders.push_back(folder.substr(folder.rfind('/', folder.size() - 2) + 1));
  }
  // Different kinds may start in any order, so the names are sorted before they are compared.
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"error_book/", "ppt/", "video/"}));
}

TEST_F(ThumbnailTest, CancelledTileGetsNothingAndTheNextStarts) {
  std::vector<std::string> first, second;
  std::function<void()> cancel = Add(3, "http://h/a.jpg", &first);
  ASSERT_TRUE(WaitUntil([this] { return FetchCount() == 1; }));
  // The fetch is already running and is still completed below. Its result must reach neither tile,
  // and it must still make way for the second fetch.
  cancel();
  // A tile made after the cancel must never get the cancelled request's picture.
  Add(3, "http://h/b.jpg", &second);
  Complete(0, "/c/a.jpg");
  ASSERT_TRUE(WaitUntil([this] { return FetchCount() == 2; }));
  Complete(1, "/c/b.jpg");
  ASSERT_TRUE(WaitUntil([&] { return !second.empty(); }));
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, std::vector<std::string>{"/c/b.jpg"});
}

TEST(ThumbnailNameTest, UnusableNamesBecomeADigestOfTheUrl) {
  struct Case {
    std::string url;
    std::string file_name;
    std::string expected;  // "#" for a digest
  } cases[] = {
      {"http://h/a/cover.jpg?x=1/2", "", "cover.jpg"},
      {"http://h/a/cover.jpg", "p_7.png", "p_7.png"},
      {"http://h/a/", "", "#"},
      {"http://h/a/..", "", "#"},
      {"http://h/a/.", "", "#"},
      {"http://h/a/b.jpg", "../b.jpg", "#"},
      {"", "", "#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + " " + c.file_name);
    DownloadThamnailsInfo info;
    info.url = c.url;
    info.file_name = c.file_name;
    const std::string name = DownloadCoursewareThamnail::LocalName(info);
    if (c.expected != "#") {
      EXPECT_EQ(name, c.expected);
      continue;
    }
    // A digest name has 32 lowercase hex digits and a four-character ending, so the first other
    // character is at index 32.
    EXPECT_EQ(name.size(), 36u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 32u);
    // Another URL must lead to another name, or two pictures would share one file.
    info.url += "x";
    EXPECT_NE(DownloadCoursewareThamnail::LocalName(info), name);
  }
}

}  // namespace
