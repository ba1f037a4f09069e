#include "shell/startup/transfer_start_up.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "foundation/task_post.h"
#include "tests/support/test_task_threads.h"
#include "ui_kit/head_image_fetcher.h"

namespace {

const bool kThreadsStarted = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));
constexpr auto kDeadline = std::chrono::seconds(30);

// A head asked for on the GUI thread touches no disk there: the cache folder is
// made on the UI-helper thread, before the download that writes into it.
TEST(TransferStartUpTest, AHeadsFolderIsMadeOnTheUiHelperThread) {
  ASSERT_TRUE(kThreadsStarted);
  QTemporaryDir dir;
  const QString folder = dir.path() + "/heads/";
  StartTransfers("", "");
  std::promise<void> release;
  PostTask(kThreadUiHelper, [held = release.get_future().share()] { held.wait(); });

  std::promise<std::thread::id> done_on;
  // A closed loopback port: the download fails without leaving the machine.
  FetchHeadImage(HeadImageFetch{"https://127.0.0.1:1/a.png", folder.toStdString(), true},
                 [&done_on](const std::string&) { done_on.set_value(std::this_thread::get_id()); });
  EXPECT_FALSE(QDir(folder).exists());
  release.set_value();

  std::future<std::thread::id> finished = done_on.get_future();
  ASSERT_EQ(finished.wait_for(kDeadline), std::future_status::ready);
  EXPECT_NE(finished.get(), std::this_thread::get_id());
  EXPECT_TRUE(QDir(folder).exists());
  StopTransfers();
}

// Heads cached before keep being found under the names they have: the last part
// of their address, without the query, for both kinds of head fetch.
TEST(TransferStartUpTest, CachedHeadsAreFoundUnderTheirAddressesLastPart) {
  ASSERT_TRUE(kThreadsStarted);
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(folder + "head_7.png")));
  StartTransfers("", "");
  for (const bool complete : {true, false}) {
    std::promise<std::string> done;
    // Nothing listens on the port: only the cached copy can answer.
    FetchHeadImage(
        HeadImageFetch{"https://127.0.0.1:1/p/head_7.png?imageView2/2/w/300", folder, complete},
        [&done](const std::string& path) { done.set_value(path); });
    std::future<std::string> found = done.get_future();
    ASSERT_EQ(found.wait_for(kDeadline), std::future_status::ready);
    EXPECT_EQ(found.get(), folder + "head_7.png") << complete;
  }
  StopTransfers();
}

}  // namespace
