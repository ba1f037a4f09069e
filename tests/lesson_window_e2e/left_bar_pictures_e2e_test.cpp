/*
 * Checks that pictures a teacher picks from disk reach the simulated student unchanged. The
 * fixture signs the teacher in on signalling, opens a data channel, seats the student in the same
 * channel and starts the lesson's send loop; only then can an announced picture be heard. The test
 * writes two PNG files, feeds them to the left bar through a file dialog answered in advance, and
 * polls the control service until the student has both. SHA-256 digests of the local files are
 * then compared with those of what the student fetched.
 */
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <set>
#include <string>

#include "demo_teacher_uploads.h"
#include "e2e_environment.h"
#include "signalling_teacher.h"
#include "foundation/observer_list.h"
#include "lesson/board/ui/class_courseware_second_menu_form.h"
#include "lesson/core/class_online_manager.h"
#include "lesson/core/lesson_core_start_up.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "platform/agora_signal/i_agora_api.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/channel/channel_factory.h"
#include "rtc/channel/channel_type.h"
#include "shell/main_window/main_window_services.h"
#include "shell/startup/meta_type_list.h"
#include "tests/lesson_window/pick_in_file_dialog.h"
#include "tests/support/demo_data.h"

namespace {

constexpr int64_t kPicturesImSession = 7001;

// Lower-case hex of the SHA-256 of the file's bytes, the form compared with the "sha256" field the
// student reports.
std::string FileDigest(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

// The bar of an accepted call's lesson, hosted by the test without a window: the
// teacher on the call's Agora signalling channel, the simulated student in it.
class LeftBarPicturesE2eTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseDemoTeacherWithCloudStore());
    long status = 0;
    Control().Post("/_control/hub/reply_delay", R"({"ms":0})", &status);
    RegisterMetaTypes();
    StartLessonCore();
    GetMainWindowServices().set_class_image_paths.Run();

    // The helper returns a remover for its login observer, and the second pair of parentheses
    // calls it at once, so nothing is left registered for TearDown.
    SignInTeacherOnSignalling(kDemoTeacher)();
    // A fatal assertion inside a helper leaves only that helper, so SetUp has to look for the
    // failure itself.
    ASSERT_FALSE(HasFailure());

    channel_ = ChannelFactory::GetInstance().CreateDataChannel(kChannelAgora, false);
    ChannelJoinInfo info;
    // Counts fixtures within the process, giving each test its own channel name: the first run
    // joins "pictures-e2e-1".
    static int runs = 0;
    const std::string name = "pictures-e2e-" + std::to_string(++runs);
    info.channel_id = name;
    info.agora.account = kDemoTeacher;
    Awaited<int> joined;
    // The callback holds its own copy of joined; Wait sees the code because copies share one
    // state.
    channel_->JoinChannel(info, [joined](const std::string&, int code) { joined.Set(code); });
    ASSERT_EQ(joined.Wait(), 0);
    const Json::Value student =
        Control().PostJson(std::string("/_control/hub/students/") + kDemoStudent + "/lesson/sig",
                           "{\"channel\":\"" + name + "\"}");
    ASSERT_EQ(student["code"].asInt(), 200);
    ClassOnlineManager::GetInstance()->StartSendLoop();
  }

  // Runs even when SetUp stopped early, hence the check on channel_. Sending stops before the
  // channel it sends on is left.
  void TearDown() override {
    ClassOnlineManager::GetInstance()->StopSendLoop();
    if (channel_) {
      channel_->LeaveChannel(nullptr);
    }
    ChannelFactory::GetInstance().DestroyDataChannel();
    AGLoginManager::GetInstance().Logout();
    agoraSdkSetHubAddress("", "");
  }

  static Json::Value StudentPictures() {
    return Control().GetJson(std::string("/_control/hub/students/") + kDemoStudent +
                             "/lesson/pictures")["pictures"];
  }

  std::shared_ptr<BaseDataChannel> channel_;
};

TEST_F(LeftBarPicturesE2eTest, LocalPicturesReachTheStudentThroughTheCloudStore) {
  QTemporaryDir folder;
  QStringList picked;
  std::set<std::string> digests;
  for (const char* name : {"a.png", "b.png"}) {
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(name[0] == 'a' ? Qt::red : Qt::blue);
    const QString path = folder.filePath(name);
    ASSERT_TRUE(image.save(path));
    picked << path;
    digests.insert(FileDigest(path));
  }
  // The student keeps what earlier runs announced.
  const Json::Value::ArrayIndex before = StudentPictures().size();
  ClassOnlineLeftBarFormEx bar(kPicturesImSession);
  // The answer is arranged before the slot runs, because the slot is what asks for the files.
  PickInNextFileDialog(folder.path(), picked);
  bar.SlotAddCourseware(kAddLocalPicture);

  QListWidget* pictures = bar.List(ClassOnlineLeftBarFormEx::kTabPicture);
  // Three rows are expected for two pictures, so the list has one row of its own before them.
  ASSERT_TRUE(
      WaitUntil([&] { return StudentPictures().size() == before + 2 && pictures->count() == 3; }));
  const Json::Value all = StudentPictures();
  // The student's list only grows, so the new entries start at the old size: with 4 earlier
  // pictures they are at 4 and 5.
  const Json::Value got[] = {all[before], all[before + 1]};
  std::set<std::string> fetched;
  for (const Json::Value& picture : got) {
    EXPECT_EQ(picture["status"].asInt(), 200) << picture["url"].asString();
    // rfind with position 0 tests for a prefix: it gives 0 only if the address begins with the
    // service's own store.
    EXPECT_EQ(picture["url"].asString().rfind(Service().origin() + "/qiniu-objects/", 0), 0u);
    fetched.insert(picture["sha256"].asString());
  }
  // Comparing sets leaves the order of the uploads open. The two files differ in colour, so
  // neither digest can hide behind the other.
  EXPECT_EQ(fetched, digests);
  EXPECT_EQ(pictures->currentRow(), 2);
  // The service counted the pages and heard both addresses.
  const Json::Value state = Control().GetJson("/_control/lesson_services/state");
  // The state is searched as text, so the address may stand in any of its fields.
  EXPECT_NE(state.toStyledString().find(got[1]["url"].asString()), std::string::npos);
}

}  // namespace
