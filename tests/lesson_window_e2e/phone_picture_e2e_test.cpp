/*
 * Checks that a picture posted from the teacher's phone becomes the page shown in the open lesson.
 * The fixture builds on an IM login at the hub, prepares the HTTP tools that fetch pictures, and
 * opens a lesson window bound to one IM session. The test posts a plain coloured PNG to the
 * service, once for a different session and once for this one. It then follows the picture into
 * the left bar's list, the shown board's record and the pixels on screen.
 */
#include <gtest/gtest.h>
#include <json/value.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QListWidget>

#include <cstdlib>
#include <string>

#include "e2e_environment.h"
#include "foundation/json_parse.h"
#include "im/service/manager/msg_filter_manager.h"
#include "im_hub_login.h"
#include "lesson/board/board_records.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/core/lesson_core_start_up.h"
#include "lesson/window/lesson_window_start_up.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_window.h"
#include "platform/nim/nim_http.h"
#include "service/api_settings.h"
#include "shell/main_window/main_window_services.h"
#include "shell/startup/meta_type_list.h"

namespace {

// The number that ties a posted picture to the lesson: the window gets it as servImId, and the
// phone's address ends with it.
constexpr int64_t kPhoneImSession = 7301;
const QColor kPhoneColour(200, 30, 200);

// A 160 by 120 image in one colour, encoded in memory. PNG is lossless, so the colour can be
// looked for again on the page.
std::string PhonePicture() {
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(kPhoneColour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

int PhoneColouredPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Each true comparison adds 1. A channel may be off by at most 11, so red passes from 189 to
      // 211.
      count += std::abs(c.red() - kPhoneColour.red()) < 12 &&
               std::abs(c.green() - kPhoneColour.green()) < 12 &&
               std::abs(c.blue() - kPhoneColour.blue()) < 12;
    }
  }
  return count;
}

// The teacher signed in to IM at the hub, as the main window has her, with a
// lesson window open for a call; the phone page posts as the teacher's phone does.
class PhonePictureE2eTest : public ImHubLoginTest {
protected:
  void SetUp() override {
    ImHubLoginTest::SetUp();
    // The base class's assertions end only its own SetUp, so a failed login has to be caught here.
    ASSERT_FALSE(HasFailure());
    const Json::Value settings = DevServiceProcess::Settings();
    ApiSettings::SetToken(settings["demo_token"].asString());
    ApiSettings::SetAuth(settings["demo_auth"].asString());
    RegisterMetaTypes();
    StartLessonCore();
    StartLessonWindows();
    GetMainWindowServices().set_class_image_paths.Run();
    // Page pictures come through the IM SDK's HTTP tools, trusting the service.
    nim_http_init();
    // Set before the window opens, so that the first picture fetched already uses the service's
    // certificate.
    nim_http_set_ca_file(Service().caFile().c_str());
    // Registered before any picture is posted, so the filter is in place when messages arrive from
    // this account.
    MsgFilterManager::GetInstance()->AddFilterAccount(kAdminImAccount);
    One2OneCallInfo call;
    call.channelName = "phone-e2e";
    call.peerAgoraAccount = "s_lin_xiaoyu";
    call.peerAccid = "s_lin_xiaoyu";
    call.servImId = kPhoneImSession;
    ShowClassOnlineWindow(call);
    window_ = FindClassOnlineWindow();
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    if (window_) {
      window_->CloseForAppExit();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Shut down only after the window is gone, since its pages fetch their pictures through these
    // tools.
    nim_http_uninit();
    ImHubLoginTest::TearDown();
  }

  // The service's answer: the address the picture was stored at, or "".
  static std::string PostFromPhone(int64_t im_id) {
    long status = 0;
    const std::string answer =
        Control().Post("/weixin/phone/" + std::to_string(im_id), PhonePicture(), &status);
    // The answer's text is added to the failure message; being an EXPECT, it still lets the
    // function return a value.
    EXPECT_EQ(status, 200) << answer;
    Json::Value root;
    return ParseJson(answer, &root) ? root["url"].asString() : std::string();
  }

  ClassOnlineWindow* window_ = nullptr;
};

TEST_F(PhonePictureE2eTest, APhonePictureBecomesAPictureShowingPage) {
  ClassOnlineLeftBarFormEx* bar = window_->GetLeftBar();
  QListWidget* pictures = bar->List(ClassOnlineLeftBarFormEx::kTabPicture);
  // Rows are counted from here, so rows the bar already has do not matter.
  const int before = pictures->count();

  // A picture for another lesson adds nothing; this lesson's becomes its page.
  PostFromPhone(kPhoneImSession + 1);
  const std::string url = PostFromPhone(kPhoneImSession);
  ASSERT_FALSE(url.empty());
  // Waits for exactly one more row. The other session's picture was posted first, so if it were
  // let in, the count could pass this value.
  ASSERT_TRUE(WaitUntil([&] { return pictures->count() == before + 1; }));
  CoursewareBoards* boards = bar->Boards();
  const CoursewareBoardInfo shown = boards->GetShownBoardInfo();
  EXPECT_EQ(shown.kind, kBoardPicture);
  // The board must carry the very address the service returned, which ties the page to this post
  // and not to the earlier one.
  EXPECT_EQ(shown.imageUrl, url);
  // The picture is fetched after its board appears, hence the wait. The limit of 1000 is far below
  // the 19200 pixels of the original, which leaves room for scaling.
  EXPECT_TRUE(WaitUntil([&] { return PhoneColouredPixels(boards->grab().toImage()) > 1000; }));
  // Counted again once the picture is drawn, to catch a row for the other session that came late.
  EXPECT_EQ(pictures->count(), before + 1);
}

}  // namespace
