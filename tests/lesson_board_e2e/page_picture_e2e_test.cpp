// A drawing page fetches its picture from the development service through the
// program's file fetcher, whatever the picture turns out to be.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "foundation/base_thread_manager.h"
#include "foundation/task_thread_ids.h"
#include "lesson/board/ui/draw_board.h"
#include "platform/nbase/clock.h"
#include "platform/nbase/test_clock.h"
#include "platform/nim/nim_http.h"
#include "service/transfer/file_fetch.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"

namespace {

class PagePictureE2eTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The control is built from the running process, so the service is made first here and
    // released last in TearDownTestSuite. A failed start returns from this function with control_
    // still null.
    service_ = std::make_unique<DevServiceProcess>();
    ASSERT_TRUE(service_->started());
    control_ = std::make_unique<DevServiceControl>(*service_);
    nim_http_init();
    nim_http_set_ca_file(service_->caFile().c_str());
  }
  static void TearDownTestSuite() {
    nim_http_uninit();
    control_.reset();
    service_.reset();
  }
  void SetUp() override {
    // control_ is null when SetUpTestSuite returned early, and PageOf dereferences it, so the test
    // has to end here.
    ASSERT_TRUE(control_ != nullptr);
    ASSERT_TRUE(folder_.isValid());
    // The test clock is in place before the helper thread starts, and TearDown removes it only
    // after that thread has stopped, so a helper task does not see the clock change under it.
    nbase::SetClock(&clock_);
    threads_.StartThreads(1 << kThreadUiHelper);
  }
  void TearDown() override {
    threads_.Stop();
    nbase::SetClock(nullptr);
  }

  // A shown 400 x 300 page of the picture at /files/<name>, once its download ended.
  std::unique_ptr<DrawBoard> PageOf(const std::string& name, bool* exists) {
    BoardParams params;
    params.width = 400;
    params.height = 300;
    params.drawingEnabled = true;
    auto page = std::make_unique<DrawBoard>(params, nullptr);
    page->SetDownloadFolder(folder_.path().toStdU16String());
    page->SetImageUrl(control_->Url("/files/" + name));
    page->SetCaption(u"caption");
    bool ended = false;
    // Set before SetActive, so that a download that ends quickly is still noticed.
    page->SetDownloadedCallback([&ended, exists](bool there, const std::u16string&) {
      ended = true;
      *exists = there;
    });
    page->SetActive(true);
    // A picture that fails its check is looked at once more after a delay.
    EXPECT_TRUE(WaitUntil([&] {
      // Each poll moves the clock by one whole recheck delay, so a pending second look falls due
      // by the next poll without real waiting.
      clock_.Advance(FileFetcher::kRecheckDelayUs);
      return ended;
    }));
    // The page outlives this call but ended does not, so a later report through the old callback
    // would write to a dead variable.
    page->SetDownloadedCallback(nullptr);
    return page;
  }

  static std::unique_ptr<DevServiceProcess> service_;
  static std::unique_ptr<DevServiceControl> control_;
  nbase::TestClock clock_;
  BaseThreadManager threads_;
  QTemporaryDir folder_;
};

std::unique_ptr<DevServiceProcess> PagePictureE2eTest::service_;
std::unique_ptr<DevServiceControl> PagePictureE2eTest::control_;

// Drops the alpha byte: opaque white 0xffffffff becomes 0xffffff, the value the tests compare
// with.
QRgb At(DrawBoard& page, int x, int y) { return page.Canvas().pixel(x, y) & 0xffffff; }

TEST_F(PagePictureE2eTest, PagesShowTheirPictures) {
  for (const char* name : {"pages/page.png", "pages/page"}) {
    bool exists = false;
    auto page = PageOf(name, &exists);
    EXPECT_TRUE(exists) << name;
    ASSERT_TRUE(page->IsLoaded()) << name;
    EXPECT_NE(At(*page, 200, 100), 0xffffffu) << name;  // the pattern fills the page
  }
}

TEST_F(PagePictureE2eTest, LargeJpegIsShownFromItsReducedCopy) {
  bool exists = false;
  auto page = PageOf("pages/large.jpeg", &exists);
  ASSERT_TRUE(exists);
  ASSERT_TRUE(page->IsLoaded());
  const QString local = QString::fromStdU16String(page->LocalPath());
  EXPECT_TRUE(local.endsWith("_new.jpeg")) << local.toStdString();
  EXPECT_EQ(QImage(local).size(), QSize(1440, 1080));
  // The samples lie at a quarter and three quarters of the 400-pixel width, both at half the
  // height.
  EXPECT_EQ(qRed(At(*page, 100, 150)), 254);
  EXPECT_EQ(qBlue(At(*page, 300, 150)), 254);
  EXPECT_EQ(page->GetBoardImage().size(), QSize(400, 300));
}

TEST_F(PagePictureE2eTest, BrokenOrMissingPictureLeavesTheCaptionOnWhite) {
  for (const char* name : {"pages/broken.png", "pages/none.png"}) {
    // Starts as true, so the false expected below can only come from the callback.
    bool exists = true;
    auto page = PageOf(name, &exists);
    EXPECT_FALSE(exists) << name;
    // A page without a usable picture still counts as loaded, because it has its caption to show.
    ASSERT_TRUE(page->IsLoaded()) << name;
    EXPECT_EQ(At(*page, 5, 5), 0xffffffu) << name;
  }
}

}  // namespace
