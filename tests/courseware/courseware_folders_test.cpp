/*
 * Drives the folder calls of CourseWareInfoManager against recorded requests instead of a service.
 * A test calls the manager, hands a reply to recorder.AnswerLast and compares what the kind 3
 * callback put into pages and modes. Replies are heard before AnswerLast returns, so a check can
 * follow at once without waiting. Hold comes first where a test needs folders in the cache.
 */
#include "courseware_model_fixture.h"
#include "foundation/literal_text.h"

namespace {

// Folders of the PPT kind as the views hear them.
class CoursewareFolders : public CoursewareModelTest {
protected:
  // The base SetUp has to run first, since it makes the manager that the callback is registered
  // with.
  void SetUp() override {
    CoursewareModelTest::SetUp();
    removers.push_back(
        manager->RegisterGetFoldersCallback(3, [this](const CoursewareGetFoldersCbInfo& info) {
          std::vector<int64_t> ids;
          for (const DirInfo& folder : info.folders) {
            ids.push_back(folder.id);
          }
          pages.push_back(ids);
          modes.push_back({info.increase_model, info.courseware_form_type});
        }));
  }
  // Loads folders with the ids 1 to count, then forgets the page which that load delivered, so a
  // test sees just what it causes itself. The 1 as fourth argument starts the list over; the
  // paging calls pass 0 and go on from what is held.
  void Hold(int count) {
    manager->GetFolders(3, 2, 0, 1, -1, count);
    recorder.AnswerLast(Rows(1, count));
    pages.clear();
    modes.clear();
  }
  static std::vector<int64_t> Ids(int first, int last) {
    std::vector<int64_t> ids;
    for (int id = first; id <= last; ++id) {
      ids.push_back(id);
    }
    return ids;
  }

  // One entry per callback, so {{}} means one empty page was heard, while an empty outer vector
  // means the views heard nothing.
  std::vector<std::vector<int64_t>> pages;
  std::vector<std::pair<int, int>> modes;
  std::vector<ObserverRemover> removers;
};

TEST_F(CoursewareFolders, AFolderOtherThanTheRootIsAnsweredEmptyAtOnce) {
  manager->GetFolders(3, 2, 7, 0, -1, 14);
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_EQ(pages, (std::vector<std::vector<int64_t>>{{}}));
  // With the flag left set, later folder pages would be dropped as if a request were still
  // running.
  EXPECT_FALSE(manager->ModelOf(3)->LoadingFolders());
}

TEST_F(CoursewareFolders, PagesComeFromTheCacheOrTheNextRequest) {
  // A page starts after last_id, or at the front for -1. With 30 held and last_id 5 the cache can
  // fill 14 rows, 6 to 19. With 15 held just 10 follow id 5, so rows 16 to 36 are requested and
  // all of 6 to 36 is delivered, more than the 14 asked for.
  const struct {
    int held;
    int last_id;
    bool requested;
    std::vector<int64_t> delivered;
  } cases[] = {
      {30, -1, false, Ids(1, 14)},
      {10, -1, true, Ids(1, 31)},
      {30, 5, false, Ids(6, 19)},
      {15, 5, true, Ids(6, 36)},
  };
  for (const auto& c : cases) {
    Hold(c.held);
    // Taken after Hold, whose own request must not count.
    const size_t before = recorder.Count();
    manager->GetFolders(3, 2, 0, 0, c.last_id, 14);
    EXPECT_EQ(recorder.Count(), before + (c.requested ? 1 : 0)) << c.held << " " << c.last_id;
    if (c.requested) {
      EXPECT_EQ(
          recorder.Last().request.params,
          (ApiParams{
              {"group", "3"}, {"pid", "0"}, {"offset", std::to_string(c.held)}, {"limit", "21"}}));
      recorder.AnswerLast(Rows(c.held + 1, c.held + 21));
    }
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], c.delivered) << c.held << " " << c.last_id;
    pages.clear();
  }
}

TEST_F(CoursewareFolders, APageWhileOneIsInFlightIsDropped) {
  manager->GetFolders(3, 2, 0, 0, -1, 14);
  // Another form type does not get past the request that is still unanswered.
  manager->GetFolders(3, 4, 0, 0, -1, 14);
  EXPECT_EQ(recorder.Count(), 1u);
}

// Before the mend the flag stayed set and every later folder page was dropped.
TEST_F(CoursewareFolders, AnUnheldLastFolderIsAnsweredEmptyAndLaterPagesStillWork) {
  Hold(3);
  manager->GetFolders(3, 2, 0, 0, 99, 14);
  EXPECT_EQ(pages, (std::vector<std::vector<int64_t>>{{}}));
  EXPECT_FALSE(manager->ModelOf(3)->LoadingFolders());
  manager->GetFolders(3, 2, 0, 0, -1, 2);
  EXPECT_EQ(pages.back(), Ids(1, 2));
}

TEST_F(CoursewareFolders, ANewFolderIsFetchedAndPutFirst) {
  Hold(3);
  std::vector<int64_t> created;
  removers.push_back(manager->RegisterNewFolderCallback(
      3, [&](const NewFolderCbInfo& info) { created.push_back(info.folder.id); }));
  // A single space passes as a name, unlike the empty one in RefusalsShowTheirTexts.
  manager->NewFolder(3, u" ");
  EXPECT_EQ(recorder.Last().request.params,
            (ApiParams{{"group", "3"}, {"pid", "0"}, {"name", " "}}));
  // The create reply carries no folder, so the manager asks for one row at offset 0 to learn the
  // new id. Folder 40 then goes in front of the held ones and no page is delivered.
  recorder.AnswerLast(Done());
  EXPECT_EQ(recorder.Last().request.params,
            (ApiParams{{"group", "3"}, {"pid", "0"}, {"offset", "0"}, {"limit", "1"}}));
  recorder.AnswerLast(Rows(40, 40));
  EXPECT_EQ(created, (std::vector<int64_t>{40}));
  EXPECT_TRUE(pages.empty());
  EXPECT_EQ(manager->ModelOf(3)->Folders().front().id, 40);

  manager->NewFolder(3, u"b");
  recorder.AnswerLast(Done());
  // Rows(1, 0) is an empty list. With no first row to announce, the views get a folder page
  // instead, marked with increase_model 2 and form type 3.
  recorder.AnswerLast(Rows(1, 0));
  EXPECT_EQ(pages, (std::vector<std::vector<int64_t>>{{1, 2, 3}}));
  EXPECT_EQ(modes, (std::vector<std::pair<int, int>>{{2, 3}}));
}

TEST_F(CoursewareFolders, RefusalsShowTheirTexts) {
  const size_t before = recorder.Count();
  manager->NewFolder(3, u"");
  EXPECT_EQ(recorder.Count(), before);
  manager->NewFolder(3, u"a");
  // Code 3463 shows a text of the program's own and code 1 shows the msg of the reply. Code 3465
  // on the delete raises the not-empty box and adds no message.
  recorder.AnswerLast(Done(3463));
  manager->NewFolder(3, u"a");
  recorder.AnswerLast(Done(1));
  manager->DeleteFolder(3, 4);
  recorder.AnswerLast(Done(3465));
  EXPECT_EQ(not_empty_boxes, 1);
  EXPECT_EQ(messages,
            (std::vector<std::u16string>{GetLiteralTextW("folder_name_cannot_be_empty"),
                                         GetLiteralTextW("name_repeats_change"), u"refused"}));
}

TEST_F(CoursewareFolders, DeleteRenameAndTheRootAndUnknownKinds) {
  Hold(3);
  // Fills the file cache of folder 2, so the last check can show that deleting the folder drops
  // it.
  manager->GetFiles(3, 2, 2, 0, -1, 24);
  recorder.AnswerLast(Rows(1, 4));
  std::vector<int> deleted;
  std::vector<std::pair<int, std::u16string>> renamed;
  removers.push_back(
      manager->RegisterDeleteFolderCallback(3, [&](int id) { deleted.push_back(id); }));
  removers.push_back(manager->RegisterRenameFolderCallback(
      3, [&](int id, const std::u16string& name) { renamed.emplace_back(id, name); }));
  const size_t before = recorder.Count();
  // The root and the kinds 4 and 0 are turned away before a request is made.
  manager->DeleteFolder(3, 0);
  manager->DeleteFolder(4, 2);
  manager->GetFolders(0, 2, 0, 0, -1, 14);
  EXPECT_EQ(recorder.Count(), before);

  manager->DeleteFolder(3, 2);
  EXPECT_EQ(recorder.Last().request.path, "/folders/2");
  recorder.AnswerLast(Done());
  // Folder 77 is not held: the views still hear of the rename, and the cached folders stay as they
  // are.
  manager->RenameFolder(3, 77, u"x");
  recorder.AnswerLast(Done());
  manager->RenameFolder(3, 1, u"y");
  recorder.AnswerLast(Done());
  EXPECT_EQ(deleted, (std::vector<int>{2}));
  EXPECT_EQ(renamed, (std::vector<std::pair<int, std::u16string>>{{77, u"x"}, {1, u"y"}}));
  ASSERT_EQ(manager->ModelOf(3)->FolderCount(), 2);
  EXPECT_EQ(manager->ModelOf(3)->Folders()[0].folder_name, u"y");
  EXPECT_EQ(manager->ModelOf(3)->CachedFileCount(2), 0);
}

TEST_F(CoursewareFolders, RemoversWorkOnceAndNotAfterTheModelsAreGone) {
  int calls = 0;
  ObserverRemover remove = manager->RegisterDeleteFolderCallback(3, [&](int) { ++calls; });
  remove();
  remove();
  manager->DeleteFolder(3, 2);
  recorder.AnswerLast(Done());
  EXPECT_EQ(calls, 0);
  ObserverRemover late = manager->RegisterGetPPTsCallback([](const CoursewareGetPPTsCbInfo&) {});
  manager.reset();
  // A view may outlive the manager, so its remover must not reach into the destroyed models.
  late();
  removers.clear();
}

TEST_F(CoursewareFolders, AReplyAfterTheModelsAreGoneIsDropped) {
  manager->GetFolders(3, 2, 0, 0, -1, 14);
  manager.reset();
  recorder.AnswerLast(Rows(1, 3));
  EXPECT_TRUE(pages.empty());
  removers.clear();
}

}  // namespace
