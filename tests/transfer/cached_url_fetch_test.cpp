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
