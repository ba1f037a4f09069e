/*
 * Takes a four-page deck through CoursewarePPTBoards with a fake fetcher, finishing each picture
 * by hand and waiting for the next to be asked for. The work passes between the GUI thread and the
 * UI-helper thread, so the test has to keep both moving while it waits.
 */
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_presentation_view.h"
#include "foundation/base_thread_manager.h"
#include "foundation/task_thread_ids.h"
#include "lesson/board/ui/courseware_ppt_boards.h"
#include "tests/support/fake_page_picture_fetch.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

std::string Url(int page) {
  return "https://cdn.example.com/deck/" + std::to_string(page) + ".png";
}

// A deck's page pictures are fetched one after another from the first shown on, so
// that every page and its thumbnail are ready before the teacher turns to them.
TEST(PPTDownloadChainTest, EveryPageIsFetchedInTurnAfterTheShownOne) {
  BaseThreadManager threads;
  threads.StartThreads(TaskThreadBit(kThreadUiHelper));
  QTemporaryDir folder;
  FakePagePictureFetch fetcher;
  CoursewarePPTBoards boards(kOwnView, nullptr, [](QWidget* parent) {
    return std::make_unique<FakePresentationView>(parent);
  });
  std::vector<int> reports;
  boards.SetPageImageCallback(
      [&reports](const std::u16string&, const CoursewareBoardInfo& info) {
        reports.push_back(info.index);
      });
  CoursewareBoardInfo deck;
  deck.kind = 3;
  deck.coursewareId = 7;
  deck.isNew = true;
  deck.folder = folder.path().toStdU16String();
  for (int page = 0; page < 4; ++page) {
    deck.pageUrls.push_back(Url(page));
  }
  boards.AddCourseware(deck);
  // No event loop runs here, so each poll delivers posted events itself and lets the helper thread
  // catch up. fetches is the total asked for so far, not the number under way.
  auto settle = [&](size_t fetches) {
    return WaitUntil([&] {
      QCoreApplication::sendPostedEvents();
      FlushTaskThread(kThreadUiHelper);
      return fetcher.Urls().size() >= fetches;
    });
  };
  boards.ShowBoard(0, true, 7);
  boards.ResizeBoards(400, 300);
  ASSERT_TRUE(settle(1));
  for (size_t done = 0; done < 4; ++done) {
    // Finishing fetch 0 must bring the total to 2, hence done + 2. After the last page nothing
    // more is due, so there is no wait.
    fetcher.Finish(done, true);
    if (done + 1 < 4) {
      ASSERT_TRUE(settle(done + 2)) << "the chain stopped after page " << done;
    }
  }
  ASSERT_TRUE(WaitUntil([&] {
    QCoreApplication::sendPostedEvents();
    return reports.size() >= 4;
  }));
  EXPECT_EQ(fetcher.Urls(), (std::vector<std::string>{Url(0), Url(1), Url(2), Url(3)}));
  EXPECT_EQ(reports, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(boards.QueuedDownloads(), 0);
}

}  // namespace
