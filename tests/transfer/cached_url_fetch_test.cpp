#include <future>

#include "foundation/file_util.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "service/transfer/cached_url_fetch.h"
#include "tests/support/wait_until.h"
#include "transfer_fixture.h"

using CachedUrlFetchTest = TransferTest;

// The caller is often the GUI thread: it neither makes the folder nor looks for a
// cached copy itself; the helper thread does, and answers there.
TEST_F(CachedUrlFetchTest, TheFolderAndTheDownloadAreTheHelperThreadsWork) {
  std::promise<void> release;
  PostTask(kThreadUiHelper, [held = release.get_future().share()] { held.wait(); });
  const std::string folder = Folder() + "pictures/";
  Collected<std::pair<std::string, std::thread::id>> done;
  CachedUrlFetch(CachedUrlFetch::Kind::kPicture)
      .Fetch(Url("/files/picture.png"), folder, [&done](const std::string& path) {
        done.Add({path, std::this_thread::get_id()});
      });
  EXPECT_FALSE(FilePathExists(UTF8ToUTF16(folder), true));
  release.set_value();

  ASSERT_TRUE(WaitUntil([&done] { return done.Size() == 1; }));
  const std::string expected = folder + CachedUrlFetch::LocalName(Url("/files/picture.png"));
  EXPECT_EQ(done.Values()[0].first, expected);
  EXPECT_EQ(done.Values()[0].second, UiThreadId());
}

// Where each fetch leaves its file: hashed names, the address's own name for caches
// that always used it, and no file at all without a folder (not the working folder).
TEST_F(CachedUrlFetchTest, NamesFollowTheNamingAndAnEmptyFolderFails) {
  const std::string url = Url("/files/picture.png") + "?imageView2/2/w/300";
  const struct {
    CachedUrlFetch::Naming naming;
    std::string folder;
    std::string expected;
  } cases[] = {
      {CachedUrlFetch::Naming::kHashed, Folder() + "a/",
       Folder() + "a/" + CachedUrlFetch::LocalName(url)},
      {CachedUrlFetch::Naming::kUrlFileName, Folder() + "b/", Folder() + "b/picture.png"},
      {CachedUrlFetch::Naming::kUrlFileName, "", ""},
  };
  for (const auto& c : cases) {
    std::promise<std::string> done;
    CachedUrlFetch(CachedUrlFetch::Kind::kFile, c.naming)
        .Fetch(url, c.folder, [&done](const std::string& path) { done.set_value(path); });
    std::future<std::string> path = done.get_future();
    ASSERT_EQ(path.wait_for(std::chrono::seconds(30)), std::future_status::ready) << c.expected;
    EXPECT_EQ(path.get(), c.expected);
  }
  EXPECT_FALSE(FilePathExists(u"picture.png", false));
}
