#include <gtest/gtest.h>

#include <string>

#include "e2e_environment.h"
#include "im/service/manager/session_manager.h"
#include "im_hub_login.h"

namespace {

const char kStudent[] = "s_lin_xiaoyu";

class ImManagersHubTest : public ImHubLoginTest {
protected:
  static void SendText(const std::string& client_msg_id, const std::string& text) {
    nim_comp::SessionManager::SendMsg(
        nim_comp::SessionManager::CreateTextMessage(kStudent, nim::kSessionTypeP2P, client_msg_id,
                                                    text, nim::MessageSetting()),
        "", nullptr);
  }
};

TEST_F(ImManagersHubTest, AStudentsReplyReachesTheReceivedMessageObserverExactlyOnce) {
  nim_comp::SessionManager* sessions = nim_comp::SessionManager::GetInstance();
  Awaited<nim::SendMessageArc> acks;
  Awaited<nim::IMMessage> replies;
  ObserverRemover remove_acks =
      sessions->RegSendMsgAckCb([&acks](const nim::SendMessageArc& arc) { acks.Set(arc); });
  ObserverRemover remove_replies = sessions->RegReceiveMsgCb(
      [&replies](const nim::IMMessage& message) { replies.Set(message); });

  SendText("e2e-managers-1", "第一题");
  const std::optional<nim::SendMessageArc> ack = acks.Wait();
  ASSERT_TRUE(ack.has_value());
  EXPECT_EQ(ack->rescode, 200);
  EXPECT_EQ(ack->msg_id, "e2e-managers-1");
  EXPECT_EQ(ack->talk_id, kStudent);
  ASSERT_TRUE(replies.WaitCount(1, kTestDeadline));

  // The student answers in order, so a repeated first reply would come before this one.
  SendText("e2e-managers-2", "第二题");
  ASSERT_TRUE(replies.WaitCount(2, kTestDeadline));
  const std::vector<nim::IMMessage> received = replies.Values();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].from_id, kStudent);
  EXPECT_EQ(received[0].talk_id, kStudent);
  EXPECT_EQ(received[0].to_accid, kTeacher);
  EXPECT_EQ(received[0].feature, nim::kMessageFeatureDefault);
  EXPECT_NE(received[0].msg_body.find("第一题"), std::string::npos);
  EXPECT_NE(received[1].msg_body.find("第二题"), std::string::npos);
  remove_acks();
  remove_replies();
}

}  // namespace
