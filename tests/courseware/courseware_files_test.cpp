/*
 * Exercises how the manager pages, caches and edits file lists, with the same tests run for each
 * of the three kinds. The fixture registers the kind's callback, which turns every delivery into a
 * plain Page; a test then asks for files, answers the recorded request with made-up rows and
 * compares pages, requests and cache counts. Answers given on the test's own thread are delivered
 * at once, while one given on another thread arrives only after a wait.
 */
#include <thread>

#include "courseware_model_fixture.h"
#include "tests/support/wait_until.h"

namespace {

// One page as a view received it.
struct Page {
  int folder_id = 0;
  std::vector<int64_t> ids;
  int increase_mode = 0;
  // The second argument of GetFiles, handed back with the answer.
  int form_type = 0;
};

// The kinds deliver different types that share these field names, so a template reduces them all
// to one Page.
template <typename Info>
Page PageOf(const Info& info) {
  Page page{info.folder_id, {}, info.increase_mode, info.courseware_form_type};
  for (const auto& item : info.items) {
    page.ids.push_back(item.id);
  }
  return page;
}

// Both ends are included: Ids(25, 60) holds 36 ids, and a last below first gives none.
std::vector<int64_t> Ids(int first, int last) {
  std::vector<int64_t> ids;
  for (int id = first; id <= last; ++id) {
    ids.push_back(id);
  }
  return ids;
}

// The same paging for every kind: 1 error book, 2 video, 3 PPT.
class CoursewareFilePages : public CoursewareModelTest, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    CoursewareModelTest::SetUp();
    // Generic so that it fits each kind's info type. Only the tested kind is registered, which
    // keeps another kind's answers out of pages.
    auto keep = [this](const auto& info) { pages.push_back(PageOf(info)); };
    switch (Kind()) {
      case 1:
        removers.push_back(manager->RegisterGetErrorBooksCallback(keep));
        break;
      case 2:
        removers.push_back(manager->RegisterGetVideosCallback(keep));
        break;
      default:
        removers.push_back(manager->RegisterGetPPTsCallback(keep));
        break;
    }
  }
  int Kind() const { return GetParam(); }

  // The file request's paging parameters as the kind sends them.
  ApiParams PageParams(int folder_id, int held, int last_id) const {
    // Videos continue after the last held id, the other kinds after the number of files held. Test
    // ids run from 1 without gaps, so both numbers are the same: with 28 held, offset is 28 or
    // min_id is 28.
    if (Kind() == 2) {
      ApiParams params{{"folder_id", std::to_string(folder_id)}, {"size", "24"}};
      if (last_id > 0) {
        params["min_id"] = std::to_string(last_id);
      }
      return params;
    }
    return {{"folder_id", std::to_string(folder_id)},
            {"offset", std::to_string(held)},
            {"limit", "24"}};
  }
  // Fills the folder with ids 1..count through a first page.
  void Hold(int folder_id, int count) {
    // The 1 asks for a reload and -1 means from the start. The reload empties the kind's cache
    // first, so repeated calls do not pile up, and each call costs exactly one request, which the
    // tests' counts include.
    manager->GetFiles(Kind(), 9, folder_id, 1, -1, 24);
    recorder.AnswerLast(Rows(1, count));
    // Drops the delivery caused by the filling itself, so pages[0] is the test's own first page.
    pages.clear();
  }

  std::vector<Page> pages;
  std::vector<ObserverRemover> removers;
};

TEST_P(CoursewareFilePages, FirstPageIsRequestedAppendedAndDeliveredWhole) {
  manager->GetFiles(Kind(), 5, 4, 0, -1, 24);
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Last().request.params, PageParams(4, 0, 0));
  EXPECT_EQ(loading, (std::vector<bool>{true}));
  // More rows than the 24 asked for: the reply is delivered uncut.
  recorder.AnswerLast(Rows(1, 30));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].ids, Ids(1, 30));
  EXPECT_EQ(pages[0].folder_id, 4);
  EXPECT_EQ(pages[0].form_type, 5);
  EXPECT_EQ(loading, (std::vector<bool>{true, false}));
}

TEST_P(CoursewareFilePages, CachedPagesAreServedWithoutRequests) {
  Hold(4, 60);
  manager->GetFiles(Kind(), 2, 4, 0, -1, 24);
  // After position 23, 36 of the 60 files remain, enough for the 24 asked. All 36 are delivered,
  // whereas the page from the start is cut at 24.
  manager->GetFiles(Kind(), 2, 4, 0, 24, 24);  // the 24th, at position 23
  EXPECT_EQ(recorder.Count(), 1u);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].ids, Ids(1, 24));
  EXPECT_EQ(pages[1].ids, Ids(25, 60));
}

TEST_P(CoursewareFilePages, ShortCacheAsksForTheNextPageAndDeliversAfterThePosition) {
  // Both leave fewer than 24 files after the last id: 40 - 24 = 16 and 28 - 6 = 22. The request
  // goes on from the end of the cache, but the delivery starts right after last_id, so the second
  // case yields 7 to 52.
  const struct {
    int held;
    int last_id;
    int delivered_from;
  } cases[] = {{40, 24, 25}, {28, 6, 7}};
  for (const auto& c : cases) {
    Hold(4, c.held);
    const size_t before = recorder.Count();
    manager->GetFiles(Kind(), 2, 4, 0, c.last_id, 24);
    ASSERT_EQ(recorder.Count(), before + 1) << c.held;
    EXPECT_EQ(recorder.Last().request.params, PageParams(4, c.held, c.held)) << c.held;
    recorder.AnswerLast(Rows(c.held + 1, c.held + 24));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].ids, Ids(c.delivered_from, c.held + 24)) << c.held;
    pages.clear();
  }
}

TEST_P(CoursewareFilePages, AMoreThanCountRestIsServedWholeFromTheCache) {
  Hold(4, 30);
  // File 6 leaves exactly 24 files, which is already enough to answer without a request.
  manager->GetFiles(Kind(), 2, 4, 0, 6, 24);
  EXPECT_EQ(recorder.Count(), 1u);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].ids, Ids(7, 30));
}

// Before the mend the flag stayed set and every later page of the kind was dropped.
TEST_P(CoursewareFilePages, AnUnheldLastFileIsAnsweredEmptyAndLaterPagesStillWork) {
  Hold(4, 10);
  // Folder 4 holds files but not 999, and folder 8 was never loaded; both must answer with an
  // empty page that names the folder, and without a request.
  for (const int folder : {4, 8}) {
    manager->GetFiles(Kind(), 2, folder, 0, 999, 24);
    ASSERT_EQ(pages.size(), 1u) << folder;
    EXPECT_TRUE(pages[0].ids.empty());
    EXPECT_EQ(pages[0].folder_id, folder);
    pages.clear();
  }
  EXPECT_EQ(recorder.Count(), 1u);
  manager->GetFiles(Kind(), 2, 4, 0, -1, 5);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].ids, Ids(1, 5));
}

TEST_P(CoursewareFilePages, APageWhileOneIsInFlightIsDropped) {
  manager->GetFiles(Kind(), 2, 4, 0, -1, 24);
  manager->GetFiles(Kind(), 3, 4, 0, -1, 24);
  EXPECT_EQ(recorder.Count(), 1u);
  // The second call was dropped, not queued, so one answer brings one page.
  recorder.AnswerLast(Rows(1, 3));
  EXPECT_EQ(pages.size(), 1u);
}

TEST_P(CoursewareFilePages, AFailedPageShowsTheMessageAndStillDeliversTheCache) {
  Hold(4, 3);
  // File 3 is the last one held, so after the failure nothing follows it and the delivered page is
  // empty.
  manager->GetFiles(Kind(), 2, 4, 0, 3, 24);
  recorder.AnswerLast(Rows(1, 0, 500));
  EXPECT_EQ(messages, (std::vector<std::u16string>{u"busy"}));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].ids.empty());
  manager->GetFiles(Kind(), 2, 4, 0, -1, 2);
  EXPECT_EQ(pages.size(), 2u);
}

TEST_P(CoursewareFilePages, AReloadEmptiesOnlyThisKindsCacheForEveryFolder) {
  Hold(4, 3);
  manager->GetFiles(Kind(), 2, 5, 0, -1, 24);
  recorder.AnswerLast(Rows(1, 3));
  // A kind different from the tested one, to show that its cache outlives the reload.
  const int other = Kind() == 3 ? 1 : 3;
  manager->GetFiles(other, 2, 4, 1, -1, 24);
  recorder.AnswerLast(Rows(1, 3));
  // Reloads folder 5 only, yet folder 4 of the same kind must be emptied too.
  manager->GetFiles(Kind(), 2, 5, 1, -1, 24);
  EXPECT_EQ(recorder.Last().request.params, PageParams(5, 0, 0));
  recorder.AnswerLast(Rows(1, 0));
  EXPECT_EQ(manager->ModelOf(Kind())->CachedFileCount(4), 0);
  EXPECT_EQ(manager->ModelOf(other)->CachedFileCount(4), 3);
}

TEST_P(CoursewareFilePages, RenameDeleteAndMoveChangeTheCacheAndTellTheViews) {
  Hold(4, 5);
  std::vector<std::pair<int, std::u16string>> renamed;
  std::vector<int64_t> deleted;
  std::vector<std::vector<int64_t>> moved;
  removers.push_back(manager->RegisterRenameFileCallback(
      Kind(), [&](int id, const std::u16string& name) { renamed.emplace_back(id, name); }));
  removers.push_back(manager->RegisterCallback(Kind(), [&](int64_t id) { deleted.push_back(id); }));
  removers.push_back(manager->RegisterMoveFilesCallback(
      Kind(), [&](int64_t, int64_t, const std::vector<int64_t>& ids) { moved.push_back(ids); }));

  manager->RenameFile(Kind(), 4, 2, u"新");
  recorder.AnswerLast(Done());
  manager->DeleteFile(Kind(), 4, 3);
  recorder.AnswerLast(Done());
  // File 77 is not in the folder; the views are still told the full list of ids.
  manager->MoveFilesToFolder(Kind(), 4, 8, {4, 77});
  recorder.AnswerLast(Done());
  manager->DeleteFile(Kind(), 4, 5);
  // The refused deletion leaves file 5 in the cache and only shows a message.
  recorder.AnswerLast(Done(9));

  EXPECT_EQ(renamed, (std::vector<std::pair<int, std::u16string>>{{2, u"新"}}));
  EXPECT_EQ(deleted, (std::vector<int64_t>{3}));
  EXPECT_EQ(moved, (std::vector<std::vector<int64_t>>{{4, 77}}));
  EXPECT_EQ(messages, (std::vector<std::u16string>{u"refused"}));
  // Of files 1 to 5, 3 was deleted and 4 moved, which leaves 1, 2 and 5. The target folder's cache
  // does not gain the moved file.
  EXPECT_EQ(manager->ModelOf(Kind())->CachedFileCount(4), 3);
  EXPECT_EQ(manager->ModelOf(Kind())->CachedFileCount(8), 0);

  manager->GetFiles(Kind(), 2, 4, 0, -1, 2);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].ids, (std::vector<int64_t>{1, 2}));
}

TEST_P(CoursewareFilePages, RepliesFromTheUiHelperThreadReachViewsOnTheGuiThread) {
  manager->GetFiles(Kind(), 2, 4, 0, -1, 24);
  std::thread task([&] { recorder.AnswerLast(Rows(1, 2)); });
  task.join();
  // The answer has been handled by now, but its delivery still waits for the GUI thread, which
  // gets to it during the wait below.
  EXPECT_TRUE(pages.empty());
  ASSERT_TRUE(WaitUntil([&] { return !pages.empty(); }));
  EXPECT_EQ(pages[0].ids, Ids(1, 2));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CoursewareFilePages, ::testing::Values(1, 2, 3));

TEST_F(CoursewareModelTest, AnErrorBookRenamedKeepsItsStudentsNameInTheCache) {
  std::vector<std::u16string> names;
  auto remove = manager->RegisterGetErrorBooksCallback([&](const CoursewareGetErrorBooksCbInfo& i) {
    for (const auto& item : i.items) {
      names.push_back(item.name);
    }
  });
  std::u16string told;
  auto remove_rename =
      manager->RegisterRenameFileCallback(1, [&](int, const std::u16string& name) { told = name; });
  manager->GetFiles(1, 2, 0, 0, -1, 24);
  recorder.AnswerLast(Rows(1, 1));
  manager->RenameFile(1, 0, 1, u"新");
  recorder.AnswerLast(Done());
  // One file is held and one is asked for, so this page comes from the cache and shows the name
  // stored there.
  manager->GetFiles(1, 2, 0, 0, -1, 1);
  EXPECT_EQ(told, u"新");
  // The rename replaces only the part after the slash, while the views are told the bare new name.
  EXPECT_EQ(names.back(), u"u/新");
  // The callbacks refer to this test's local variables, so they are removed before those go out of
  // scope.
  remove();
  remove_rename();
}

}  // namespace
