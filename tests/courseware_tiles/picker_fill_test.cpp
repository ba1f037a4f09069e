// The picker port the library fills: the real manager behind it and the real
// tiles in the in-lesson picker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <json/value.h>

#include "courseware/courseware_info_manager.h"
#include "courseware/courseware_picker_fill.h"
#include "courseware/courseware_start_up.h"
#include "courseware/ui/folder_item.h"
#include "courseware/ui/ppt_file_item.h"
#include "foundation/app_config.h"
#include "lesson/board/ui/in_class_courseware_content_widget.h"
#include "lesson/board/ui/in_class_courseware_form.h"
#include "shell/startup/start_up_plan.h"
#include "tests/support/request_recorder.h"
#include "tile_ports_fixture.h"

namespace {

// Puts a manager of its own behind the picker port and answers its web requests by hand through
// the recorder. Answers to the folder and deck requests travel through the manager and the port
// into the lesson's picker, where the tiles are checked for the library's own types. A deletion
// then goes the same way. The port is shared by the whole program, so it is saved before each test
// and put back after it.
class PickerFillTest : public TilePortsTest {
protected:
  void SetUp() override {
    TilePortsTest::SetUp();
    AppConfig::SetHost("API_PPT_HOST", "https://ppt.test");
    saved_ = GetCoursewarePickerPort();
    manager = std::make_unique<CourseWareInfoManager>();
  }
  void TearDown() override {
    // The form goes first, while the port and the manager behind it still exist. The port comes
    // next, because its function holds a bare pointer to the manager. Deleting is harmless when no
    // form was opened.
    delete GetInClassCoursewareForm();
    SetCoursewarePickerPort(saved_);
    manager.reset();
    TilePortsTest::TearDown();
  }

  // The last request to a path holding part.
  int LastTo(const std::string& part) const {
    // Searched from the end because a path may be asked for more than once and the newest request
    // is the one to answer. -1 means none, so callers check before using the index.
    for (int i = static_cast<int>(recorder.Count()) - 1; i >= 0; --i) {
      if (recorder.At(i).request.path.find(part) != std::string::npos) {
        return i;
      }
    }
    return -1;
  }
  static ApiResult Rows(const std::vector<Json::Value>& rows) {
    Json::Value data(Json::objectValue);
    // Set to an array first, so that no rows gives an empty list and not null.
    data["rows"] = Json::Value(Json::arrayValue);
    for (const Json::Value& row : rows) {
      data["rows"].append(row);
    }
    return RequestRecorder::Success(data);
  }

  RequestRecorder recorder;
  std::unique_ptr<CourseWareInfoManager> manager;

private:
  CoursewarePickerPort saved_;
};

TEST_F(PickerFillTest, StartUpFillsThePort) {
  // Emptied first, so that a port filled earlier cannot make the test pass.
  SetCoursewarePickerPort(CoursewarePickerPort());
  StartUpPlan plan;
  StartCourseware(plan);
  EXPECT_TRUE(GetCoursewarePickerPort().IsFilled());
}

TEST_F(PickerFillTest, PickerShowsTheLibrarysTilesAndHearsItsModel) {
  CourseWareInfoManager* test_manager = manager.get();
  SetCoursewarePickerPort(MakeCoursewarePickerPort(
      [test_manager]() -> CourseWareInfoManager& { return *test_manager; }));
  auto* form = static_cast<InClassCoursewareForm*>(ShowInClassCoursewareForm());
  ASSERT_NE(form, nullptr);
  form->SelectKind(kTabPPT);
  Deliver();

  const int folders = LastTo("/folders");
  ASSERT_GE(folders, 0);
  Json::Value folder;
  folder["id"] = 5;
  folder["folder_name"] = "期中复习";
  recorder.Answer(folders, Rows({folder}));
  // Looked up after the folders are answered, so that a request sent because of that answer is
  // found as well.
  const int decks = LastTo("/ppt_coursewares");
  ASSERT_GE(decks, 0);
  Json::Value deck;
  deck["id"] = 61;
  deck["file_name"] = "分数.pdf";
  // State 2 is a converted deck.
  deck["state"] = 2;
  recorder.Answer(decks, Rows({deck}));
  Deliver();

  InClassCoursewareContentWidget* list = form->List(kTabPPT);
  ASSERT_EQ(list->FolderTiles().size(), 1u);
  auto* folder_tile = dynamic_cast<FolderItem*>(list->FolderTiles()[0].second);
  ASSERT_NE(folder_tile, nullptr);
  EXPECT_EQ(folder_tile->GetFolderId(), 5);
  ASSERT_EQ(list->FileTiles().size(), 1u);
  auto* deck_tile = dynamic_cast<PPTFileItem*>(list->FileTiles()[0].second);
  ASSERT_NE(deck_tile, nullptr);
  EXPECT_EQ(deck_tile->GetItemId(), 61);
  EXPECT_EQ(deck_tile->GetPPTInfo().file_name, u"分数.pdf");
  EXPECT_EQ(deck_tile->PictureLabel()->width(), 42) << "the picker's thumbnail size";

  manager->DeleteFile(3, 0, 61);
  // The deletion's request is the newest one. The tile is looked for only after the service's
  // success is delivered.
  const int removal = static_cast<int>(recorder.Count()) - 1;
  recorder.Answer(removal, RequestRecorder::Success(Json::Value()));
  Deliver();
  EXPECT_TRUE(list->FileTiles().empty()) << "the picker hears the model's deletions";
}

}  // namespace
