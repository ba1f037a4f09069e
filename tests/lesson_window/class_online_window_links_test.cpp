/*
 * Follows a lesson window through lost and recovered links, messages from the student and answers
 * that come from other threads. The tests call the window's slots directly, as the signalling and
 * call services would, and read the outcome from its link states, its countdown label, the
 * link-lost box and the lists kept by the fake channels. In the link states checked here, 2 is
 * connected, 1 is lost and counting down, and 3 is given up. Open must come before any slot is
 * called, and a test that closes the window itself must clear the pointer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <json/value.h>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/app_config.h"
#include "foundation/json_parse.h"
#include "foundation/task_thread_ids.h"
#include "lesson/board/board_records.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/core/class_manager.h"
#include "login/login_account_info.h"
#include "foundation/literal_text.h"
#include "lesson/core/class_image_manager.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/link_message.h"
#include "lesson/window/ui/class_function_box.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_window.h"
#include "fake_link_channels.h"
#include "platform/nim/nim_msg_def.h"
#include "rtc/channel/channel_factory.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

// Received commands run on the course-command thread, as in the program.
const bool kLinksThreadsStarted = StartTaskThreadsOnTestClock(TaskThreadBit(kThreadCourseCommand));

// The student has one account for Agora events and another for NetEase member events. An event
// that carries the wrong one is treated as a stranger's.
constexpr char kPeer[] = "s_lin_agora";
constexpr char kPeerAccid[] = "s_lin";
constexpr int64_t kImId = 7001;

// An invite method of 1 makes a signalling call, whose losses count down; 0 makes a NetEase call,
// which gives up at once.
One2OneCallInfo LessonCall(int invite_method = 1) {
  One2OneCallInfo info;
  info.peerAgoraAccount = kPeer;
  info.peerAccid = kPeerAccid;
  info.servImId = kImId;
  info.channelName = "lesson-channel";
  info.inviteMethod = invite_method;
  info.isCaller = false;
  return info;
}

// The open link-lost box, or null.
ClassFunctionBox* OpenBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<ClassFunctionBox*>(widget); box && box->isVisible()) {
      return box;
    }
  }
  return nullptr;
}

void CloseBoxes() {
  // topLevelWidgets() returns a list of its own, so closing boxes inside the loop does not disturb
  // it.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<ClassFunctionBox*>(widget)) {
      widget->close();
    }
  }
  // Boxes waiting for deleteLater() are removed now, so that the next OpenBox cannot come upon an
  // old one.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window of a lesson on fake channels; the service and the lesson commands
// are recorded, never sent.
class LinksFixture : public ::testing::Test {
protected:
  void SetUp() override {
    LessonWindowCalls calls;
    // The argument is an untyped pointer whose meaning depends on the command, so it is read as a
    // 64-bit time only for the synchronise command. It is copied during the call and the pointer
    // is not kept.
    calls.send_command = [this](int type, const void* first, const void*) {
      commands.push_back(type);
      if (type == SYNCHRONIZE_DATA_TYPE) {
        sync_times.push_back(*static_cast<const int64_t*>(first));
      }
    };
    calls.upload_notes = [](std::vector<UploadCourseware>) {};
    SetLessonWindowCalls(calls);
    ChannelFactory::GetInstance().SetDataChannel(data);
    ChannelFactory::GetInstance().SetChatChannel(chat);
    // The tests start from a joined channel; those about rejoining take this back first.
    data->SetJoined(true);
    // No batch of an earlier case is still waiting for its announcement's answer.
    ClassImageManager::GetInstance()->Reset();
    ClassImageManager::GetInstance()->SetApiPaths({{"api_get_pic_page", "/weixin/getNextPageNum/"},
                                                   {"api_notify_local_page", "/weixin/check-num/"},
                                                   {"api_post_url", "/weixin/push-pic-url/"},
                                                   {"api_fetch_upload", "/weixin/fetch-upload/"},
                                                   {"api_upload_success", "/weixin/sync-success/"},
                                                   {"api_get_token", "/file-upload/token"}});
  }

  void TearDown() override {
    CloseBoxes();
    // The window is closed while its channels are still set. The pointer is a plain one, so it
    // must be null if the test has already closed the window.
    if (window) {
      window->CloseForAppExit();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ChannelFactory::GetInstance().SetDataChannel(nullptr);
    ChannelFactory::GetInstance().SetChatChannel(nullptr);
    // The recorded calls capture the fixture and must not outlive it.
    SetLessonWindowCalls({});
  }

  void Open(const One2OneCallInfo& info = LessonCall()) {
    ShowClassOnlineWindow(info);
    window = FindClassOnlineWindow();
    ASSERT_NE(window, nullptr);
    // Opening sends commands and messages of its own. Both lists are emptied so that they hold
    // only what the test causes.
    commands.clear();
    data->controls.clear();
  }

  // Calls the timer's slot by hand, so a countdown of a minute takes no real time.
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) {
      window->SlotUpdateReconnectTime();
    }
  }

  QString CountdownText(const char* key, int seconds) const {
    return GetLiteralText(key) + QString::number(seconds) + GetLiteralText("second_with_brack");
  }

  // Gives 0 when nothing has been sent, which the tests use as "no message".
  int LastControlCode() const {
    return data->controls.empty() ? 0 : LinkMessage::ReadCode(data->controls.back().second);
  }

  static constexpr int SYNCHRONIZE_DATA_TYPE = 53;
  RequestRecorder recorder;
  std::shared_ptr<FakeLinkDataChannel> data = std::make_shared<FakeLinkDataChannel>();
  std::shared_ptr<FakeLinkChatChannel> chat = std::make_shared<FakeLinkChatChannel>();
  std::vector<int> commands;
  std::vector<int64_t> sync_times;
  ClassOnlineWindow* window = nullptr;
};

// One way to lose the link and the texts it must lead to. The lose field is a plain function
// pointer, so its lambdas can capture nothing and get the window as an argument.
struct LossCase {
  const char* name;
  void (*lose)(ClassOnlineWindow* window);
  const char* countdown_key;
  const char* tip_key;
  const char* button_key;
  // True if the button in the box ends the lesson; otherwise it only dismisses the box.
  bool button_ends;
};

TEST_F(LinksFixture, ALossCountsDownFromSixtyAndPutsUpItsBoxOnTheSixtySecondTick) {
  const LossCase cases[] = {
      {"own link", [](ClassOnlineWindow* w) { w->SlotAgoraSignallingLogout(1); },
       "self_net_unstable", "network_connection_stable_check_network", "coach_end", true},
      {"peer", [](ClassOnlineWindow* w) { w->SlotAgoraSignallingChannelUserLeaved(kPeer, 0); },
       "peer_net_unstable", "students_disconnected_course_over", "ok", false},
  };
  for (const LossCase& loss : cases) {
    SCOPED_TRACE(loss.name);
    Open();
    loss.lose(window);
    QLabel* label = window->GetReconnectLabel();
    EXPECT_TRUE(label->isVisible());
    // The label is placed from the right edge: in a window 1200 wide it would start at 610.
    EXPECT_EQ(label->pos(), QPoint(window->width() - 590, 98));
    EXPECT_TRUE(window->GetReconnectTimer()->isActive());
    EXPECT_EQ(label->text(), CountdownText(loss.countdown_key, 60));
    // The loss itself already shows 60. The first tick shows 60 again, the next 59, and the
    // sixty-first 0, still without a box. One more tick takes the label down and puts the box up.
    for (int shown = 60; shown >= 0; --shown) {
      Tick();
      EXPECT_EQ(label->text(), CountdownText(loss.countdown_key, shown));
    }
    EXPECT_EQ(OpenBox(), nullptr);
    Tick();
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(window->GetReconnectTimer()->isActive());
    ClassFunctionBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->TipLabel()->text(), GetLiteralText(loss.tip_key));
    EXPECT_EQ(box->ActionButton()->text(), GetLiteralText(loss.button_key));
    // The peer's state ends at 3 in both cases, also when it was the own link that was lost.
    EXPECT_EQ(window->GetPeerLinkState(), 3);
    // Only the own link's box ends the lesson, at the service too.
    box->ActionButton()->click();
    EXPECT_EQ(window->IsBillingEnded(), loss.button_ends);
    CloseBoxes();
    // The next case needs a new window, so this one is closed and deleted here. The pointer is
    // cleared so that TearDown does not use it again.
    window->CloseForAppExit();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = nullptr;
  }
}

TEST_F(LinksFixture, TheStudentsLeavingIsToldAndItsReturnResynchronisesOnce) {
  Open();
  window->SlotAgoraSignallingChannelUserLeaved(kPeer, 0);
  ASSERT_EQ(data->controls.size(), 1u);
  EXPECT_EQ(data->controls[0].first, kPeer);
  EXPECT_EQ(LastControlCode(), LinkMessage::kPeerLeft);
  EXPECT_EQ(window->GetPeerLinkState(), 1);
  Tick(2);
  // Code 3 from the student reports the return. The state changes at once, and by the next tick
  // the label is down and the timer has stopped.
  window->SlotAgoraSignallingMessageInstantReceive(kPeer, 0, LinkMessage::Write(3, 0));
  EXPECT_EQ(window->GetPeerLinkState(), 2);
  Tick();
  EXPECT_FALSE(window->GetReconnectLabel()->isVisible());
  EXPECT_FALSE(window->GetReconnectTimer()->isActive());
  EXPECT_EQ(commands, std::vector<int>{SYNCHRONIZE_DATA_TYPE});
  // The two ticks before the return showed 60 and 59, and after the recovering tick the count
  // still reads 59.
  EXPECT_EQ(window->GetReconnectCountdown(), 59);

  // The next loss starts from where the recovery left the countdown.
  window->SlotAgoraSignallingLogout(0);
  EXPECT_EQ(window->GetReconnectLabel()->text(), CountdownText("self_net_unstable", 59));
}

TEST_F(LinksFixture, AStudentBelowVersionSevenIsNotAskedToSynchronise) {
  Open();
  // The first value is the student's client version. In the test above none was received and the
  // synchronise command was sent, so an unknown version is not treated as an old one.
  window->SlotCommandExchangeData(6, 1);
  EXPECT_EQ(window->GetPeerClientVersion(), 6);
  window->SlotAgoraSignallingChannelUserLeaved(kPeer, 0);
  window->SlotAgoraSignallingMessageInstantReceive(kPeer, 0, LinkMessage::Write(3, 0));
  Tick();
  // The return is handled as before, but without the synchronise command.
  EXPECT_TRUE(commands.empty());
}

TEST_F(LinksFixture, RejoiningAfterALostLinkReconnectsOrPutsUpTheBox) {
  Open();
  window->SlotAgoraSignallingLogout(1);
  // The logout clears the joined flag, and that is what makes the next login ask for a rejoin.
  EXPECT_FALSE(data->GetJoinInfo().joined);
  window->SlotAgoraSignallingLogin(5, 0);
  ASSERT_EQ(data->rejoins.size(), 1u);

  // A failed rejoin puts up the box at once and leaves the countdown running.
  data->rejoins[0]("lesson-channel", 3);
  ASSERT_TRUE(WaitUntil([] { return OpenBox() != nullptr; }));
  EXPECT_EQ(OpenBox()->ActionButton()->text(), GetLiteralText("coach_end"));
  EXPECT_EQ(window->GetSelfLinkState(), 0);
  EXPECT_TRUE(window->GetReconnectTimer()->isActive());
  CloseBoxes();

  window->SlotAgoraSignallingLogin(5, 0);
  ASSERT_EQ(data->rejoins.size(), 2u);
  // Emptied so that the last control message can only come from the successful rejoin.
  data->controls.clear();
  data->rejoins[1]("lesson-channel", 0);
  ASSERT_TRUE(WaitUntil([&] { return window->GetSelfLinkState() == 2; }));
  EXPECT_TRUE(data->GetJoinInfo().joined);
  EXPECT_EQ(LastControlCode(), LinkMessage::kReconnected);
  // Joined again: a login asks no further rejoin.
  window->SlotAgoraSignallingLogin(5, 0);
  EXPECT_EQ(data->rejoins.size(), 2u);
}

TEST_F(LinksFixture, OnlyTheFirstReconnectingRetryCounts) {
  Open();
  // A second retry with no first one before it is ignored: no state change and no countdown.
  window->SlotAgoraSignallingReconnecting(2);
  EXPECT_EQ(window->GetSelfLinkState(), 2);
  EXPECT_FALSE(window->GetReconnectTimer()->isActive());
  window->SlotAgoraSignallingReconnecting(1);
  EXPECT_EQ(window->GetSelfLinkState(), 1);
  EXPECT_FALSE(data->GetJoinInfo().joined);
  window->SlotAgoraSignallingReconnected(0);
  // The return brings the state back to 2 without a rejoin and tells the student with a control
  // message.
  EXPECT_EQ(window->GetSelfLinkState(), 2);
  EXPECT_EQ(LastControlCode(), LinkMessage::kReconnected);
}

TEST_F(LinksFixture, LinkMessagesAnswerOnlyWhileJoined) {
  Open();
  // Code 2 gets one answer, but only while the channel is joined. Text that is not JSON and a code
  // without a meaning are dropped silently.
  const struct {
    bool joined;
    std::string text;
    size_t answers;
  } cases[] = {
      {true, LinkMessage::Write(2, 1), 1},
      {false, LinkMessage::Write(2, 1), 0},
      {true, "not json", 0},
      {true, R"({"code":7})", 0},
  };
  for (const auto& c : cases) {
    data->SetJoined(c.joined);
    data->controls.clear();
    window->OnP2PMessage(c.text);
    EXPECT_EQ(data->controls.size(), c.answers) << c.text;
  }
  // The last case sent nothing, so the list is empty and the code reads 0.
  EXPECT_EQ(LastControlCode(), 0);
}

TEST_F(LinksFixture, ReceiveQualityGivesTheSignalLevel) {
  Open();
  const struct {
    int receive;
    int level;
  } cases[] = {{0, 0}, {4, 1}, {3, 2}, {2, 3}, {1, 4}, {7, 5}, {-1, 5}};
  // From 1 to 4 a lower number is better: 1 gives level 4 and 4 gives level 1. Zero stays 0, and
  // values outside that range, such as 7 and -1, give 5.
  for (const auto& c : cases) {
    window->SlotNetworkQuality(0, 1, c.receive);
    // The level is part of the label's object name, so finding a label under the new name shows
    // that the level has changed.
    EXPECT_NE(window->GetLeftBar()->findChild<QLabel*>(QString("lb_classroom_net%1").arg(c.level)),
              nullptr)
        << c.receive;
  }
  const struct {
    int status;
    int level;
  } zego[] = {{0, 4}, {1, 3}, {2, 2}, {7, 1}};
  // The Zego status is mapped apart from the one above: 0, 1 and 2 give 4, 3 and 2, and the
  // out-of-range 7 gives 1.
  for (const auto& c : zego) {
    window->SlotSetZegoNetStatus(c.status);
    EXPECT_NE(window->GetLeftBar()->findChild<QLabel*>(QString("lb_classroom_net%1").arg(c.level)),
              nullptr)
        << c.status;
  }
}

TEST_F(LinksFixture, AnotherAccountsLinkEventsChangeNothing) {
  Open(LessonCall(1));
  window->SlotAgoraSignallingChannelUserLeaved("someone_else", 0);
  window->SlotNimMemberNotifyCallback("lesson-channel", 1, "someone_else", 1);
  EXPECT_EQ(window->GetPeerLinkState(), 2);
  EXPECT_FALSE(window->GetReconnectTimer()->isActive());
  EXPECT_TRUE(data->controls.empty());
  // The channel must be joined here. Otherwise the messages would go unanswered whoever sent them,
  // and the empty list would prove nothing.
  data->SetJoined(true);
  window->SlotAgoraSignallingMessageInstantReceive("someone_else", 0, LinkMessage::Write(2, 1));
  window->SlotNimControlNotifyCallback("lesson-channel", LinkMessage::Write(2, 1), "someone_else");
  EXPECT_TRUE(data->controls.empty());

  // The peer's NetEase leaving and return move the peer's state.
  window->SlotNimMemberNotifyCallback("lesson-channel", 1, kPeerAccid, 1);
  EXPECT_EQ(window->GetPeerLinkState(), 1);
  window->SlotNimMemberNotifyCallback("lesson-channel", 1, kPeerAccid, 0);
  EXPECT_EQ(window->GetPeerLinkState(), 2);
}

TEST_F(LinksFixture, PhonePicturesCountOnlyForTheLessonsCallFromServiceHosts) {
  Open();
  nim::IMMessage message;
  int emitted = 0;
  QObject::connect(window, &ClassOnlineWindow::SignalMobilePhoneImage,
                   [&](std::vector<std::string>) { ++emitted; });
  // In turn: the id of another call, another message type, a plain http address, and text that is
  // not JSON.
  const std::string texts[] = {
      R"({"type":"1","imId":"7002","urlList":["https://a/b.png"]})",
      R"({"type":"2","imId":"7001","urlList":["https://a/b.png"]})",
      R"({"type":"1","imId":"7001","urlList":["http://a/b.png"]})",
      "not json",
  };
  for (const std::string& text : texts) {
    message.msg_attach = text;
    window->OnFilteredImMessage(message);
  }
  // Lets a queued signal arrive before the count is checked.
  QApplication::processEvents();
  EXPECT_EQ(emitted, 0);

  // The API host is a setting of the whole process, so the old value is kept and put back at the
  // end.
  const std::string configured = AppConfig::GetApiHost();
  const std::string host = "https://api.example-service.test";
  AppConfig::SetApiHost(host);
  std::vector<std::string> got;
  QObject::connect(window, &ClassOnlineWindow::SignalMobilePhoneImage,
                   [&](std::vector<std::string> urls) { got = urls; });
  // Two addresses on the service's own host, one with http and one with https. Only the https one
  // comes through, so unfit addresses are removed one by one and do not spoil the whole message.
  message.msg_attach =
      R"({"type":"1","imId":"7001","urlList":["http://api.example-service.test/p/0.jpg",")" + host +
      R"(/p/1.jpg"]})";
  window->OnFilteredImMessage(message);
  QApplication::processEvents();
  EXPECT_EQ(got, std::vector<std::string>{host + "/p/1.jpg"});
  AppConfig::SetApiHost(configured);
}

TEST_F(LinksFixture, OwnDataRunsOnlyBetweenTheTeachersEndAndTheStudents) {
  // The window tells its own messages from the student's by the login account, so that account is
  // set before the lesson opens.
  LoginAccountInfo::VendorAccounts accounts;
  accounts.agora_user = "t_wang_agora";
  GetLoginAccountInfo().SetVendorAccounts(accounts);
  Open();
  QSignalSpy exchanges(ClassManager::GetInstance(), &ClassManager::SignalCommandExchangeData);
  // Delivers one command as if from the given account and waits for its thread. The count is a
  // running total, so an unchanged number means the command was dropped.
  const auto receive = [&](const char* account) {
    window->SlotAgoraMessageChannelReceive("lesson-channel", account, 0, "13:8,1;");
    EXPECT_TRUE(FlushTaskThread(kThreadCourseCommand));
    return exchanges.count();
  };
  EXPECT_EQ(receive("t_wang_agora"), 0);
  EXPECT_EQ(receive("someone_else"), 0);
  EXPECT_EQ(receive(kPeer), 1);
  // From here until the student's end, commands sent from the teacher's own account are run as
  // well.
  window->EndBilling();
  ASSERT_TRUE(window->IsBillingEnded());
  EXPECT_EQ(receive("t_wang_agora"), 2);

  // The student's end after the teacher's starts no second end.
  window->SlotCommandEndCourse();
  EXPECT_TRUE(window->IsStudentEnded());
  // The student's end turns the billing flag back to false, and with it the teacher's own commands
  // are dropped again. The peer-ended flag stays false because the teacher ended first.
  EXPECT_FALSE(window->IsBillingEnded());
  EXPECT_FALSE(window->IsPeerEnded());
  EXPECT_EQ(receive("t_wang_agora"), 2);
  EXPECT_EQ(receive(kPeer), 2);
  // The accounts are global and would otherwise carry over into the next test.
  GetLoginAccountInfo().SetVendorAccounts({});
}

// The teacher's board keeps her own view: the student's page turn is recorded as
// the page the student is on, and the page the teacher is shown stays.
TEST_F(LinksFixture, TheStudentsPageChangeReachesTheBoardWithoutMovingTheTeachersView) {
  // The text is a command number, a colon and a page; kind and page are what the remote board must
  // then report.
  struct Case {
    const char* text;
    int kind;
    int page;
  };
  const Case cases[] = {
      {"22:1;", kBoardWhite, 1}, {"23:1;", kBoardPicture, 1}, {"24:0;", kBoardPPTImages, 0}};
  Open();
  CoursewareBoards* boards = window->GetLeftBar()->Boards();
  // The white and picture cases turn to page 1, so that page is added for each. The third case
  // uses page 0 of its kind and needs nothing added here.
  for (const int kind : {kBoardWhite, kBoardPicture}) {
    CoursewareBoardInfo page;
    page.kind = kind;
    page.index = 1;
    boards->AddBoard(page);
  }
  // Taken after the pages are added, so that it holds the view which the student's turns must
  // leave alone.
  const CoursewareBoardInfo shown = boards->GetShownBoardInfo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    window->SlotAgoraMessageChannelReceive("lesson-channel", kPeer, 0, c.text);
    ASSERT_TRUE(FlushTaskThread(kThreadCourseCommand));
    // The command runs on its own thread and reaches the boards as a queued call, so the thread is
    // flushed first and the call delivered afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    const CoursewareBoardInfo remote = boards->GetRemoteBoardInfo();
    EXPECT_EQ(remote.kind, c.kind);
    EXPECT_EQ(remote.index, c.page);
    EXPECT_NE(remote.board, nullptr);
    EXPECT_EQ(boards->GetShownBoardInfo().kind, shown.kind);
    EXPECT_EQ(boards->GetShownBoardInfo().board, shown.board);
  }
  // Someone else's page turn is not the student's.
  window->SlotAgoraMessageChannelReceive("lesson-channel", "someone_else", 0, "22:0;");
  ASSERT_TRUE(FlushTaskThread(kThreadCourseCommand));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  // Still the kind from the last case above, since the stranger's command for the white board was
  // dropped.
  EXPECT_EQ(boards->GetRemoteBoardInfo().kind, kBoardPPTImages);
}

TEST_F(LinksFixture, TheStudentsEndIsAcceptedOnce) {
  Open();
  window->SlotCommandEndCourse();
  EXPECT_TRUE(window->IsPeerEnded());
  // Unlike an end that follows the teacher's own, a student's end that comes first also ends the
  // billing and opens the after-class box.
  EXPECT_TRUE(window->IsBillingEnded());
  ASSERT_NE(window->GetAfterClassBox(), nullptr);
  window->SlotInviteEnd();
  window->SlotCommandEndCourse();
  EXPECT_TRUE(window->IsPeerEnded());
}

// Answers of the service and the data channel come on task threads; the window
// hears of them on the GUI thread, where it may be closed meanwhile.
TEST_F(LinksFixture, AnswersFromTaskThreadsReachTheWindowOnTheGuiThread) {
  // Each case is split in two: ask runs on the GUI thread and makes the window send its request,
  // and the function it returns plays the answer on another thread.
  struct Case {
    const char* name;
    // Asks, watching what the window says of the answer; returns the answer.
    std::function<std::function<void()>(const EmittedOnGui&)> ask;
  };
  const Case cases[] = {
      {"error pages' start page",
       [&](const EmittedOnGui& seen) -> std::function<void()> {
         window->SlotUploadErrorSuccess({"https://store/1.png"});
         window->SlotSendErrorbooks();
         // Watching starts just before the step that sends the request, so the preparation above
         // cannot add to the list.
         WatchEmissions(window, &ClassOnlineWindow::SignalGetErrorStartPage, seen);
         window->SlotUploadFinish();
         Json::Value data(Json::objectValue);
         data["start"] = 3;
         // The answer runs after this function has returned, so the data is captured by value.
         return [this, data] { recorder.AnswerLast(RequestRecorder::Success(data)); };
       }},
      {"data channel rejoined",
       [&](const EmittedOnGui& seen) -> std::function<void()> {
         window->SlotAgoraSignallingLogout(1);
         WatchEmissions(window, &ClassOnlineWindow::SignalJoinChannelCB, seen);
         window->SlotAgoraSignallingLogin(5, 0);
         return [this] { data->rejoins.back()("lesson-channel", 3); };
       }},
  };
  for (const Case& c : cases) {
    Open();
    const EmittedOnGui seen = std::make_shared<std::vector<bool>>();
    // c.ask(seen) is evaluated here, on the GUI thread; only the function it returns runs on the
    // new one. join() makes sure the answer has been given before the checks.
    std::thread(c.ask(seen)).join();
    // Nothing may be emitted yet: an entry here would mean that the signal came straight from the
    // answering thread.
    EXPECT_TRUE(seen->empty()) << c.name;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Exactly one emission, and on the GUI thread.
    EXPECT_EQ(*seen, std::vector<bool>({true})) << c.name;
    // The rejoin case answers with a failure, which puts up a link-lost box.
    CloseBoxes();
    window->CloseForAppExit();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = nullptr;
  }
}

TEST_F(LinksFixture, ErrorBookPicturesBecomePagesFromTheServicesStartPage) {
  Open();
  window->SlotUploadErrorSuccess({"https://store/1.png", "https://store/2.png"});
  window->SlotSendErrorbooks();
  // Requests are counted from here, so those made while opening do not matter.
  const size_t before = recorder.Count();
  window->SlotUploadFinish();
  ASSERT_EQ(recorder.Count(), before + 1);
  Json::Value data(Json::objectValue);
  data["start"] = 3;
  recorder.AnswerLast(RequestRecorder::Success(data));
  // The start page's answer leads to two more requests, one with the file names and one with the
  // page count, which makes three in all.
  ASSERT_TRUE(WaitUntil([&] { return recorder.Count() >= before + 3; }));
  std::vector<std::string> names;
  std::string page_count;
  for (size_t i = before + 1; i < recorder.Count(); ++i) {
    const ApiRequest request = recorder.At(i).request;
    // The two requests are told apart by their content, so their order does not matter.
    if (request.repeatedKey == "fileNames") {
      names = request.repeatedValues;
    }
    for (const auto& param : request.params) {
      if (request.path.find("/check-num/") != std::string::npos && param.first == "pageCount") {
        page_count = param.second;
      }
    }
  }
  // The service's start page is 3, so the two pictures become pages 3 and 4, and the number goes
  // into both the page and the leaf part of the name.
  EXPECT_EQ(names, (std::vector<std::string>{"https://store/1.png?PC_rtst_pic_page3_leaf3",
                                             "https://store/2.png?PC_rtst_pic_page4_leaf4"}));
  // Start page 3 plus two pictures gives 5.
  EXPECT_EQ(page_count, "5");
  // The left bar announces each picture (6), then the first picture page (11).
  EXPECT_EQ(commands, (std::vector<int>{6, 6, 11}));
  // Sent once: a later finish asks nothing more.
  window->SlotUploadFinish();
  EXPECT_EQ(commands.size(), 3u);
}

TEST_F(LinksFixture, NeteaseCallsLoseTheirLinkAtOnceAndEndWhenTheStudentLeaves) {
  Open(LessonCall(0));
  window->SlotNimConnectNotifyCallback("lesson-channel", 1, 500, "");
  // The state goes straight to 3 and the box is up at once, with no countdown in between.
  EXPECT_EQ(window->GetSelfLinkState(), 3);
  ASSERT_NE(OpenBox(), nullptr);
  EXPECT_EQ(OpenBox()->ActionButton()->text(), GetLiteralText("coach_end"));
  EXPECT_FALSE(window->GetReconnectTimer()->isActive());
  CloseBoxes();

  // In a signalling call the same event only moves the student's state to 1; here it ends the
  // lesson.
  window->SlotNimMemberNotifyCallback("lesson-channel", 1, kPeerAccid, 1);
  EXPECT_TRUE(window->IsPeerEnded());
  EXPECT_TRUE(window->IsBillingEnded());
  ASSERT_NE(window->GetAfterClassBox(), nullptr);
}

TEST_F(LinksFixture, ASignallingCallsNeteaseFailureCountsDownAndRejoins) {
  Open(LessonCall(1));
  // SetUp leaves the channel joined, so it is marked as left to give the failure something to
  // rejoin.
  data->SetJoined(false);
  window->SlotNimConnectNotifyCallback("lesson-channel", 1, 500, "");
  // The same result of 500 that closes a NetEase call only starts the countdown here, along with
  // one rejoin and no box.
  EXPECT_EQ(window->GetSelfLinkState(), 1);
  EXPECT_TRUE(window->GetReconnectLabel()->isVisible());
  EXPECT_EQ(data->rejoins.size(), 1u);
  EXPECT_EQ(OpenBox(), nullptr);
}

}  // namespace
