/*
 * Checks how the IM windows sit inside the main window: the message centre serves as the messages
 * page, and its left bar button carries the total unread count. SetUp resets the message model and
 * runs the IM start-up before the window opens, then each test raises a signal or a notification
 * and reads the outcome from the widgets.
 */
#include <gtest/gtest.h>

#include <memory>

#include "im/model/base_session_info.h"
#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/ui/im_ui_start_up.h"
#include "im/ui/list/base_bubble_list_form.h"
#include "im/ui/message_centre/message_main_form.h"
#include "im/ui/session/session_list_form.h"
#include "shell/main_window/main_left_bar_form_ex.h"
#include "shell/navigation/transfer_station.h"
#include "tests/shell/main_window_test_support.h"
#include "ui_kit/leftbar_button.h"

namespace {

// The program's main window with the IM windows plugged in as start-up does.
class MessagesPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The model is one instance shared by the whole process, so it is reset before the windows are
    // plugged in.
    MessageModuler::GetInstance()->Reset();
    StartImUi();
    window_ = fixture_.Open();
  }

  MainWindowFixture fixture_;
  MainWindow* window_ = nullptr;
};

TEST_F(MessagesPageTest, TheMessageCentreIsTheMessagesPageAndOpensTheSessionHandedOver) {
  auto* form = qobject_cast<MessageMainForm*>(window_->Page(kPageMessages));
  ASSERT_NE(form, nullptr);
  auto* record = new BaseSessionInfo();
  record->session_id = "stu_handed_over";
  record->session_type = kSessionTypeP2P;
  // The checks follow without any waiting, so the page switch, the new row and the opened bubble
  // list must all happen inside this emit.
  emit TransferStation::GetInstance()->SignalSwitchWidget(kPageMessages, 0, record);
  EXPECT_EQ(window_->PageOnScreen(), form);
  ASSERT_NE(form->GetSessionList()->FindRow("stu_handed_over"), nullptr);
  ASSERT_NE(form->GetCurrentBubbleList(), nullptr);
  EXPECT_EQ(form->GetCurrentBubbleList()->GetSessionId(), "stu_handed_over");
}

TEST_F(MessagesPageTest, TheLeftBarsMessagesBadgeShowsTheTotalUnreadCount) {
  LeftbarButton* messages = window_->LeftBar()->Button(kPageMessages);
  MessageViewController::GetInstance()->NotifyUnreadCount(7);
  EXPECT_EQ(messages->GetBadgeCount(), 7);
  // Going back to 0 after 7 shows that the badge follows a falling count too.
  MessageViewController::GetInstance()->NotifyUnreadCount(0);
  EXPECT_EQ(messages->GetBadgeCount(), 0);
}

}  // namespace
