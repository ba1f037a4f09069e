#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>

#include <json/reader.h>

#include <algorithm>
#include <memory>
#include <string>

#include "e2e_environment.h"
#include "im/model/bubble_record_kinds.h"
#include "im/model/chat_controller.h"
#include "im/model/im_user_context.h"
#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/service/manager/session_manager.h"
#include "im_hub_login.h"

namespace {

using nim_comp::SessionManager;

// The chat controller of the program over the hub, the message centre loaded;
// what it shows is what the chat views are told.
class ImChatHubTest : public ImHubLoginTest {
protected:
  void SetUp() override {
    ImHubLoginTest::SetUp();
    ImUserContext::GetInstance()->Init(kTeacher, "Vexalore");
    MessageModuler::GetInstance()->SetSessionListRequested();
    ChatObserver observer;
    // The records are the model's only while the views are told: the views copy them.
    observer.OnNewBubbles = [this](BubbleList list) {
      for (BaseBubbleInfo* bubble : list) {
        bubbles_.push_back(CopyBubbleRecord(*bubble));
      }
    };
    observer.OnSendSucceeded = [this](std::string, std::string id, int64_t) {
      succeeded_.push_back(id);
    };
    observer.OnHistoryLoadingStatus = [this](std::string, HistoryLoadingStatus status) {
      statuses_.push_back(status);
    };
    remove_ = MessageViewController::GetInstance()->RegisterChatObserver(observer);
  }

  void TearDown() override {
    remove_();
    ImHubLoginTest::TearDown();
  }

  std::vector<BaseBubbleInfo*> FromSession(const std::string& session_id, int direction) const {
    std::vector<BaseBubbleInfo*> found;
    for (const std::unique_ptr<BaseBubbleInfo>& bubble : bubbles_) {
      if (bubble->GetSessionId() == session_id && bubble->GetDirection() == direction) {
        found.push_back(bubble.get());
      }
    }
    return found;
  }

  bool Succeeded(const std::string& message_id) const {
    return std::find(succeeded_.begin(), succeeded_.end(), message_id) != succeeded_.end();
  }

  ChatController* chat_ = ChatController::GetInstance();
  std::vector<std::unique_ptr<BaseBubbleInfo>> bubbles_;
  std::vector<std::string> succeeded_;
  std::vector<int> statuses_;
  ObserverRemover remove_;
};

TEST_F(ImChatHubTest, ATextAndAPictureReachTheStudentAndItsAnswerArrivesAsABubble) {
  const std::string student = "s_lin_xiaoyu";
  chat_->SendRichTextMessage("今天的作业", "<html><body><p>今天的作业</p></body></html>", student,
                             0);
  ASSERT_EQ(FromSession(student, kBubbleOwn).size(), 1u);
  const std::string text_id = FromSession(student, kBubbleOwn)[0]->GetMessageId();
  // Answers to other tests' texts may come from the hub's mailbox at login, so the
  // answer is found by what it says.
  BaseBubbleInfo* answer = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (BaseBubbleInfo* bubble : FromSession(student, kBubbleReceived)) {
      if (bubble->summary == u"老师好，收到：今天的作业") {
        answer = bubble;
      }
    }
    return answer != nullptr;
  }));
  EXPECT_EQ(answer->GetKind(), kBubbleText);
  EXPECT_EQ(answer->GetSenderAccid(), student);
  EXPECT_TRUE(answer->IsLive());
  // Another test's sends may be reported late, from the queue they waited in.
  EXPECT_TRUE(WaitUntil([&] { return Succeeded(text_id); }));

  QTemporaryDir dir;
  const QString picture = dir.filePath("board.png");
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(picture));
  chat_->SendRichTextMessage(QString(QChar(0xFFFC)),
                             "<html><body><img src=\"" + picture + "\" /></body></html>", student,
                             0);
  // The picture shows once the helper thread found it is one.
  ASSERT_TRUE(WaitUntil([&] { return FromSession(student, kBubbleOwn).size() == 2u; }));
  const std::string picture_id = FromSession(student, kBubbleOwn)[1]->GetMessageId();
  EXPECT_EQ(FromSession(student, kBubbleOwn)[1]->GetKind(), kBubbleImage);
  EXPECT_TRUE(WaitUntil([&] { return Succeeded(picture_id); }));
  // The hub may relay to the student after it acknowledged the sender.
  EXPECT_TRUE(WaitUntil([&] {
    for (const Json::Value& frame : HubReceivedBy(student)) {
      const Json::Value& msg = frame["msg"];
      if (msg["client_msg_id"].asString() == picture_id) {
        return msg["msg_type"].asInt() == 1 && msg["from_id"].asString() == kTeacher;
      }
    }
    return false;
  }));
}

TEST_F(ImChatHubTest, HistoryComesTwentyAtATime) {
  // An offline student answers nothing, so the session holds only what was sent.
  const std::string student = "s_chen_si";
  SessionManager* sessions = SessionManager::GetInstance();
  Awaited<nim::SendMessageArc> acks;
  ObserverRemover remove_acks =
      sessions->RegSendMsgAckCb([acks](const nim::SendMessageArc& arc) { acks.Set(arc); });
  int64_t last_time = 0;
  for (int i = 0; i < 25; ++i) {
    // Paging is by time: each message gets a later one than the message before.
    ASSERT_TRUE(WaitUntil([last_time] { return QDateTime::currentMSecsSinceEpoch() > last_time; }));
    SessionManager::SendMsg(SessionManager::CreateTextMessage(
                                student, nim::kSessionTypeP2P, "e2e-history-" + std::to_string(i),
                                "第" + std::to_string(i) + "题", nim::MessageSetting()),
                            "", nullptr);
    ASSERT_TRUE(acks.WaitCount(i + 1, kTestDeadline));
    EXPECT_EQ(acks.Values().back().rescode, 200);
    last_time = acks.Values().back().msg_timetag;
  }
  remove_acks();

  // Only this session's bubbles count: answers to earlier tests' texts may still arrive.
  std::vector<size_t> pages;
  for (int page = 0; page < 3; ++page) {
    const size_t before = FromSession(student, kBubbleOwn).size();
    chat_->QueryChatHistory(student, 0, 20);
    ASSERT_TRUE(WaitUntil([&] { return statuses_.size() == static_cast<size_t>(page + 1); }));
    pages.push_back(FromSession(student, kBubbleOwn).size() - before);
  }
  EXPECT_EQ(pages, (std::vector<size_t>{20, 5, 0}));
  EXPECT_EQ(statuses_, (std::vector<int>{kHistoryLoaded, kHistoryLoaded, kHistoryEmpty}));
  const std::vector<BaseBubbleInfo*> history = FromSession(student, kBubbleOwn);
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back()->summary, u"第0题");
}

}  // namespace
