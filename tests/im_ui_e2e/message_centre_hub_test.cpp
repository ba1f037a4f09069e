/*
 * Runs the message centre end to end against a hub where the demo teacher is signed in. Control
 * requests make the demo student send messages, which travel through the hub and the IM
 * controllers into the form's session rows and bubble lists. Delivery is asynchronous, so the
 * tests poll the widgets until the expected state appears. The form is built only after the
 * controllers have started and is destroyed before the HTTP layer is shut down.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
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
#include "im/ui/im_ui_start_up.h"
#include "im/ui/message_centre/message_main_form.h"
#include "im/ui/session/session_item_form.h"
#include "im/ui/session/session_list_form.h"
#include "im/ui/team/member_list_form.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "platform/nim/nim_http.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/navigation/transfer_station.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/im_hub_login.h"
#include "ui_kit/msg_box.h"
#include "tests/support/demo_data.h"

namespace {

// The message centre as the main window makes it, over the program's IM
// controllers, with the demo teacher signed in at the hub.
class MessageCentreHubTest : public ImHubLoginTest {
protected:
  void SetUp() override {
    ImHubLoginTest::SetUp();
    // A failed start returns from SetUp here. The test body is then skipped, but TearDown still
    // runs, with form_ null.
    ASSERT_NO_FATAL_FAILURE(StartImControllersAsTeacher());
    form_ = std::make_unique<MessageMainForm>();
    form_->resize(825, 616);
    form_->show();
    form_->LoadData();
  }

  // Downloads the lists started end before the process takes TLS down.
  void TearDown() override {
    // The form and its lists go before the HTTP layer does; resetting a null pointer is harmless.
    form_.reset();
    nim_http_uninit();
    ImHubLoginTest::TearDown();
  }

  // The student's picture is served, so the list can fetch it.
  static void ServeHomeworkPicture() {
    // The PNG is encoded in memory, so the test needs no picture file on disk.
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    Control().Post("/_control/files/hub/homework.png", png.toStdString());
  }

  // Type 0 addresses an account, here the signed-in teacher, where type 1 addresses a team.
  static void StudentSends(const std::string& kind) {
    StudentSendsTo(kTeacher, 0, kind);
  }

  // The arguments enter the JSON as written, so they have to be plain identifiers. Team 1001, type
  // 1 and kind file give {"to": "1001", "to_type": 1, "kind": "file"}.
  static void StudentSendsTo(const std::string& to, int to_type, const std::string& kind) {
    long status = 0;
    const std::string reply =
        Control().Post("/_control/hub/students/" + std::string(kDemoStudent) + "/send",
                       R"({"to": ")" + to + R"(", "to_type": )" + std::to_string(to_type) +
                           R"(, "kind": ")" + kind + R"("})",
                       &status);
    // A failed assertion leaves only this helper; the calling test records the failure and carries
    // on.
    ASSERT_EQ(status, 200) << kind << ": " << reply;
  }

  // Opens a chat as one handed over from another page and waits until it shows.
  BaseBubbleListForm* OpenChat(const std::string& session_id, int type) {
    SessionController::GetInstance()->OpenSession(session_id, type);
    // There is no current list until a chat has been opened, hence the null check. On a timeout
    // the function still returns whatever list is current, possibly null, so callers check the
    // result.
    EXPECT_TRUE(WaitUntil([&] {
      return form_->GetCurrentBubbleList() != nullptr &&
             form_->GetCurrentBubbleList()->GetSessionId() == session_id;
    }));
    return form_->GetCurrentBubbleList();
  }

  // Counts the bubbles of one content type at any depth below the list, whether or not they are
  // scrolled into view.
  template <typename Content>
  int Shown(BaseBubbleListForm* list) const {
    return list->findChildren<Content*>().size();
  }

  // Held by pointer so that SetUp and TearDown decide when it is built and destroyed, and not the
  // fixture's constructor and destructor.
  std::unique_ptr<MessageMainForm> form_;
};

TEST_F(MessageCentreHubTest, TheStudentPanelsMessageButtonOpensTheConversation) {
  // The main window's part: the messages page takes the session handed over.
  const MainWindowPage messages = MessagesPageSlot();
  // The lambda refers to a local variable and the station outlives the test, so the connection is
  // kept and cut at the end.
  const auto hand_over = QObject::connect(
      TransferStation::GetInstance(), &TransferStation::SignalSwitchWidget,
      [this, &messages](int page, int sub, void* data) {
        if (page == kPageMessages) {
          messages.activate(form_.get(), sub, data);
        }
      });
  StuItemDetailFormEx panel;
  MyStudentInfo student;
  student.parentId = "2001";
  student.parentName = u"林小雨";
  // The account to talk to; the session opened below must carry this id.
  student.accid = kDemoStudent;
  panel.LoadStudent(student);
  panel.MessageButton()->click();
  // An expectation and not an assertion, so that a timeout still reaches the disconnect.
  EXPECT_TRUE(WaitUntil([&] {
    return form_->GetCurrentBubbleList() != nullptr &&
           form_->GetCurrentBubbleList()->GetSessionId() == kDemoStudent;
  }));
  QObject::disconnect(hand_over);
}

TEST_F(MessageCentreHubTest, TheConversationWithAStudentShowsTextPictureVoiceAndFileBubbles) {
  // Has to be in place before the student sends the image, because the list fetches it on arrival.
  ServeHomeworkPicture();
  BaseBubbleListForm* list = OpenChat(kDemoStudent, kSessionTypeP2P);
  ASSERT_NE(list, nullptr);

  ChatController::GetInstance()->SendRichTextMessage(
      "今天的作业", "<html><body><p>今天的作业</p></body></html>", kDemoStudent, kSessionTypeP2P);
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
  // The form's lookup by session id gives the very list that received the bubbles, not a second
  // one.
  EXPECT_EQ(form_->FindBubbleList(kDemoStudent), list);
}

// The demo teacher owns the demo team: its chat, once open, shows no unread
// badge, and its member pop-up offers her to dismiss it, not to leave it.
TEST_F(MessageCentreHubTest, TheTeamsOwnerReadsItsChatWithoutABadgeAndMayDismissIt) {
  constexpr char kTeam[] = "1001";
  // Another chat has to be the current one, or the team's message would count as read at once.
  ASSERT_NE(OpenChat(kDemoStudent, kSessionTypeP2P), nullptr);
  StudentSendsTo(kTeam, 1, "file");
  // Filled in by the wait below and used to the end of the test, so the checks follow one and the
  // same row.
  SessionItemForm* row = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    row = form_->GetSessionList()->FindRow(kTeam);
    return row != nullptr && row->UnreadBadge()->isVisible();
  })) << "the team's message is unread while another chat is shown";

  BaseBubbleListForm* list = OpenChat(kTeam, kSessionTypeTeam);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return !row->UnreadBadge()->isVisible(); }))
      << "opened, its badge still says " << row->UnreadBadge()->text().toStdString();
  StudentSendsTo(kTeam, 1, "file");
  // Two, because the file sent before the chat was opened is shown as well.
  ASSERT_TRUE(WaitUntil([&] { return Shown<FileBubbleForm>(list) == 2; }));
  EXPECT_FALSE(row->UnreadBadge()->isVisible()) << "a message that arrives in the open chat is read";

  form_->SlotShowTeamMembers();
  MemberListForm* members = form_->FindMemberList(kTeam);
  ASSERT_NE(members, nullptr);
  // A left-button release inside the bar. The set of buttons still held is empty, as Qt reports it
  // once the button is up.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(members->QuitBar(), &release);
  MsgBox* box = nullptr;
  // The box may take a while to appear, so all top-level windows are searched again on each poll.
  ASSERT_TRUE(WaitUntil([&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* shown = qobject_cast<MsgBox*>(widget); shown != nullptr && shown->isVisible()) {
        box = shown;
      }
    }
    return box != nullptr;
  }));
  EXPECT_EQ(box->TextLabel()->text(), QString::fromUtf8("确定要解散群聊吗？"));
  // Cancelled on purpose: confirming would ask the hub to dismiss the demo team.
  box->CancelButton()->click();
}

}  // namespace
