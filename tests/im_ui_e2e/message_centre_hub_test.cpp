#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <memory>
#include <string>

#include "im/model/chat_controller.h"
#include "im/model/session_controller.h"
#include "im/ui/bubble/contents/audio_bubble_form.h"
#include "im/ui/bubble/contents/file_bubble_form.h"
#include "im/ui/bubble/contents/image_bubble_form.h"
#include "im/ui/bubble/contents/rich_text_bubble_form.h"
#include "im/ui/list/base_bubble_list_form.h"
#include "im/ui/message_centre/message_main_form.h"
#include "platform/nim/nim_http.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/im_hub_login.h"

namespace {

constexpr char kStudent[] = "s_lin_xiaoyu";

// The message centre as the main window makes it, over the program's IM
// controllers, with the demo teacher signed in at the hub.
class MessageCentreHubTest : public ImHubLoginTest {
protected:
  void SetUp() override {
    ImHubLoginTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartImControllersAsTeacher());
    form_ = std::make_unique<MessageMainForm>();
    form_->resize(825, 616);
    form_->show();
    form_->LoadData();
  }

  // Downloads the lists started end before the process takes TLS down.
  void TearDown() override {
    form_.reset();
    nim_http_uninit();
    ImHubLoginTest::TearDown();
  }

  // The student's picture is served, so the list can fetch it.
  static void ServeHomeworkPicture() {
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    Control().Post("/_control/files/hub/homework.png", png.toStdString());
  }

  static void StudentSends(const std::string& kind) {
    long status = 0;
    const std::string reply = Control().Post(
        "/_control/hub/students/" + std::string(kStudent) + "/send",
        R"({"to": ")" + std::string(kTeacher) + R"(", "kind": ")" + kind + R"("})", &status);
    ASSERT_EQ(status, 200) << kind << ": " << reply;
  }

  template <typename Content>
  int Shown(BaseBubbleListForm* list) const {
    return list->findChildren<Content*>().size();
  }

  std::unique_ptr<MessageMainForm> form_;
};

TEST_F(MessageCentreHubTest, TheConversationWithAStudentShowsTextPictureVoiceAndFileBubbles) {
  ServeHomeworkPicture();
  // As a chat handed over from another page opens.
  SessionController::GetInstance()->OpenSession(kStudent, kSessionTypeP2P);
  ASSERT_TRUE(WaitUntil([this] {
    return form_->GetCurrentBubbleList() != nullptr &&
           form_->GetCurrentBubbleList()->GetSessionId() == kStudent;
  }));
  BaseBubbleListForm* list = form_->GetCurrentBubbleList();

  ChatController::GetInstance()->SendRichTextMessage(
      "今天的作业", "<html><body><p>今天的作业</p></body></html>", kStudent, kSessionTypeP2P);
  // The own text and the student's answer to it.
  EXPECT_TRUE(WaitUntil([&] { return Shown<RichTextBubbleForm>(list) >= 2; }));
  StudentSends("image");
  StudentSends("audio");
  StudentSends("file");
  EXPECT_TRUE(WaitUntil([&] {
    return Shown<ImageBubbleForm>(list) == 1 && Shown<AudioBubbleForm>(list) == 1 &&
           Shown<FileBubbleForm>(list) == 1;
  })) << "pictures "
      << Shown<ImageBubbleForm>(list) << ", voices " << Shown<AudioBubbleForm>(list) << ", files "
      << Shown<FileBubbleForm>(list);
  EXPECT_EQ(form_->FindBubbleList(kStudent), list);
}

}  // namespace
