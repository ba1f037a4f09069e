#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "courseware/courseware_error_book_content_info.h"
#include "courseware/courseware_info_manager.h"
#include "courseware/courseware_ppt_content_info.h"
#include "courseware/courseware_video_content_info.h"
#include "courseware/doc_db_record.h"
#include "courseware/ui/base_file_item.h"
#include "courseware/ui/courseware_main_form_ex.h"
#include "courseware/ui/error_book_preview_form_ex.h"
#include "courseware/ui/file_item_ports.h"
#include "courseware/ui/folder_item.h"
#include "courseware/ui/my_courseware_content_widget.h"
#include "foundation/literal_text.h"
#include "demo_teacher_uploads.h"
#include "e2e_environment.h"
#include "platform/nim/nim_http.h"
#include "service/current_user_info.h"
#include "shell/startup/meta_type_list.h"
#include "tests/courseware_files/test_pdf.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/scratch_folder.h"
#include "ui_kit/s_toast.h"

namespace {

// Downloads go into a scratch folder, remembered in a scratch store.
class ScratchDownloads {
public:
  ScratchDownloads() {
    store_ = std::make_unique<DocDbRecord>(QString(dir_.path() + "/_db_doc_.dat").toStdU16String());
    FileItemPorts ports = FileItemPorts::Real();
    ports.chooseFolder = [this](const std::u16string&, const std::u16string&) {
      return dir_.path().toStdU16String();
    };
    ports.store = [this] { return store_.get(); };
    SetFileItemPorts(ports);
  }
  ~ScratchDownloads() { SetFileItemPorts(FileItemPorts::Real()); }

private:
  QTemporaryDir dir_;
  std::unique_ptr<DocDbRecord> store_;
};

// The page selects the tile the pointer is over when the page is pressed.
void PressOnTile(MyCoursewareContentWidget* page, BaseFileItem* tile) {
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(tile, &enter);
  QTest::mousePress(page, Qt::LeftButton);
}

BaseFileItem* FirstDownloadable(MyCoursewareContentWidget* page) {
  for (const auto& tile : page->FileTiles()) {
    if (tile.second->CanDownload()) {
      return tile.second;
    }
  }
  return nullptr;
}

// No kind's model has a list request under way. The models outlive the pages: a
// reply still on its way when a case ends would answer the next case's first
// list with the data of before its reset, and the request that list makes
// meanwhile would be ignored.
template <typename Model>
bool KindSettled(int kind) {
  const auto* model = static_cast<const Model*>(CourseWareInfoManager::GetInstance().ModelOf(kind));
  return !model->LoadingFolders() && !model->LoadingFiles();
}

bool ListRequestsSettled() {
  return KindSettled<CoursewareErrorBookContentInfo>(1) &&
         KindSettled<CoursewareVideoContentInfo>(2) && KindSettled<CoursewarePPTContentInfo>(3);
}

class CoursewarePageE2eTest : public ::testing::Test {
protected:
  void TearDown() override { EXPECT_TRUE(WaitUntil(&ListRequestsSettled)); }
};

BaseFileItem* VideoTileNamed(MyCoursewareContentWidget* page, const std::u16string& name) {
  for (const auto& tile : page->FileTiles()) {
    if (tile.second->GetVideoInfo().video_name == name) {
      return tile.second;
    }
  }
  return nullptr;
}

std::vector<ErrorBookPreviewFormEx*> PreviewWindows() {
  std::vector<ErrorBookPreviewFormEx*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<ErrorBookPreviewFormEx*>(widget)) {
      windows.push_back(window);
    }
  }
  return windows;
}

// The library page as the teacher opens it, with a folder made and a PDF
// uploaded, polled until the service reports it converted.
TEST_F(CoursewarePageE2eTest, ListCreateUploadAndSeeItConverted) {
  RegisterMetaTypes();
  // The multipart upload goes through the IM SDK's HTTP tools.
  nim_http_init();
  nim_http_set_ca_file(Service().caFile().c_str());
  ASSERT_TRUE(UseDemoSessionOnResetData());

  CoursewareMainFormEx form;
  form.ShowPPTTab();
  MyCoursewareContentWidget* page = form.PPTPage();
  ASSERT_TRUE(
      WaitUntil([&] { return !page->FolderTiles().empty() && !page->FileTiles().empty(); }));
  const size_t folders = page->FolderTiles().size();

  page->NewFolder(u"单元复习");
  ASSERT_TRUE(WaitUntil([&] { return page->FolderTiles().size() == folders + 1; }));
  EXPECT_EQ(page->FolderTiles().front().second->GetDirInfo().folder_name, u"单元复习");

  const QString pdf = WriteTestPdf(ScratchPath("讲义.pdf"), 2);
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

// Shows the PPT tab and downloads its first deck that can be downloaded.
void DownloadFirstDeck(CoursewareMainFormEx* form, MyCoursewareContentWidget** page,
                       BaseFileItem** deck) {
  form->resize(1000, 700);
  form->show();
  form->ShowPPTTab();
  *page = form->PPTPage();
  ASSERT_TRUE(WaitUntil([&] { return FirstDownloadable(*page) != nullptr; }));
  *deck = FirstDownloadable(*page);
  PressOnTile(*page, *deck);
  (*page)->DownloadAnchorFile();
  ASSERT_TRUE(WaitUntil([&] { return (*deck)->IsDownloaded(); }));
}

// A deck downloaded from its tile and handed to the desktop: the file there
// holds the service's bytes.
TEST_F(CoursewarePageE2eTest, DownloadADeckAndOpenIt) {
  RegisterMetaTypes();
  nim_http_init();
  nim_http_set_ca_file(Service().caFile().c_str());
  ASSERT_TRUE(UseDemoSessionOnResetData());
  ScratchDownloads downloads;
  auto opened = std::make_shared<std::vector<std::u16string>>();
  MyCoursewareContentWidget::SetDesktopOpener(
      [opened](const std::u16string& path) {
        opened->push_back(path);
        return true;
      });

  CoursewareMainFormEx form;
  MyCoursewareContentWidget* page = nullptr;
  BaseFileItem* deck = nullptr;
  ASSERT_NO_FATAL_FAILURE(DownloadFirstDeck(&form, &page, &deck));
  page->OpenAnchorFile();
  const bool opened_once = WaitUntil([&] { return opened->size() == 1u; });
  MyCoursewareContentWidget::SetDesktopOpener([](const std::u16string&) { return true; });

  ASSERT_TRUE(opened_once) << "the checked copy is handed to the desktop";
  ASSERT_EQ(opened->size(), 1u);
  EXPECT_EQ(opened->front(), deck->GetPPTInfo().local_path);
  QFile saved(QString::fromStdU16String(opened->front()));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const std::string address = deck->GetPPTInfo().file_path;
  ASSERT_EQ(address.rfind(Service().origin(), 0), 0u) << address;
  long status = 0;
  const std::string served = Control().Get(address.substr(Service().origin().size()), &status);
  ASSERT_EQ(status, 200);
  EXPECT_EQ(saved.readAll().toStdString(), served);
}

// A downloaded deck that no program on the computer opens: the teacher is told,
// instead of the menu item doing nothing.
TEST_F(CoursewarePageE2eTest, ADeckNoProgramOpensIsSaidSo) {
  RegisterMetaTypes();
  nim_http_init();
  nim_http_set_ca_file(Service().caFile().c_str());
  ASSERT_TRUE(UseDemoSessionOnResetData());
  ScratchDownloads downloads;
  auto tried = std::make_shared<int>(0);
  MyCoursewareContentWidget::SetDesktopOpener([tried](const std::u16string&) {
    ++*tried;
    return false;
  });
  SToast* toast = SToast::GetInstance();
  toast->hide();

  CoursewareMainFormEx form;
  MyCoursewareContentWidget* page = nullptr;
  BaseFileItem* deck = nullptr;
  ASSERT_NO_FATAL_FAILURE(DownloadFirstDeck(&form, &page, &deck));
  page->OpenAnchorFile();
  const bool tried_once = WaitUntil([&] { return *tried == 1; });
  MyCoursewareContentWidget::SetDesktopOpener([](const std::u16string&) { return true; });

  ASSERT_TRUE(tried_once);
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(toast->MessageLabel()->text(), GetLiteralText("courseware_no_program_opens"));
  toast->DisplayTimer().stop();
  toast->OpacityAnimation().stop();
  toast->hide();
}

// A video sent block by block to the cloud store, registered with the service
// and shown as its tile.
TEST_F(CoursewarePageE2eTest, UploadAVideoThroughTheCloudStore) {
  RegisterMetaTypes();
  ASSERT_TRUE(UseDemoTeacherWithCloudStore());
  // The upload key starts with the teacher's id.
  CurrentUserInfo::GetInstance().SetUserId("501");
  const QString video = WriteTestFile("课堂片段.mp4", QByteArray(5 * 1024 * 1024 + 17, '\x5a'));
  const std::u16string name = MyCoursewareContentWidget::VideoUploadName(video.toStdU16String());

  CoursewareMainFormEx form;
  form.VideoButton()->click();
  MyCoursewareContentWidget* page = form.VideoPage();
  ASSERT_TRUE(WaitUntil([&] { return !page->FileTiles().empty() && ListRequestsSettled(); }));
  const size_t videos = page->FileTiles().size();
  page->UploadFile(video.toStdU16String());
  ASSERT_TRUE(WaitUntil(
      [&] {
        // The page puts the new tile first, then its refresh shows the service's
        // list, which holds the newest video last: only the refreshed page counts.
        BaseFileItem* tile = VideoTileNamed(page, name);
        return ListRequestsSettled() && page->FileTiles().size() == videos + 1 && tile != nullptr &&
               tile->GetItemId() > 0;
      },
      std::chrono::seconds(30)));
  const int64_t id = VideoTileNamed(page, name)->GetItemId();
  const Json::Value state = Control().GetJson("/_control/courseware/state");
  bool registered = false;
  for (const Json::Value& row : state["videos"]) {
    registered = registered || row["id"].asInt64() == id;
  }
  EXPECT_TRUE(registered);
}

// An error book's pages downloaded from its tile and previewed; opening it
// again brings back the same window.
TEST_F(CoursewarePageE2eTest, DownloadAnErrorBookAndPreviewIt) {
  RegisterMetaTypes();
  nim_http_init();
  nim_http_set_ca_file(Service().caFile().c_str());
  ASSERT_TRUE(UseDemoSessionOnResetData());
  ScratchDownloads downloads;

  CoursewareMainFormEx form;
  form.resize(1000, 700);
  form.show();
  form.ErrorBookButton()->click();
  MyCoursewareContentWidget* page = form.ErrorBookPage();
  ASSERT_TRUE(WaitUntil([&] { return !page->FileTiles().empty(); }));
  BaseFileItem* book = page->FileTiles().front().second;
  PressOnTile(page, book);
  page->DownloadAnchorFile();
  ASSERT_TRUE(WaitUntil([&] { return book->IsDownloaded(); }));
  // The menu's check, as before a preview, finds the pages on disk.
  bool found = false;
  book->CheckDownloaded([&found](bool downloaded) { found = downloaded; });
  ASSERT_TRUE(WaitUntil([&] { return found; }));
  const std::vector<std::string> pages = book->GetErrorBookInfo().pages;
  ASSERT_FALSE(pages.empty());
  for (const std::string& path : pages) {
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << path;
  }

  page->OpenAnchorFile();
  page->OpenAnchorFile();
  const std::vector<ErrorBookPreviewFormEx*> windows = PreviewWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows.front()->PageList()->count(), static_cast<int>(pages.size()));
  EXPECT_EQ(windows.front()->CurrentPage(), QString::fromStdString(pages.front()).toStdU16String());
  for (ErrorBookPreviewFormEx* window : windows) {
    delete window;
  }
}

}  // namespace

// A deck renamed, moved into a new folder and deleted there, each step seen on
// the page after the service's answer.
TEST_F(CoursewarePageE2eTest, RenameMoveAndDeleteADeck) {
  RegisterMetaTypes();
  ASSERT_TRUE(UseDemoSessionOnResetData());

  CoursewareMainFormEx form;
  form.resize(1000, 700);
  form.show();
  form.ShowPPTTab();
  MyCoursewareContentWidget* page = form.PPTPage();
  ASSERT_TRUE(
      WaitUntil([&] { return !page->FolderTiles().empty() && !page->FileTiles().empty(); }));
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
