/*
 * Runs the courseware manager against the demo service, once for each of the kinds 1, 2 and 3.
 * Listen registers callbacks that append to heard, and each step waits until the matching list has
 * grown before the next one uses its result. At the end the manager's cache and the service's own
 * state are both compared with the start. The service data is reset in SetUp, so no run depends on
 * what an earlier one left.
 */
#include <gtest/gtest.h>

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "courseware/courseware_info_manager.h"
#include "courseware/courseware_notices.h"
#include "e2e_environment.h"

namespace {

constexpr int kFormType = 2;

// What the views heard, in order.
struct Heard {
  // Each callback adds one inner vector, so the outer size counts the answers and is what the
  // tests wait for. An empty page counts too.
  std::vector<std::vector<int64_t>> folder_pages;
  std::vector<std::vector<int64_t>> file_pages;
  std::vector<std::u16string> file_names;
  std::vector<int64_t> created;
  std::vector<int> folders_renamed;
  std::vector<int> files_renamed;
  // Holds the target folder of each move, not the files moved.
  std::vector<int64_t> moved;
  std::vector<int64_t> files_deleted;
  std::vector<int> folders_deleted;
  std::vector<std::u16string> messages;
  int not_empty = 0;
};

class CoursewareE2eTest : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseDemoSessionOnResetData());
    saved_ = GetCoursewareNotices();
    // The notices are shared by the whole process and the new ones capture this fixture, so
    // TearDown has to put the saved ones back before the fixture goes.
    GetCoursewareNotices() = {
        [this](const std::u16string& text) { heard.messages.push_back(text); },
        [this] { ++heard.not_empty; }, [](bool) {}};
    manager = std::make_unique<CourseWareInfoManager>();
    Listen();
  }
  void TearDown() override {
    // The removers run while the manager they were registered with still exists.
    for (const ObserverRemover& remove : removers) {
      remove();
    }
    manager.reset();
    GetCoursewareNotices() = saved_;
  }
  int Kind() const { return GetParam(); }

  // The three list callbacks deliver different info types; a template reads the ids from any that
  // has items with an id.
  template <typename Info>
  void KeepFiles(const Info& info) {
    std::vector<int64_t> ids;
    for (const auto& item : info.items) {
      ids.push_back(item.id);
    }
    heard.file_pages.push_back(ids);
  }

  // Folder and change callbacks are registered for the tested kind, but the three list callbacks
  // have no kind argument and share file_pages. Counting its entries works because a test requests
  // files of its own kind alone.
  void Listen() {
    auto& m = *manager;
    const int kind = Kind();
    removers.push_back(
        m.RegisterGetFoldersCallback(kind, [this](const CoursewareGetFoldersCbInfo& i) {
          std::vector<int64_t> ids;
          for (const DirInfo& folder : i.folders) {
            ids.push_back(folder.id);
          }
          heard.folder_pages.push_back(ids);
        }));
    removers.push_back(m.RegisterGetPPTsCallback([this](const auto& i) { KeepFiles(i); }));
    removers.push_back(m.RegisterGetErrorBooksCallback([this](const auto& i) { KeepFiles(i); }));
    removers.push_back(m.RegisterGetVideosCallback([this](const auto& i) { KeepFiles(i); }));
    removers.push_back(m.RegisterNewFolderCallback(
        kind, [this](const NewFolderCbInfo& i) { heard.created.push_back(i.folder.id); }));
    removers.push_back(m.RegisterRenameFolderCallback(
        kind, [this](int id, const std::u16string&) { heard.folders_renamed.push_back(id); }));
    removers.push_back(
        m.RegisterRenameFileCallback(kind, [this](int id, const std::u16string& name) {
          heard.files_renamed.push_back(id);
          heard.file_names.push_back(name);
        }));
    removers.push_back(m.RegisterMoveFilesCallback(
        kind, [this](int64_t, int64_t target, const std::vector<int64_t>&) {
          heard.moved.push_back(target);
        }));
    // Despite its general name, RegisterCallback reports the ids of deleted files.
    removers.push_back(
        m.RegisterCallback(kind, [this](int64_t id) { heard.files_deleted.push_back(id); }));
    removers.push_back(m.RegisterDeleteFolderCallback(
        kind, [this](int id) { heard.folders_deleted.push_back(id); }));
  }

  // Asks the service directly, so a check on it cannot be satisfied by the manager's cache.
  static Json::Value State() { return Control().GetJson("/_control/courseware/state"); }
  // The names are the keys of the service's state, where kind 3 is stored as decks.
  static const char* ItemsOf(int kind) {
    return kind == 1 ? "error_books" : kind == 2 ? "videos" : "decks";
  }

  Heard heard;
  std::unique_ptr<CourseWareInfoManager> manager;
  std::vector<ObserverRemover> removers;

private:
  CoursewareNotices saved_;
};

TEST_P(CoursewareE2eTest, ListCreateRenameMoveAndDeleteThroughTheManager) {
  auto& m = *manager;
  m.GetFolders(Kind(), kFormType, 0, 1, -1, 14);
  ASSERT_TRUE(WaitUntil([&] { return heard.folder_pages.size() == 1; }));
  // The baseline for the end of the test. It is compared with the service's full folder count, so
  // the demo folders must all fit into this first load.
  const size_t demo_folders = heard.folder_pages[0].size();
  EXPECT_GE(demo_folders, 1u);

  // The blank, the Chinese characters and the & in the later rename have to be escaped on the way
  // out; a raw & would split a parameter in two.
  m.NewFolder(Kind(), u"新建 文件夹");
  ASSERT_TRUE(WaitUntil([&] { return heard.created.size() == 1; }));
  const int64_t folder = heard.created[0];
  EXPECT_EQ(m.ModelOf(Kind())->Folders().front().id, folder);
  m.RenameFolder(Kind(), folder, u"改名 &a");
  ASSERT_TRUE(WaitUntil([&] { return heard.folders_renamed.size() == 1; }));
  EXPECT_EQ(m.ModelOf(Kind())->Folders().front().folder_name, u"改名 &a");

  // The root must hold at least one file, since the steps below move, rename and delete the first
  // one.
  m.GetFiles(Kind(), kFormType, 0, 1, -1, 24);
  ASSERT_TRUE(WaitUntil([&] { return heard.file_pages.size() == 1; }));
  ASSERT_FALSE(heard.file_pages[0].empty());
  const int64_t file = heard.file_pages[0][0];

  m.MoveFilesToFolder(Kind(), 0, folder, {file});
  ASSERT_TRUE(WaitUntil([&] { return heard.moved.size() == 1; }));
  // The new folder had no files, so its list has to be exactly the moved one.
  m.GetFiles(Kind(), kFormType, static_cast<int>(folder), 0, -1, 24);
  ASSERT_TRUE(WaitUntil([&] { return heard.file_pages.size() == 2; }));
  EXPECT_EQ(heard.file_pages[1], (std::vector<int64_t>{file}));

  m.RenameFile(Kind(), folder, file, u"新 名字");
  ASSERT_TRUE(WaitUntil([&] { return heard.files_renamed.size() == 1; }));
  // The folder still holds the file, so the service refuses. That is heard as the not-empty notice
  // and not as a message, which is why messages can be empty at the end. Once the file is deleted
  // the same call succeeds.
  m.DeleteFolder(Kind(), folder);
  ASSERT_TRUE(WaitUntil([&] { return heard.not_empty == 1; }));
  m.DeleteFile(Kind(), folder, file);
  ASSERT_TRUE(WaitUntil([&] { return heard.files_deleted.size() == 1; }));
  m.DeleteFolder(Kind(), folder);
  ASSERT_TRUE(WaitUntil([&] { return heard.folders_deleted.size() == 1; }));

  EXPECT_EQ(heard.file_names, (std::vector<std::u16string>{u"新 名字"}));
  EXPECT_TRUE(heard.messages.empty());
  EXPECT_EQ(m.ModelOf(Kind())->FolderCount(), static_cast<int>(demo_folders));
  const Json::Value state = State();
  EXPECT_EQ(state["folders"][std::to_string(Kind())].size(), demo_folders);
  // The file must be gone at the service as well, not just from the manager's lists.
  for (const Json::Value& item : state[ItemsOf(Kind())]) {
    EXPECT_NE(item["id"].asInt64(), file);
  }
}

TEST_P(CoursewareE2eTest, AFailedPageShowsTheServicesMessageAndTheNextOneWorks) {
  const char* path = Kind() == 1   ? "/api/error_books"
                     : Kind() == 2 ? "/api/edu_videos"
                                   : "/api/ppt_coursewares";
  // The HTTP status is 200 and the failure sits in the body's code, so it takes the path of a
  // refusing service and not of a broken connection.
  Control().PostJson("/_control/misbehave",
                     std::string("{\"path\":\"") + path +
                         "\",\"mode\":\"status\",\"status\":200,"
                         "\"body\":{\"code\":500,\"msg\":\"忙\",\"data\":null}}");
  manager->GetFiles(Kind(), kFormType, 0, 1, -1, 24);
  ASSERT_TRUE(WaitUntil([&] { return heard.file_pages.size() == 1; }));
  // A failed load still delivers a page, an empty one, beside the message, so a waiting view gets
  // its answer.
  EXPECT_TRUE(heard.file_pages[0].empty());
  EXPECT_EQ(heard.messages, (std::vector<std::u16string>{u"忙"}));
  // The same call again shows that the failure did not leave the model marked as loading.
  manager->GetFiles(Kind(), kFormType, 0, 1, -1, 24);
  ASSERT_TRUE(WaitUntil([&] { return heard.file_pages.size() == 2; }));
  EXPECT_FALSE(heard.file_pages[1].empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CoursewareE2eTest, ::testing::Values(1, 2, 3));

}  // namespace
