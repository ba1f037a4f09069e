/*
 * Runs the lesson services against a live test service, with real requests and uploads in place of
 * a recorder. Each test starts an action in the client and then reads the outcome back from the
 * service's state through the control interface. Replies and uploads end at their own time, so the
 * tests poll with WaitUntil or block on an Awaited value. The last test goes the whole way from
 * sign-in through the main window to an open evaluation dialog.
 */
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <json/value.h>

#include <memory>
#include <mutex>

#include "demo_teacher_uploads.h"
#include "e2e_environment.h"
#include "foundation/json_parse.h"
#include "foundation/string_util.h"
#include "lesson/core/class_image_manager.h"
#include "lesson/core/lesson_core_start_up.h"
#include "lesson/core/lesson_window_functions.h"
#include "lesson/core/ui/evaluate_dialog.h"
#include "lesson/core/upload_note_manager.h"
#include "service/api_request.h"
#include "service/api_settings.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_services.h"
#include "shell/startup/meta_type_list.h"

namespace {

// The phone picture test writes the same number literally in its JSON and in its state key, so a
// change here has to be made there too.
constexpr int64_t kImId = 7001;

class LessonServicesE2eTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(UseDemoTeacherWithCloudStore());
  }

  // Writes a small file and returns its path. The file is closed when this function returns, so
  // its content is on disk before an upload reads it, and it lasts as long as folder_.
  std::u16string Picture(const char* name) {
    const QString path = folder_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("picture of ") + name);
    return path.toStdU16String();
  }

  // Asks the service afresh on each call, which makes it fit for polling. Indexing a null
  // Json::Value gives null again, so an entry that does not exist yet reads as size 0 or number 0.
  static Json::Value State() {
    Json::Value state;
    ParseJson(Control().Get("/_control/lesson_services/state"), &state);
    return state;
  }

  // Signs the demo teacher in at the service, as the login API does.
  static bool SignIn() {
    ApiRequest request;
    request.method = ApiRequest::Method::kPost;
    request.path = "/member/external/teacher/signin";
    request.params = {{"mobile", "13800138000"},
                      {"password", "vexa-demo-1"},
                      {"source", "1"},
                      {"countryId", "1"}};
    Awaited<ApiResult> reply;
    // The callback holds its own copy of reply, so an answer that comes after Wait gave up touches
    // no local of this function.
    SendApiRequest(request, [reply](const ApiResult& result) { reply.Set(result); });
    const auto result = reply.Wait();
    if (!result || !result->IsSuccess()) {
      return false;
    }
    // Reached only after a successful reply; a failed sign-in leaves the stored settings as they
    // were.
    ApiSettings::SetToken(result->GetDataString("token"));
    ApiSettings::SetAuth(result->GetDataString("auth"));
    return true;
  }

  QTemporaryDir folder_;
};

TEST_F(LessonServicesE2eTest, BoardPicturesUploadAreAnnouncedAndTheirPageCountPosted) {
  // A local manager keeps this test's paths, id and callbacks out of the process-wide one.
  ClassImageManager manager(ClassImageManager::DefaultPorts());
  manager.SetApiPaths({{"api_get_pic_page", "/weixin/getNextPageNum/"},
                       {"api_notify_local_page", "/weixin/check-num/"},
                       {"api_post_url", "/weixin/push-pic-url/"},
                       {"api_fetch_upload", "/weixin/fetch-upload/"},
                       {"api_upload_success", "/weixin/sync-success/"},
                       {"api_get_token", "/file-upload/token"}});
  manager.SetImId(kImId);
  Awaited<std::vector<UploadImage>> finished;
  manager.SetFinishCallback(
      [finished](const std::vector<UploadImage>& results) { finished.Set(results); });
  // The 1 is the number of pages already there. Pages count from 0, so the three pictures become
  // pages 1, 2 and 3, and the total is 1 + 3 = 4.
  manager.AddTeachPictureTasks({Picture("a.png"), Picture("b.png"), Picture("c.png")}, 1);
  // Each upload's end is handled on the GUI thread.
  ASSERT_TRUE(WaitUntil([&] { return !finished.Values().empty(); }));
  const std::vector<UploadImage> results = finished.Values().front();
  ASSERT_EQ(results.size(), 3u);
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_TRUE(results[i].success) << results[i].url;
    // One page before them: the pictures follow it without a gap.
    EXPECT_EQ(results[i].page, static_cast<int>(i) + 1);
    EXPECT_EQ(ClassImageManager::ParsePictureIndex(results[i].url), static_cast<int>(i) + 1);
  }
  EXPECT_EQ(manager.TotalPageCount(), 4);
  const std::string im = std::to_string(kImId);
  // The finish callback does not mean that the service has handled the announcements, so its state
  // is polled until all three are there.
  ASSERT_TRUE(WaitUntil([&] { return State()["announced"][im].size() == 3; }))
      << ToCompactJson(State());
  const Json::Value state = State();
  EXPECT_EQ(state["announced"][im][0].asString(), results[0].url);
  EXPECT_EQ(state["local_pages"][im].asInt(), 4);
  EXPECT_EQ(state["pages"][im].asInt(), 3);
}

// The pictures are planted at the service through the control interface. HeartCheck then fetches
// them, the list callback receives their addresses, and the service counts one acknowledgement.
TEST_F(LessonServicesE2eTest, PhonePicturesAreFetchedAndAcknowledged) {
  ClassImageManager manager(ClassImageManager::DefaultPorts());
  manager.SetApiPaths({{"api_fetch_upload", "/weixin/fetch-upload/"},
                       {"api_upload_success", "/weixin/sync-success/"}});
  manager.SetImId(kImId);
  Awaited<std::vector<std::string>> lists;
  manager.SetPictureListCallback([lists](std::vector<std::string> list) { lists.Set(list); });
  long status = 0;
  Control().Post("/_control/lesson_services/phone_pictures",
                 R"({"im_id": 7001, "urls": ["https://cdn.test/PC_rtsp_pic_page1_leaf1_s_1"]})",
                 &status);
  ASSERT_EQ(status, 200);
  manager.HeartCheck();
  const auto list = lists.Wait();
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(*list, std::vector<std::string>{"https://cdn.test/PC_rtsp_pic_page1_leaf1_s_1"});
  ASSERT_TRUE(WaitUntil([] { return State()["synced"]["7001"].asInt() == 1; }));
}

// The object is stored under file_name, not under the local name note.png, and the registered
// content is its full address. Page 3 is registered as the text "3".
TEST_F(LessonServicesE2eTest, ANoteUploadsAndRegistersWithItsCourse) {
  UploadCourseware note;
  note.course_id = 9001;
  note.file_path = Picture("note.png");
  note.type = "course-note";
  note.page = 3;
  note.file_name = "note_9001_3.png";
  UploadNoteManager::GetInstance()->UploadNotes({note});
  ASSERT_TRUE(WaitUntil([] { return State()["notes"].size() == 1; })) << ToCompactJson(State());
  const Json::Value registered = State()["notes"][0];
  EXPECT_EQ(registered["courseId"].asInt64(), 9001);
  EXPECT_EQ(registered["type"].asString(), "course-note");
  EXPECT_EQ(registered["key"].asString(), "3");
  EXPECT_EQ(registered["content"].asString(),
            Service().origin() + "/qiniu-objects/note_9001_3.png");
}

TEST_F(LessonServicesE2eTest, UnratedLessonsOpenTheEvaluationDialogOnTheMainWindow) {
  // Qt has to know a custom type before it can carry it in a queued call between threads, so the
  // types are registered before any window exists.
  RegisterMetaTypes();
  ASSERT_TRUE(SignIn());
  std::vector<int64_t> shown;
  // Set before the window exists, so that the dialog finds a form as soon as the unrated lessons
  // arrive. The one record expected from the service is 8801.
  GetLessonWindowFunctions().makeEvaluateForm = [&](const BillInfo& record, QWidget* parent,
                                                    std::function<void()>) {
    shown.push_back(record.courseId);
    return EvaluateFormHandle{new QWidget(parent), [](const BillInfo&) {}};
  };
  StartLessonCore();
  QPointer<MainWindow> window(new MainWindow(nullptr));
  window->Create();
  window->show();
  // The dialog depends on a reply from the service, so it appears some time after show() has
  // returned.
  ASSERT_TRUE(WaitUntil([&] { return window->findChild<EvaluateDialog*>() != nullptr; }));
  EvaluateDialog* dialog = window->findChild<EvaluateDialog*>();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(shown, std::vector<int64_t>{8801});
  // The dialog is centred: half of the width and height left over lies before it.
  EXPECT_EQ(dialog->pos(), QPoint((window->width() - EvaluateDialog::kWidth) / 2,
                                  (window->height() - EvaluateDialog::kHeight) / 2));
  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // If closing has already deleted the window, the QPointer is null and this does nothing;
  // otherwise the window is deleted here. Neither way deletes it twice.
  delete window.data();
  // The hook refers to the local vector shown, so it must be gone before the test returns. The
  // next line drops the hooks from StartLessonCore in the same way.
  GetLessonWindowFunctions().makeEvaluateForm = nullptr;
  GetMainWindowServices() = MainWindowServices();
}

}  // namespace
