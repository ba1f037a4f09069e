/*
 * Checks the list of picture pages: how pages are added and updated, which one is shown, and the
 * order in which their pictures are fetched. A fake fetcher records the requested addresses and
 * ends a download only when a test tells it to. A fetch starts with a step on the helper thread
 * and its report comes back through the GUI thread's event queue, so tests call Flush or Settle
 * before they look at the result. Reports and fetches are counted from the start of each test.
 */
#include <QCoreApplication>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "foundation/task_thread_ids.h"
#include "lesson/board/ui/courseware_picture_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "tests/support/fake_page_picture_fetch.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

class PictureBoardsTest : public ::testing::Test {
protected:
  // threads_ is declared first, so the helper thread already runs when boards_ is built, and its
  // manager is destroyed after the boards.
  PictureBoardsTest() : threads_(StartedHelperThread()), boards_(kOwnView, nullptr) {
    boards_.SetPageImageCallback(
        [this](const std::u16string& path, const CoursewareBoardInfo& info) {
          reports_.push_back({path, info.index});
          // The thread has to be noted inside the callback, as it cannot be told afterwards.
          report_on_gui_.push_back(QThread::currentThread() == qApp->thread());
        });
  }

  CoursewareBoardInfo Info(int index, const std::string& url = std::string()) const {
    CoursewareBoardInfo info;
    info.index = index;
    info.kind = 1;
    info.imageUrl = url;
    info.folder = dir_.path().toStdU16String();
    return info;
  }
  void Add(int index, const std::string& url = std::string()) {
    // AddBoard writes the page it made or found into the board field of its argument, so it needs
    // a variable and not a temporary.
    CoursewareBoardInfo info = Info(index, url);
    boards_.AddBoard(info);
  }
  static std::string Url(int page) {
    return "https://cdn.example.com/pictures/" + std::to_string(page) + ".png";
  }
  // Pages pick a picture's name on the helper thread before they fetch it.
  static void Flush() {
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::sendPostedEvents();
  }
  // Lets a finished download's report and the next fetch it starts arrive.
  void Settle(size_t reports) {
    // reports is the total since the test began, not the number of new ones. The download's report
    // comes first, then the posted events that let the next page start, then the flush for that
    // page's step on the helper thread.
    ASSERT_TRUE(WaitUntil([&] { return reports_.size() >= reports; }));
    QCoreApplication::sendPostedEvents();
    Flush();
  }
  // The cast is unchecked and holds only while the boards lay out their pages in a QStackedLayout.
  QStackedLayout* Stack() { return static_cast<QStackedLayout*>(boards_.layout()); }

  static std::unique_ptr<BaseThreadManager> StartedHelperThread() {
    auto threads = std::make_unique<BaseThreadManager>();
    threads->StartThreads(TaskThreadBit(kThreadUiHelper));
    return threads;
  }

  std::unique_ptr<BaseThreadManager> threads_;
  QTemporaryDir dir_;
  FakePagePictureFetch fetcher_;
  CoursewarePictureBoards boards_;
  std::vector<std::pair<std::u16string, int>> reports_;
  std::vector<bool> report_on_gui_;
};

// Index 3 in an empty list makes pages 0 to 2 as fillers, so the count is 4. Fillers take over the
// folder but not the address, caption or 800 x 600 size, and only page 3 queues a download.
TEST_F(PictureBoardsTest, APageBeyondTheCountGetsEmptyPagesBeforeIt) {
  CoursewareBoardInfo info = Info(3, Url(3));
  info.width = 800;
  info.height = 600;
  info.caption = u"第四页";
  boards_.AddBoard(info);
  ASSERT_EQ(boards_.GetBoardCount(), 4);
  for (int index = 0; index < 4; ++index) {
    const CoursewareBoardInfo page = boards_.GetBoardInfo(index);
    EXPECT_EQ(page.index, index);
    EXPECT_EQ(Stack()->widget(index), page.board);
    EXPECT_EQ(page.imageUrl.empty(), index < 3);
    EXPECT_EQ(page.folder, info.folder);
  }
  EXPECT_EQ(boards_.GetBoardInfo(0).board->size(), QSize(400, 300));
  EXPECT_TRUE(boards_.GetBoardInfo(0).caption.empty());
  EXPECT_EQ(info.board, boards_.GetBoardInfo(3).board);
  EXPECT_EQ(boards_.QueuedDownloads(), 1);
}

// A peer's record may not make hundreds of pages.
TEST_F(PictureBoardsTest, IndexesBeyondThePageBoundAreRefused) {
  // One past the bound and a huge index are both refused outright, not clamped to the last allowed
  // page. Filling the gap before 1 << 30 would take over a billion pages.
  Add(BoardPageList::kMaxPageIndex + 1, Url(0));
  Add(1 << 30, Url(0));
  EXPECT_EQ(boards_.GetBoardCount(), 0);
  EXPECT_EQ(boards_.QueuedDownloads(), 0);
}

TEST_F(PictureBoardsTest, OneCaptionedPageCountsAsNone) {
  CoursewareBoardInfo placeholder = Info(0);
  placeholder.caption = u"暂无图片";
  boards_.AddBoard(placeholder);
  // A single page with a caption and no picture is a placeholder, so the count is 0 although the
  // page exists. A second page ends that, and both are counted.
  EXPECT_EQ(boards_.GetBoardCount(), 0);
  CoursewareBoardInfo second = Info(1);
  second.caption = u"暂无图片";
  boards_.AddBoard(second);
  EXPECT_EQ(boards_.GetBoardCount(), 2);
}

TEST_F(PictureBoardsTest, AddingAnExistingIndexUpdatesThatPage) {
  Add(0);
  Add(1);
  DrawBoard* page = boards_.GetBoardInfo(1).board;
  CoursewareBoardInfo update = Info(1, Url(1));
  update.caption = u"新图片";
  update.drawEnabled = false;
  boards_.AddBoard(update);
  Flush();
  EXPECT_EQ(boards_.GetBoardCount(), 2);
  // The update keeps the same DrawBoard, so pointers to the page stay valid. It also activates the
  // page, which fetches the new picture without a ShowBoard call.
  EXPECT_EQ(update.board, page);
  EXPECT_EQ(page->ImageUrl(), Url(1));
  EXPECT_EQ(boards_.GetBoardInfo(1).caption, u"新图片");
  EXPECT_TRUE(page->IsActive());
  EXPECT_EQ(fetcher_.Urls(), std::vector<std::string>{Url(1)}) << "activation fetches";
}

TEST_F(PictureBoardsTest, PageChangesAreRecordedAndOnlyLocalOnesShown) {
  for (int index = 0; index < 3; ++index) {
    Add(index);
  }
  // The second argument tells a local change from a remote one. A local change sets the remote
  // index too, a remote one leaves the shown page alone, and -1 is ignored.
  boards_.ShowBoard(2, true);
  boards_.ShowBoard(-1, false);
  EXPECT_EQ(boards_.GetRemoteIndex(), 2);
  boards_.ShowBoard(1, false);
  EXPECT_EQ(boards_.GetRemoteIndex(), 1);
  EXPECT_EQ(boards_.GetShownIndex(), 2);
  EXPECT_EQ(Stack()->currentIndex(), 2);
  // With three pages, 5 has no page yet: the index is recorded, page 2 stays on show, and the
  // local page's info has index -1 to say there is none.
  boards_.ShowBoard(5, true);
  EXPECT_EQ(boards_.GetLocalIndex(), 5);
  EXPECT_EQ(boards_.GetRemoteIndex(), 5);
  EXPECT_EQ(boards_.GetShownIndex(), 2);
  EXPECT_EQ(boards_.GetLocalBoardInfo().index, -1);

  boards_.ResetBoards();
  EXPECT_EQ(boards_.GetBoardCount(), 0);
  EXPECT_EQ(boards_.GetShownBoardInfo().index, -1);
  EXPECT_EQ(boards_.GetLocalIndex(), 0);
}

TEST_F(PictureBoardsTest, PicturesComeOneAtATimeShownPageFirst) {
  for (int index = 0; index < 4; ++index) {
    Add(index, Url(index));
  }
  EXPECT_TRUE(fetcher_.Urls().empty()) << "pages fetch nothing until activated";
  boards_.ShowBoard(2, true);
  boards_.ResizeBoards(400, 300);
  Flush();
  EXPECT_EQ(fetcher_.Urls(), std::vector<std::string>{Url(2)});

  std::vector<std::string> expected{Url(2)};
  // Page 2 went first because it is shown; the rest follow in page order, giving 2, 0, 1, 3.
  for (int next : {0, 1, 3}) {
    // Finish takes the number of the fetch, not of the page. The newest fetch is the one in
    // flight, so its number is one less than the fetches expected so far.
    fetcher_.Finish(expected.size() - 1, true);
    Settle(expected.size());
    expected.push_back(Url(next));
    EXPECT_EQ(fetcher_.Urls(), expected) << "one fetch in flight, the next in page order";
  }
  fetcher_.Finish(3, true);
  Settle(4);
  EXPECT_EQ(fetcher_.Urls().size(), 4u);
  EXPECT_EQ(boards_.QueuedDownloads(), 0);
  EXPECT_EQ(report_on_gui_, std::vector<bool>(4, true)) << "reports reach the GUI thread";
  EXPECT_EQ(reports_[0].second, 2);
}

TEST_F(PictureBoardsTest, AFailedDownloadIsReportedOnceWithThePathTried) {
  Add(0, Url(0));
  Add(1, Url(1));
  boards_.ShowBoard(0, true);
  boards_.ResizeBoards(400, 300);
  Flush();
  fetcher_.Finish(0, false);
  Settle(1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].second, 0);
  // The page is still first in the queue: taking it from there is its one new try.
  EXPECT_EQ(fetcher_.Urls(), (std::vector<std::string>{Url(0), Url(0)}));
  // The second failure of page 0 uses up its new try. It is reported as well, and the queue moves
  // on to page 1.
  fetcher_.Finish(1, false);
  Settle(2);
  EXPECT_EQ(fetcher_.Urls(), (std::vector<std::string>{Url(0), Url(0), Url(1)}))
      << "the chain goes on";
}

// A peer's picture address may not name a local file.
TEST_F(PictureBoardsTest, OnlyWebPicturesAreQueuedOrFetched) {
  Add(0, "file:///etc/passwd");
  Add(1, "/home/teacher/.ssh/id_rsa");
  // Both a file address and a bare path are kept out of the queue. Showing the page then tests the
  // other way to a fetch, the one that activation starts.
  EXPECT_EQ(boards_.QueuedDownloads(), 0);
  boards_.ShowBoard(0, true);
  boards_.ResizeBoards(400, 300);
  Flush();
  EXPECT_TRUE(fetcher_.Urls().empty());
}

}  // namespace
