/*
 * Drives the chat controller against the IM SDK's test driver and checks both ends: the frames
 * that go out and what observers are told. SetUp resets the shared message module and registers
 * observers that append to the fixture's vectors; a test then acts, waits and compares those
 * vectors. Work crosses threads: sends are checked on the helper thread and their answers return
 * through the Qt event loop, so the helper is flushed before events are processed. Time-outs do
 * not run by themselves but are held in delayed_, for a test or TearDown to run.
 */
#include <QThread>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "foundation/string_util.h"
#include "im/model/bubble_record_kinds.h"
#include "im/model/chat_controller.h"
#include "im/model/image_bubble_info.h"
#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/service/manager/session_manager.h"
#include "platform/nim/nim_json.h"
#include "im_model_set_up.h"
#include "suite_account.h"
#include "foundation/task_thread_ids.h"
#include "tests/im_service/im_driver_fixture.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::SessionManager;

// The session of the driver's fence messages, which the controller receives too.
constexpr char kFence[] = "fence_account";

// A call record as the call service writes it: 65 seconds.
constexpr char kCallRecord[] =
    "{\n   \"data\" : {\n      \"flag\" : 1,\n      \"timespan\" : 65\n   },\n   \"type\" : 4\n}\n";

// Builds a whole driver frame; tests that feed SessionManager directly take only its "msg" part.
// The server id also makes the client id and the time, so 703 gives "in703" and 1600000000703:
// rising ids give messages that are distinct and in time order. The sender is also the talk id, so
// the message belongs to the sender's session.
Json::Value IncomingText(const std::string& from, const std::string& body, int64_t server_id) {
  Json::Value frame;
  frame["type"] = "msg";
  frame["feature"] = 0;
  Json::Value& msg = frame["msg"];
  msg["from_id"] = from;
  msg["from_nick"] = "Li";
  msg["to_accid"] = "teacher01";
  msg["to_type"] = 0;
  msg["talk_id"] = from;
  msg["client_msg_id"] = "in" + std::to_string(server_id);
  msg["msg_type"] = 0;
  msg["msg_body"] = body;
  msg["time"] = Json::Int64(1600000000000 + server_id);
  msg["msg_id_server"] = Json::Int64(server_id);
  return frame;
}

// The chat controller against the IM SDK's test driver, with the message centre
// loaded and delayed work held until a test runs it.
class ChatControllerTest : public ImDriverTest {
protected:
  // A closure with the delay asked for, so that a test can check the delay and run the closure
  // without waiting for it.
  struct Delayed {
    std::function<void()> closure;
    int64_t delay_us;
  };

  static void SetUpTestSuite() {
    ImDriverTest::SetUpTestSuite();
    SuiteAccount::Enter(kTeacher);
  }

  static void TearDownTestSuite() {
    SuiteAccount::Leave();
    ImDriverTest::TearDownTestSuite();
  }

  void TearDown() override {
    // The held timers run out, as they would in time, so that no history query
    // stays in flight into the next test.
    for (const Delayed& delayed : delayed_) {
      // An expectation rather than an assertion, so that one closure that cannot be run does not
      // keep the others, and the clean-up below, from happening.
      EXPECT_TRUE(RunOnUiHelper(delayed.closure));
    }
    QCoreApplication::processEvents();
    // The poster captures this fixture, and the controller outlives it, so the controller must let
    // go of it before the fixture is destroyed.
    chat_->SetDelayedPoster(nullptr);
    ImDriverTest::TearDown();
  }

  void SetUp() override {
    ImDriverTest::SetUp();
    MessageModuler::GetInstance()->Reset();
    MessageModuler::GetInstance()->SetSessionListRequested();
    // Stores the closure instead of scheduling it. An accepted history query calls this before
    // QueryChatHistory returns, which is why tests may read delayed_.back() or compare its size
    // straight after asking.
    chat_->SetDelayedPoster([this](std::function<void()> closure, int64_t delay_us) {
      delayed_.push_back({std::move(closure), delay_us});
    });
    ChatObserver observer;
    observer.OnNewBubbles = [this](BubbleList list) {
      for (BaseBubbleInfo* bubble : list) {
        // A view copies what it is shown: the records are the module's.
        if (bubble->GetSessionId() != kFence) {
          bubbles_.push_back(CopyBubbleRecord(*bubble));
        }
      }
    };
    // Each result is flattened into one string, "talk id time" here and "talk id code" for
    // failures, so that a test compares a whole sequence, order and count included, in one
    // expectation.
    observer.OnSendSucceeded = [this](std::string talk, std::string id, int64_t time) {
      succeeded_.push_back(talk + " " + id + " " + std::to_string(time));
    };
    observer.OnSendFailed = [this](std::string talk, std::string id, int code) {
      failed_.push_back(talk + " " + id + " " + std::to_string(code));
    };
    // The status is kept as its number. In the history tests a query that finds logged messages
    // ends with 1 and one that finds none ends with 2.
    observer.OnHistoryLoadingStatus = [this](std::string id, HistoryLoadingStatus status) {
      statuses_.push_back(id + " " + std::to_string(status));
    };
    removers_ += MessageViewController::GetInstance()->RegisterChatObserver(observer);
    SessionObserver sessions;
    sessions.OnSessionActivated = [this](std::string id, int, bool) {
      if (id != kFence) {
        activated_.push_back(id);
      }
    };
    // Fence messages are left out here as above, because tests compare the number of entries and
    // wait for the first one to appear.
    sessions.OnSessionLastMessage = [this](std::string id, std::u16string summary, int64_t time) {
      if (id != kFence) {
        last_messages_.push_back({id, summary, time});
      }
    };
    removers_ += MessageViewController::GetInstance()->RegisterSessionObserver(sessions);
  }

  // The checks of the sends so far have run on the helper thread and their
  // answers have reached the controller.
  static void SettleSends() {
    // The helper comes first because it posts its answers to this thread; processing events before
    // the flush could leave them waiting. The assertion ends only this function, so the calling
    // test goes on after a failure.
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  }

  // The send_msg frame of a send that showed one bubble.
  Json::Value SentFor(const std::function<void()>& send) {
    // The count is taken before the send, so earlier bubbles do not matter, but exactly one must
    // be added: a send of several parts does not fit here. The check is an expectation because an
    // assertion cannot be used in a function that returns a value.
    const size_t before = bubbles_.size();
    send();
    SettleSends();
    EXPECT_EQ(bubbles_.size(), before + 1);
    return WaitSent("send_msg");
  }

  // Answers a captured frame under its own talk and client message ids, which is how the result
  // finds its bubble. The time is the server's, in milliseconds; a successful send takes it over
  // in place of the local one.
  void Acknowledge(const Json::Value& sent, int code, int64_t time) {
    Json::Value ack;
    ack["code"] = code;
    ack["talk_id"] = sent["msg"]["to_accid"];
    ack["client_msg_id"] = sent["msg"]["client_msg_id"];
    ack["msg_id_server"] = 9001;
    ack["msg_timetag"] = Json::Int64(time);
    Answer(sent, "send_msg_ack", ack);
  }

  struct LastMessage {
    std::string id;
    std::u16string summary;
    int64_t time;
  };

  // Asks for a page until the answers counted reach count; while a query is in
  // flight, or its end has not reached the controller yet, asking is refused.
  bool AskedUntilAnswered(const std::string& session_id, size_t count) {
    // Made to be the condition of WaitUntil, which calls it repeatedly. The count is checked
    // before asking, so once the awaited answer is there no further query goes out to disturb the
    // next step.
    if (statuses_.size() >= count) {
      return true;
    }
    chat_->QueryChatHistory(session_id, 0, 20);
    return false;
  }

  // Shared by all tests of the process and not owned here, hence the resetting in SetUp and
  // TearDown.
  ChatController* chat_ = ChatController::GetInstance();
  std::vector<Delayed> delayed_;
  // Copies made at the moment of showing. They stay valid whatever the module does with its
  // records, but do not follow later changes: a test that checks the effect of an acknowledgement
  // must look the bubble up in the module.
  std::vector<std::unique_ptr<BaseBubbleInfo>> bubbles_;
  std::vector<std::string> succeeded_;
  std::vector<std::string> failed_;
  std::vector<std::string> statuses_;
  // Repeated activations are kept, so this also tells how many sends counted as a use of the
  // session.
  std::vector<std::string> activated_;
  std::vector<LastMessage> last_messages_;
};

TEST_F(ChatControllerTest, ATextGoesOutAsALiveBubbleAndItsAcknowledgementGivesItTheServerTime) {
  const Json::Value frame = SentFor([this] {
    chat_->SendRichTextMessage("你好 [大笑]", "<html><body><p>你好 [大笑]</p></body></html>",
                               "stu_text", 0);
  });
  const Json::Value& sent = frame["msg"];
  // The module keeps an own message of this run until its result comes.
  BaseBubbleInfo* bubble =
      MessageModuler::GetInstance()->FindBubble(bubbles_.back()->GetMessageId(), "stu_text");
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(sent["to_accid"].asString(), "stu_text");
  EXPECT_EQ(sent["to_type"].asInt(), 0);
  EXPECT_EQ(sent["msg_type"].asInt(), 0);
  EXPECT_EQ(sent["msg_body"].asString(), "你好 [大笑]");
  EXPECT_EQ(sent["client_msg_id"].asString(), bubble->GetMessageId());
  // The local time is in milliseconds but cut to whole seconds. The acknowledgement below ends in
  // 123, so the time checked at the end can only be the server's.
  EXPECT_EQ(sent["time"].asInt64() % 1000, 0);
  EXPECT_TRUE(bubble->IsLive());
  EXPECT_EQ(bubble->send_state, kBubbleSending);
  EXPECT_EQ(bubble->GetDirection(), kBubbleOwn);
  EXPECT_EQ(activated_, std::vector<std::string>{"stu_text"});

  Acknowledge(frame, 200, 1600000000123);
  // Waits for the session's last message and then reads the success without waiting again, so the
  // success has to be reported no later than the new summary.
  ASSERT_TRUE(WaitUntil([this] { return !last_messages_.empty(); }));
  EXPECT_EQ(succeeded_,
            std::vector<std::string>{"stu_text " + bubble->GetMessageId() + " 1600000000123"});
  EXPECT_EQ(last_messages_.back().summary, u"你好 [大笑]");
  EXPECT_EQ(bubble->GetMessageTime(), 1600000000123);
}

TEST_F(ChatControllerTest, ARefusedSendIsReportedAndTheBubbleStays) {
  const Json::Value frame =
      SentFor([this] { chat_->SendCustomMessage("stu_gone", "online course end", kCallRecord); });
  const std::string id = bubbles_.back()->GetMessageId();
  // The code is passed on to the failure observer as it came. The id was read beforehand, so the
  // lookup below is for the same message: a failure must not remove its bubble from the module.
  Acknowledge(frame, 404, 0);
  ASSERT_TRUE(WaitUntil([this] { return !failed_.empty(); }));
  EXPECT_EQ(failed_, std::vector<std::string>{"stu_gone " + id + " 404"});
  EXPECT_NE(MessageModuler::GetInstance()->FindBubble(id, "stu_gone"), nullptr);
}

TEST_F(ChatControllerTest, ASendWhileSignedOutFailsInsteadOfStayingOnItsWay) {
  LogOut();
  chat_->SendRichTextMessage("还在吗", "<html><body><p>还在吗</p></body></html>", "stu_out", 0);
  // No settling is needed: a text has no file to read, so its bubble shows before the send call
  // returns, even when signed out.
  ASSERT_EQ(bubbles_.size(), 1u);
  const std::string id = bubbles_[0]->GetMessageId();
  // Sends of earlier tests that were never acknowledged fail with the log-out too.
  const auto own_failure = [&] {
    // Compares the beginning only, up to the space after the id, so a failure with any code
    // counts.
    return std::any_of(failed_.begin(), failed_.end(), [&](const std::string& failure) {
      return failure.rfind("stu_out " + id + " ", 0) == 0;
    });
  };
  // An expectation, so that a missing failure still reaches LogIn; the tests that follow need the
  // connection.
  EXPECT_TRUE(WaitUntil(own_failure));
  LogIn();
}

TEST_F(ChatControllerTest, ACustomMessageIsP2PWithoutPushAndKeepsItsAttachmentUnchanged) {
  const Json::Value sent = SentFor(
      [&] { chat_->SendCustomMessage("stu_call", "online course end", kCallRecord); })["msg"];
  EXPECT_EQ(sent["to_type"].asInt(), 0);
  EXPECT_EQ(sent["msg_type"].asInt(), 100);
  EXPECT_EQ(sent["msg_body"].asString(), "online course end");
  // The record contains line breaks and indentation, so comparing strings rather than parsed JSON
  // shows that the attachment was not parsed and written anew on its way.
  EXPECT_EQ(sent["msg_attach"].asString(), kCallRecord);
  EXPECT_EQ(sent["push_enable"].asInt(), 0);
  EXPECT_EQ(activated_, std::vector<std::string>{"stu_call"});
}

TEST_F(ChatControllerTest, FilesThatAreGoneSendNothingAndPicturesThatAreNoImagesShowTheTip) {
  const QString not_a_picture = WriteTestFile("broken_thumb.png", "not a picture");
  // The file is written first and then removed, so the controller gets a well-formed path that
  // names nothing, as when a file is deleted between choosing and sending.
  const QFileInfo vanished(WriteTestFile("vanished.pdf", "gone"));
  ASSERT_TRUE(QFile::remove(vanished.filePath()));
  std::vector<std::u16string> tips;
  SendingObserver observer;
  observer.OnShowTip = [&](std::u16string tip) { tips.push_back(tip); };
  ScopedRemovers removers;
  removers += chat_->RegisterSendingObserver(observer);

  chat_->SendFileMessage("stu_file", vanished, 0);
  // U+FFFC is the object replacement character: it marks the picture's place in the plain text,
  // while the path stands only in the html.
  chat_->SendRichTextMessage(QString(QChar(0xFFFC)),
                             "<html><body><img src=\"" + not_a_picture + "\" /></body></html>",
                             "stu_file", 0);
  SettleSends();
  // Lets anything sent before it come through first. Without the fence an empty list could just
  // mean that a frame had not arrived yet.
  Fence();
  EXPECT_TRUE(SentOfType("send_msg").empty());
  EXPECT_TRUE(bubbles_.empty());
  EXPECT_EQ(tips, std::vector<std::u16string>{u"暂不支持该图片的发送"});
  // The rich text still counts as a use of the session; the vanished file does not.
  EXPECT_EQ(activated_, std::vector<std::string>{"stu_file"});
}

TEST_F(ChatControllerTest, AFileMessageCarriesItsNameSizeAndExtensionAndReportsProgress) {
  // Two dots in the name show that the extension is only the last part, with its dot: ".gz", not
  // ".tar.gz". The ten characters written give the size 10.
  const QString path = WriteTestFile("notes.tar.gz", "0123456789");
  const Json::Value sent =
      SentFor([&] { chat_->SendFileMessage("team_files", QFileInfo(path), 1); })["msg"];
  EXPECT_EQ(sent["to_type"].asInt(), 1);
  EXPECT_EQ(sent["msg_type"].asInt(), 6);
  const Json::Value attach = nim::ReadJsonObject(sent["msg_attach"].asString());
  EXPECT_EQ(attach["name"].asString(), "notes.tar.gz");
  EXPECT_EQ(attach["ext"].asString(), ".gz");
  EXPECT_EQ(attach["size"].asInt64(), 10);
  // The copy keeps the concrete type of its record, so the cast tells whether the right kind of
  // bubble was made.
  auto* bubble = dynamic_cast<FileBubbleInfo*>(bubbles_.back().get());
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->transfer_state, kFileTransferSending);
  ASSERT_NE(bubble->upload_progress, nullptr);
}

TEST_F(ChatControllerTest, APictureIsPreparedIntoTheSessionsImageFolderUnderItsMessageId) {
  QTemporaryDir dir;
  // Only photo.jpg is written. The html below names photo_thumb.jpg, which does not exist, so the
  // send must get from the thumbnail's name to the full picture; the width and height of 200 and
  // 100 confirm that it did.
  const QString source = dir.filePath("photo.jpg");
  QImage photo(200, 100, QImage::Format_RGB32);
  photo.fill(Qt::red);
  ASSERT_TRUE(photo.save(source, "JPG"));
  // Any type but 0 is a team.
  const Json::Value sent = SentFor([&] {
    // Type 5 must arrive as to_type 1, which is what the check of the frame below expects.
    chat_->SendRichTextMessage(
        QString(QChar(0xFFFC)),
        "<html><body><img src=\"" + dir.filePath("photo_thumb.jpg") + "\" /></body></html>",
        "team_pics", 5);
  })["msg"];
  const std::string id = sent["client_msg_id"].asString();
  EXPECT_EQ(sent["msg_type"].asInt(), 1);
  EXPECT_EQ(sent["to_type"].asInt(), 1);
  EXPECT_EQ(sent["to_accid"].asString(), "team_pics");
  const Json::Value attach = nim::ReadJsonObject(sent["msg_attach"].asString());
  EXPECT_EQ(attach["w"].asInt(), 200);
  EXPECT_EQ(attach["h"].asInt(), 100);
  auto* bubble = dynamic_cast<ImageBubbleInfo*>(bubbles_.back().get());
  ASSERT_NE(bubble, nullptr);
  const QFileInfo prepared(QString::fromStdU16String(bubble->local_path));
  // The prepared file is named by the bare message id, without an extension, in a folder named by
  // the account followed directly by the session id.
  EXPECT_EQ(prepared.fileName().toStdString(), id);
  EXPECT_TRUE(prepared.absolutePath().endsWith("/im_files/teacher01team_pics/image"))
      << prepared.absolutePath().toStdString();
  // The size announced is that of the prepared file, not of the source, since the two need not
  // have the same length.
  EXPECT_EQ(attach["size"].asInt64(), prepared.size());
}

// Pictures, files and recordings are read on the helper thread: while it stands
// still nothing after the first picture shows, and then every part shows in the
// order written, the later sends behind them, a picture that is none only as the tip.
TEST_F(ChatControllerTest, PartsShowInTheOrderWrittenWhileTheirPicturesAreCheckedAside) {
  QTemporaryDir dir;
  QImage photo(40, 30, QImage::Format_RGB32);
  photo.fill(Qt::green);
  ASSERT_TRUE(photo.save(dir.filePath("first.png")));
  const QString not_a_picture = WriteTestFile("second.png", "not a picture");
  const QString file = WriteTestFile("order.pdf", "pdf");
  const QString voice = WriteTestFile("order.aac", "aac");
  std::vector<std::u16string> tips;
  SendingObserver observer;
  observer.OnShowTip = [&](std::u16string tip) { tips.push_back(tip); };
  ScopedRemovers removers;
  removers += chat_->RegisterSendingObserver(observer);
  const QChar picture(0xFFFC);
  // Text and html must describe the same five parts in the same order: text, picture, text,
  // picture, text. Only the first picture can be loaded.
  const QString html = "<html><body><p>甲<img src=\"" + dir.filePath("first.png") +
                       "\" />乙<img src=\"" + not_a_picture + "\" />丙</p></body></html>";

  // While the helper is held no picture can be checked, so whatever shows inside this closure did
  // not wait for it. The assertion inside leaves only the closure, and the helper can still be let
  // go.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    chat_->SendRichTextMessage(QString("甲") + picture + "乙" + picture + "丙", html, "stu_order",
                               0);
    chat_->SendRichTextMessage("丁", "<html><body><p>丁</p></body></html>", "stu_order", 0);
    // These sends need the helper too, but must also queue behind the rich text, or a quick file
    // could overtake a slow picture.
    chat_->SendFileMessage("stu_order", QFileInfo(file), 0);
    chat_->SendAudioMessage("stu_order", 0, voice.toStdString(), 1000);
    QCoreApplication::processEvents();
    ASSERT_EQ(bubbles_.size(), 1u);
    EXPECT_EQ(bubbles_[0]->summary, u"甲");
    // The session counts as used only when a send has got through its parts, and the first one is
    // still stuck at its picture.
    EXPECT_TRUE(activated_.empty());
  }));
  SettleSends();

  std::vector<std::string> shown;
  for (const auto& bubble : bubbles_) {
    // Texts are named by their content and other bubbles by the number of their kind, so one list
    // of strings can express the whole order.
    shown.push_back(bubble->GetKind() == kBubbleText ? UTF16ToUTF8(bubble->summary)
                                                     : std::to_string(bubble->GetKind()));
  }
  // Seven entries for the four sends: the second picture leaves no gap or substitute, and its
  // neighbours follow each other directly.
  const std::vector<std::string> in_order = {"甲",
                                             std::to_string(kBubbleImage),
                                             "乙",
                                             "丙",
                                             "丁",
                                             std::to_string(kBubbleFile),
                                             std::to_string(kBubbleAudio)};
  EXPECT_EQ(shown, in_order);
  EXPECT_EQ(tips, std::vector<std::u16string>{u"暂不支持该图片的发送"});
  // One activation for each send, not for each part: the rich text counts once although it showed
  // four bubbles.
  EXPECT_EQ(activated_, std::vector<std::string>(4, "stu_order"));
}

TEST_F(ChatControllerTest, ARecordingIsSentWithItsDurationOnlyWhileItsFileExists) {
  const QString path = WriteTestFile("voice.aac", "aac");
  const Json::Value sent =
      SentFor([&] { chat_->SendAudioMessage("stu_voice", 0, path.toStdString(), 3200); })["msg"];
  EXPECT_EQ(sent["msg_type"].asInt(), 2);
  EXPECT_EQ(nim::ReadJsonObject(sent["msg_attach"].asString())["dur"].asInt(), 3200);
  auto* bubble = dynamic_cast<AudioBubbleInfo*>(bubbles_.back().get());
  ASSERT_NE(bubble, nullptr);
  // The frame keeps the 3200 milliseconds, while the bubble shows seconds rounded up: 3.2 becomes
  // 4, where rounding to the nearest would give 3.
  EXPECT_EQ(bubble->duration_seconds, 4);

  ASSERT_TRUE(QFile::remove(path));
  chat_->SendAudioMessage("stu_voice", 0, path.toStdString(), 3200);
  SettleSends();
  Fence();
  // The first recording's frame was already taken by SentFor, so a frame found here would come
  // from the second send.
  EXPECT_TRUE(SentOfType("send_msg").empty());
  EXPECT_EQ(bubbles_.size(), 1u);
}

TEST_F(ChatControllerTest, ReceivedMessagesBecomeLiveBubblesInOrderWithTheirUnreadCounts) {
  std::vector<std::pair<std::string, int>> unread;
  SessionObserver observer;
  observer.OnSessionUnreadCount = [&](std::string id, int count) { unread.push_back({id, count}); };
  ScopedRemovers removers;
  removers += MessageViewController::GetInstance()->RegisterSessionObserver(observer);

  std::vector<nim::IMMessage> batch;
  for (int i = 1; i <= 3; ++i) {
    batch.push_back(
        nim::IMMessage::FromJson(IncomingText("stu_batch", std::to_string(i), 700 + i)["msg"]));
  }
  // The batch is delivered on the helper thread and the bubbles reach this thread through its
  // event loop, hence the wait that follows.
  ASSERT_TRUE(RunOnUiHelper([&] { SessionManager::GetInstance()->OnReceiveMsgs(batch); }));
  ASSERT_TRUE(WaitUntil([this] { return bubbles_.size() == 3; }));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bubbles_[i]->GetMessageId(), batch[i].client_msg_id);
    EXPECT_TRUE(bubbles_[i]->IsLive());
    EXPECT_EQ(bubbles_[i]->GetDirection(), kBubbleReceived);
  }
  // Even within one batch the count is reported after each message, as 1, 2, 3, and not once as 3.
  const std::vector<std::pair<std::string, int>> expected = {
      {"stu_batch", 1}, {"stu_batch", 2}, {"stu_batch", 3}};
  EXPECT_EQ(unread, expected);
  ASSERT_EQ(last_messages_.size(), 3u);
  EXPECT_EQ(last_messages_[2].summary, u"3");
  EXPECT_EQ(last_messages_[2].time, 1600000000703);
}

// The service counts every message it delivers as unread; one read on screen must be
// cleared there too, or the next total the service reports brings it back.
TEST_F(ChatControllerTest, AMessageReadOnScreenIsReadAtTheServiceToo) {
  // The message comes from stu_screen in each case. The reset is due only if that chat is the one
  // shown and the window is active; the type must not matter to the decision, but must be passed
  // on in the request.
  struct Case {
    const char* name;
    std::string shown;
    bool active;
    int to_type;
    bool reset;
  };
  const Case cases[] = {
      {"peer on screen", "stu_screen", true, 0, true},
      {"team on screen", "stu_screen", true, 1, true},
      {"window not active", "stu_screen", false, 0, false},
      {"another chat shown", "stu_other", true, 0, false},
  };
  MessageModuler* module = MessageModuler::GetInstance();
  int64_t server_id = 900;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    module->SetCurrentSessionId(c.shown);
    module->SetMessageWindowActive(c.active);
    // Drops the frames of the previous case, so that its reset is not taken for one of this case.
    ClearSent();
    // A new server id gives a new client id, "in901" for the first case, so the wait below cannot
    // be met by the bubble of an earlier case.
    Json::Value msg = IncomingText("stu_screen", "hello", ++server_id)["msg"];
    msg["to_type"] = c.to_type;
    const nim::IMMessage message = nim::IMMessage::FromJson(msg);
    ASSERT_TRUE(RunOnUiHelper([&] { SessionManager::GetInstance()->OnReceiveMsg(message); }));
    ASSERT_TRUE(WaitUntil([&] {
      return !bubbles_.empty() && bubbles_.back()->GetMessageId() == message.client_msg_id;
    }));
    if (c.reset) {
      const Json::Value reset = WaitSent("reset_unread");
      EXPECT_EQ(reset["id"].asString(), "stu_screen");
      EXPECT_EQ(reset["to_type"].asInt(), c.to_type);
    } else {
      // No reset can be waited for here; the fence gives a wrongly sent one time to show up.
      Fence();
      EXPECT_TRUE(SentOfType("reset_unread").empty());
    }
  }
  // The module is shared, so the shown chat and active window are put back, or later messages
  // might count as read.
  module->SetCurrentSessionId("");
  module->SetMessageWindowActive(false);
}

// A page of the message log: messages of the session that were kept, never shown live.
void KeepInLog(const std::string& session_id, int count) {
  for (int i = 0; i < count; ++i) {
    // Message 0 is the oldest, at 1600000000800, and each one after it is a millisecond younger.
    nim::IMMessage message = nim::IMMessage::FromJson(
        IncomingText(session_id, "old " + std::to_string(i), 800 + i)["msg"]);
    // The callback may run on another thread, so the flag is atomic. It is shared because a
    // callback that comes after the wait has given up must still have something to write to.
    auto written = std::make_shared<std::atomic<bool>>(false);
    SessionManager::InsertLocalMsg(session_id, message, false,
                                   [written](int, const std::string&) { *written = true; });
    ASSERT_TRUE(WaitUntil([written] { return written->load(); }));
  }
}

TEST_F(ChatControllerTest, HistoryComesTwentyAtATimeOlderEachTimeUntilNoneIsLeft) {
  KeepInLog("stu_history", 25);
  std::vector<size_t> pages;
  for (int page = 0; page < 3; ++page) {
    const size_t before = bubbles_.size();
    chat_->QueryChatHistory("stu_history", 0, 20);
    // A second request while the first is out is not sent.
    chat_->QueryChatHistory("stu_history", 0, 20);
    // Exactly one more status for each page: had the second request gone out, its own answer would
    // add another.
    ASSERT_TRUE(WaitUntil([&] { return statuses_.size() == static_cast<size_t>(page + 1); }));
    pages.push_back(bubbles_.size() - before);
  }
  // Of 25 messages the first page takes 20 and the second the remaining 5. A short page still
  // reports 1; only the empty third page reports 2, that nothing is left.
  EXPECT_EQ(pages, (std::vector<size_t>{20, 5, 0}));
  EXPECT_EQ(statuses_,
            (std::vector<std::string>{"stu_history 1", "stu_history 1", "stu_history 2"}));
  EXPECT_EQ(MessageModuler::GetInstance()->GetOldestTime("stu_history"), 1600000000800);
  for (const auto& bubble : bubbles_) {
    EXPECT_FALSE(bubble->IsLive());
  }
}

TEST_F(ChatControllerTest, ClearingAHistoryEmptiesOnlyThatSessionsLocalLog) {
  KeepInLog("stu_clear", 3);
  KeepInLog("stu_kept", 1);
  chat_->ClearChatHistory("stu_clear", 0);
  // Each answer is awaited before the other session is asked, so the statuses come in a fixed
  // order: 2 for the emptied log and 1 for the one that kept its message.
  for (const char* session : {"stu_clear", "stu_kept"}) {
    const size_t before = statuses_.size();
    chat_->QueryChatHistory(session, 0, 20);
    ASSERT_TRUE(WaitUntil([&] { return statuses_.size() == before + 1; }));
  }
  EXPECT_EQ(statuses_, (std::vector<std::string>{"stu_clear 2", "stu_kept 1"}));
}

TEST_F(ChatControllerTest, AFailedOrUnansweredHistoryQueryLetsTheSessionAskAgain) {
  KeepInLog("stu_retry", 1);
  // A limit of 0 is refused by the SDK without an answer: the query hangs.
  chat_->QueryChatHistory("stu_retry", 0, 0);
  // Supplies the missing answer by hand, with an error code, to end the hanging query.
  ASSERT_TRUE(RunOnUiHelper([] {
    SessionManager::GetInstance()->OnQueryMsgLog(408, "stu_retry", 0, nim::QueryMsglogResult());
  }));
  // The error is handled after it is handed over, so the first new requests may still be refused;
  // asking is repeated until one is answered.
  ASSERT_TRUE(WaitUntil([this] { return AskedUntilAnswered("stu_retry", 1); }));

  chat_->QueryChatHistory("stu_retry", 0, 0);
  ASSERT_FALSE(delayed_.empty());
  // A copy, because the repeated asking below adds to delayed_ and may move its elements.
  const Delayed timeout = delayed_.back();
  EXPECT_EQ(timeout.delay_us, ChatController::kHistoryTimeoutUs);
  ASSERT_TRUE(RunOnUiHelper(timeout.closure));
  ASSERT_TRUE(WaitUntil([this] { return AskedUntilAnswered("stu_retry", 2); }));
  // The query after the error already loaded the only message, so this one finds nothing older.
  EXPECT_EQ(statuses_.back(), "stu_retry 2");
}

TEST_F(ChatControllerTest, AnOldTimeOutLeavesANewerQueryInFlight) {
  chat_->QueryChatHistory("stu_stale", 0, 0);
  const Delayed stale = delayed_.back();
  ASSERT_TRUE(RunOnUiHelper([] {
    SessionManager::GetInstance()->OnQueryMsgLog(408, "stu_stale", 0, nim::QueryMsglogResult());
  }));
  // An accepted query posts a time-out and a refused one does not, so growth of delayed_ shows
  // that the newer query is under way. Its limit of 0 leaves it hanging.
  ASSERT_TRUE(WaitUntil([this] {
    const size_t before = delayed_.size();
    chat_->QueryChatHistory("stu_stale", 0, 0);
    return delayed_.size() > before;
  }));
  ASSERT_TRUE(RunOnUiHelper(stale.closure));
  QCoreApplication::processEvents();
  // Had the stale time-out ended the newer query, the next request would be accepted and would
  // post a time-out of its own. An unchanged count shows that it was refused.
  const size_t before = delayed_.size();
  chat_->QueryChatHistory("stu_stale", 0, 20);
  EXPECT_EQ(delayed_.size(), before);
}

TEST_F(ChatControllerTest, TeamActionsGoToTheHubForTheirTeam) {
  chat_->InviteTeamMembers("team_act", {"stu01", "stu02"});
  const Json::Value invite = WaitSent("team_invite");
  EXPECT_EQ(invite["tid"].asString(), "team_act");
  EXPECT_EQ(invite["accids"].size(), 2u);
  chat_->LeaveTeam("team_act");
  EXPECT_EQ(WaitSent("team_leave")["tid"].asString(), "team_act");
  chat_->DismissTeam("team_act");
  EXPECT_EQ(WaitSent("team_dismiss")["tid"].asString(), "team_act");
}

TEST_F(ChatControllerTest, ASessionClickReachesEveryClickObserver) {
  std::vector<std::string> clicks;
  ScopedRemovers removers;
  removers +=
      chat_->RegisterSessionClickObserver([&](std::string id) { clicks.push_back("a" + id); });
  removers +=
      chat_->RegisterSessionClickObserver([&](std::string id) { clicks.push_back("b" + id); });
  chat_->NotifySessionClicked("1");
  // The order in which observers are called is not part of what is checked, so it is sorted away.
  std::sort(clicks.begin(), clicks.end());
  EXPECT_EQ(clicks, (std::vector<std::string>{"a1", "b1"}));
}

}  // namespace

namespace {

// The service lists the session with its last message, which the new installation's
// message log does not hold.
void ListWithLastMessage(const std::string& session_id, int msg_type, const std::string& body,
                         const std::string& attach) {
  nim::SessionDataList listed;
  nim::SessionData entry;
  entry.id = session_id;
  // A client id made from the session id, so that tests can recognise this message among the
  // bubbles.
  entry.msg_client_id = session_id + "-last";
  entry.msg_server_id = 42;
  entry.msg_from_account = session_id;
  entry.msg_time = 1600000009000;
  entry.msg_type = msg_type;
  entry.msg_body = body;
  entry.msg_attach = attach;
  listed.sessions.push_back(entry);
  // Hands the list to the module as a successful answer, code 0, without going through the driver.
  MessageModuler::GetInstance()->OnQueryChatList(0, listed);
}

}  // namespace

// A row that shows a message has a chat that shows it, log or no log.
TEST_F(ChatControllerTest, AChatWithNothingLoggedShowsTheLastMessageItsRowShows) {
  ListWithLastMessage("stu_new_text", 0, "老师好", "");
  ListWithLastMessage("stu_new_picture", 1, "",
                      "{\"url\":\"https://localhost/nos/a.png\",\"w\":20,\"h\":10}");
  // The last session is neither listed nor logged: it must get its status but no bubble, which is
  // why two bubbles are expected for three queries.
  for (const char* session : {"stu_new_text", "stu_new_picture", "stu_unlisted"}) {
    const size_t before = statuses_.size();
    chat_->QueryChatHistory(session, 0, 5);
    ASSERT_TRUE(WaitUntil([&] { return statuses_.size() == before + 1; }));
  }
  // The status is 2 even where a bubble is shown: the log itself had nothing, and the shown
  // message came from the list.
  EXPECT_EQ(statuses_,
            (std::vector<std::string>{"stu_new_text 2", "stu_new_picture 2", "stu_unlisted 2"}));
  ASSERT_EQ(bubbles_.size(), 2u);
  EXPECT_EQ(bubbles_[0]->GetMessageId(), "stu_new_text-last");
  EXPECT_EQ(bubbles_[0]->summary, u"老师好");
  EXPECT_EQ(bubbles_[0]->GetDirection(), kBubbleReceived);
  EXPECT_EQ(bubbles_[0]->GetMessageTime(), 1600000009000);
  EXPECT_FALSE(bubbles_[0]->IsLive());
  EXPECT_EQ(bubbles_[1]->GetKind(), kBubbleImage);

  // Older history, asked for below it, adds nothing twice.
  chat_->QueryChatHistory("stu_new_text", 0, 20);
  ASSERT_TRUE(WaitUntil([&] { return statuses_.size() == 4; }));
  EXPECT_EQ(statuses_.back(), "stu_new_text 2");
  EXPECT_EQ(bubbles_.size(), 2u);
}

// A flood of received messages reaches the views a slice at a time, in order, and
// each message is counted.
TEST_F(ChatControllerTest, AFloodOfReceivedMessagesReachesTheViewsInSlices) {
  int deliveries = 0;
  ChatObserver counter;
  counter.OnNewBubbles = [&deliveries](BubbleList) { ++deliveries; };
  ScopedRemovers removers;
  removers += MessageViewController::GetInstance()->RegisterChatObserver(counter);
  // Has to be a multiple of kReceivedSlice: the division below rounds down and would miss a last,
  // shorter slice.
  const int count = 1000;
  std::vector<nim::IMMessage> flood;
  for (int i = 0; i < count; ++i) {
    flood.push_back(
        nim::IMMessage::FromJson(IncomingText("stu_flood", std::to_string(i), 20000 + i)["msg"]));
  }
  ASSERT_TRUE(RunOnUiHelper([&] { SessionManager::GetInstance()->OnReceiveMsgs(flood); }));
  ASSERT_TRUE(WaitUntil([this] { return bubbles_.size() == count; }));
  EXPECT_EQ(deliveries, count / static_cast<int>(ChatController::kReceivedSlice));
  // Each body is its index in the flood, so this finds lost, repeated and swapped messages, also
  // across the edge between two slices.
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(bubbles_[i]->summary, UTF8ToUTF16(std::to_string(i)));
  }
  EXPECT_EQ(MessageModuler::GetInstance()->GetSessionInfo("stu_flood").unread_count, count);
}
