#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

#include "courseware/ui/base_file_item.h"
#include "courseware/ui/courseware_main_form_ex.h"
#include "courseware/ui/folder_item.h"
#include "courseware/ui/my_courseware_content_widget.h"
#include "e2e_environment.h"
#include "platform/nim/nim_http.h"
#include "service/api_settings.h"
#include "shell/startup/meta_type_list.h"
#include "tests/courseware_files/test_pdf.h"

namespace {

// The library page as the teacher opens it, with a folder made and a PDF
// uploaded, polled until the service reports it converted.
TEST(CoursewarePageE2eTest, ListCreateUploadAndSeeItConverted) {
  RegisterMetaTypes();
  // The multipart upload goes through the IM SDK's HTTP tools.
  nim_http_init();
  nim_http_set_ca_file(Service().caFile().c_str());
  const Json::Value settings = DevServiceProcess::Settings();
  ApiSettings::SetToken(settings["demo_token"].asString());
  ApiSettings::SetAuth(settings["demo_auth"].asString());
  long status = 0;
  Control().Post("/_control/reset", "{}", &status);
  ASSERT_EQ(status, 200);

  CoursewareMainFormEx form;
  form.ShowPPTTab();
  MyCoursewareContentWidget* page = form.PPTPage();
  ASSERT_TRUE(WaitUntil([&] { return !page->FolderTiles().empty() && !page->FileTiles().empty(); }));
  const size_t folders = page->FolderTiles().size();

  page->NewFolder(u"单元复习");
  ASSERT_TRUE(WaitUntil([&] { return page->FolderTiles().size() == folders + 1; }));
  EXPECT_EQ(page->FolderTiles().front().second->GetDirInfo().folder_name, u"单元复习");

  const QString pdf = WriteTestPdf(
      QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath("讲义.pdf"), 2);
  const size_t decks = page->FileTiles().size();
  page->UploadFile(pdf.toStdU16String());
  ASSERT_TRUE(WaitUntil([&] {
    // The refresh after the upload shows the service's record.
    return page->FileTiles().size() == decks + 1 && page->FileTiles().front().first > 0 &&
           page->FileTiles().front().second->GetPPTInfo().file_name == u"讲义.pdf";
  }));
  BaseFileItem* uploaded = page->FileTiles().front().second;
  EXPECT_LT(uploaded->GetPPTInfo().state, 2);
  const int64_t id = page->FileTiles().front().first;
  std::vector<int> states;
  QElapsedTimer since_poll;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // The page's own poll runs every 10 s; the test asks more often.
        if (!since_poll.isValid() || since_poll.elapsed() > 300) {
          page->PollPPTStates();
          since_poll.restart();
        }
        const int state = page->FileTiles().front().second->GetPPTInfo().state;
        if (states.empty() || states.back() != state) {
          states.push_back(state);
        }
        return state == 2 || state == 3;
      },
      std::chrono::seconds(40)));
  EXPECT_EQ(page->FileTiles().front().first, id);
  EXPECT_EQ(states.back(), 2);
  EXPECT_EQ(page->FileTiles().front().second->GetPPTInfo().page_num, 2);
}

}  // namespace

// A deck renamed, moved into a new folder and deleted there, each step seen on
// the page after the service's answer.
TEST(CoursewarePageE2eTest, RenameMoveAndDeleteADeck) {
  RegisterMetaTypes();
  ASSERT_TRUE(UseDemoSessionOnResetData());

  CoursewareMainFormEx form;
  form.resize(1000, 700);
  form.show();
  form.ShowPPTTab();
  MyCoursewareContentWidget* page = form.PPTPage();
  ASSERT_TRUE(WaitUntil([&] { return !page->FolderTiles().empty() && !page->FileTiles().empty(); }));
  const auto deck = std::find_if(page->FileTiles().begin(), page->FileTiles().end(),
                                 [](const auto& tile) { return tile.second->CanDownload(); });
  ASSERT_NE(deck, page->FileTiles().end());
  const int64_t id = deck->first;
  const int root = page->GetCurrentFolderId();
  auto tile_of = [page](int64_t wanted) -> BaseFileItem* {
    for (const auto& tile : page->FileTiles()) {
      if (tile.first == wanted) {
        return tile.second;
      }
    }
    return nullptr;
  };

  page->RenameFile(root, id, u"期中复习.pdf");
  ASSERT_TRUE(WaitUntil([&] {
    return tile_of(id) != nullptr && tile_of(id)->GetPPTInfo().file_name == u"期中复习.pdf";
  }));

  const size_t folders = page->FolderTiles().size();
  page->NewFolder(u"期中");
  ASSERT_TRUE(WaitUntil([&] { return page->FolderTiles().size() == folders + 1; }));
  const int64_t folder = page->FolderTiles().front().second->GetDirInfo().id;
  page->MoveFilesToFolder(root, folder, {id});
  ASSERT_TRUE(WaitUntil([&] { return tile_of(id) == nullptr; }));

  page->OpenFolder(static_cast<int>(folder));
  ASSERT_TRUE(WaitUntil([&] { return tile_of(id) != nullptr; }));
  EXPECT_EQ(page->FileTiles().size(), 1u);
  // The page selects the tile the pointer is over when the page is pressed.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(tile_of(id), &enter);
  QTest::mousePress(page, Qt::LeftButton);
  ASSERT_EQ(page->SelectedFiles().size(), 1u);
  page->DeleteSelectedFiles();
  ASSERT_TRUE(WaitUntil([&] { return page->FileTiles().empty(); }));
}
