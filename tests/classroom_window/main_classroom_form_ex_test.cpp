/*
 * Drives MainClassroomFormEx through its slots and checks the lines that the fake ports and panels
 * logged. Most tests call Enter, and Start if the class must be running, then send one event and
 * compare the log. Time is moved by hand on separate clocks: Advance moves the task threads' clock
 * in microseconds, ticker_ steps the link countdown in milliseconds, and fake_.now_ms is the time
 * of day. Results from completions and task threads arrive as queued events, so a test has to
 * process events before it looks at their effect.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QWindow>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "classroom/ui/main_classroom_form_ex.h"
#include "classroom/ui/video/multi_video_form.h"
#include "fake_classroom.h"
#include "foundation/task_thread_ids.h"
#include "foundation/user_folders.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/test_delay_timer.h"
#include "tests/support/test_set_up.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

// Runs during static initialisation, before any test. The threads named here are the ones Advance
// flushes, so the two lists have to stay the same.
const bool kThreads = StartTaskThreadsOnTestClock(
    TaskThreadBit(kThreadApi) | TaskThreadBit(kThreadHeartbeat) | TaskThreadBit(kThreadUiHelper));
// Qt can carry a custom type through a queued signal only once it is registered, so this has to
// happen before the first window is made.
const bool kMetaTypes =
    RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] { RegisterMetaTypes(); });

using Lines = std::vector<std::string>;

// The class's timings as the teacher and the students rely on them.
constexpr int64_t kSecondUs = 1000000;
// Microseconds, the unit of Advance. Tests step to one microsecond before a deadline and then take
// the last one, which pins the exact moment.
constexpr int64_t kCloseDelay = 3 * kSecondUs;
constexpr int64_t kHeartbeatInterval = 30 * kSecondUs;
constexpr int64_t kStatusInterval = 10 * kSecondUs;
constexpr int64_t kDataRequestInterval = 10 * kSecondUs;

// Qt returns the key itself when no translation is loaded, so the expected texts hold in either
// case.
std::string Tr(const char* key) { return QObject::tr(key).toStdString(); }

// The ext text has three comma-separated parts: user id, teacher mark and name, as in "2001,0,小林".
// A state of 0 marks a member who is not in the room. The fixed enter time 123 comes back at the
// end of the "stu enter" line.
nim_chatroom::ChatRoomMemberInfo Member(const std::string& accid, const std::string& ext,
                                        int state = 1) {
  nim_chatroom::ChatRoomMemberInfo member;
  member.account_id_ = accid;
  member.ext_ = ext;
  member.state_ = state;
  member.enter_timetag_ = 123;
  return member;
}

// The window works with fake_ and panels_ by reference, so it must be gone before the fixture's
// members are destroyed. TearDown sees to that.
class ClassroomWindowTest : public ::testing::Test {
protected:
  // Empties the temp folder first, because the recorder takes up an earlier file with the same
  // item id, and most tests use item 123.
  void SetUp() override {
    QDir(QString::fromStdU16String(GetO2OTempDir())).removeRecursively();
    auto ticker = std::make_unique<TestDelayTimer>();
    // The window takes ownership of the timer in the next statement, so this plain pointer is good
    // only while the window lives.
    ticker_ = ticker.get();
    window_ = new MainClassroomFormEx(
        fake_.Ports(), [this](MainClassroomFormEx*) { return &panels_; }, std::move(ticker));
    window_->Create();
  }

  // Lets running tasks finish before the window goes. If the window has already deleted itself,
  // the QPointer is null and the delete does nothing. Some tests call TearDown and SetUp
  // themselves to get a second window; the fakes keep their logs across that.
  void TearDown() override {
    Advance(0);
    delete window_.data();
    QCoreApplication::processEvents();
  }

  // Brings the window into the room without the enter_done step, by calling the slot with the
  // success code 200. The values return in the logged lines: room 9, channel chan9, class r1,
  // course 55 and c55. The curTime of 1000 is in seconds and is the base of the status command's
  // time.
  void Enter() {
    ClassroomInfo info;
    info.neteaseRoomId = 9;
    info.channelName = "chan9";
    info.curTime = 1000;
    info.maxUserCnt = 30;
    info.courseId = "c55";
    info.course.id = "55";
    info.course.title = "初二物理";
    window_->RequestEnter("r1", info);
    window_->SlotEnterRoom(200, 5, 9, "creator");
  }

  // Presses start and plays the service's answer with code 0, which means success. Item 123 and
  // lesson count 3 go into the record file's name, lesson id 88 into the room commands, and start
  // time 5000 into the first records.
  void Start(int64_t item_id = 123) {
    window_->SlotStartCourse();
    StartCourseInfo info;
    info.lessonId = 88;
    info.lessonCount = 3;
    info.itemId = item_id;
    info.startTime = 5000;
    window_->SlotApiStartCourse(0, u"", info);
  }

  // Moves every task thread's clock and lets the queued results arrive.
  void Advance(int64_t us) {
    TaskThreadTestClock().Advance(us);
    // Moving the clock only makes tasks due. Each thread has to be flushed before the events are
    // processed, or a result it posts would still be missing when the test looks. Advance(0) does
    // just this draining.
    for (int thread : {kThreadApi, kThreadHeartbeat, kThreadUiHelper}) {
      FlushTaskThread(thread);
    }
    QCoreApplication::processEvents();
  }

  FakeClassroomPorts fake_;
  FakeClassroomPanels panels_;
  TestDelayTimer* ticker_ = nullptr;
  // Turns null when the window deletes itself, which is how the tests see that it has closed.
  QPointer<MainClassroomFormEx> window_;
};

// The student video grid belongs to the class window: the window system keeps it
// in front of that window (a click on the board must not bury it), and only of it.
TEST_F(ClassroomWindowTest, VideoGridIsAToolWindowOfTheClassWindow) {
  window_->show();
  QPointer<MultiVideoForm> grid = MultiVideoForm::ShowVideoWindow(false);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->windowType(), Qt::Tool);
  // A widget has no window handle until its native window exists, so this is checked before the
  // handle is used.
  ASSERT_NE(grid->windowHandle(), nullptr);
  EXPECT_EQ(grid->windowHandle()->transientParent(), window_->windowHandle());
  EXPECT_EQ(grid->parentWidget(), nullptr) << "its life stays its own";
  grid->showMinimized();
  EXPECT_EQ(MultiVideoForm::ShowVideoWindow(false), grid);
  EXPECT_FALSE(grid->isMinimized()) << "the next video brings a minimised grid back";
  grid->CloseVideoWindow();
  // No event loop is running here to carry out a deleteLater, so pending ones are sent by hand and
  // do not reach the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Takes the full path that Enter cuts short: the request leaves enter_done behind, the answer is
// queued, and only processEvents makes the window enter the room with the token.
TEST_F(ClassroomWindowTest, EnteringIntroducesTheTeacherThenAsksForTheChannelKey) {
  ClassroomInfo info;
  info.neteaseRoomId = 9;
  info.channelName = "chan9";
  info.maxUserCnt = 30;
  window_->RequestEnter("r1", info);
  ASSERT_TRUE(fake_.enter_done);
  fake_.enter_done(200, "tok");
  QCoreApplication::processEvents();
  Lines enter = fake_.Calls("enter ");
  ASSERT_EQ(enter.size(), 1u);
  EXPECT_NE(enter[0].find("enter 9 tok {"), std::string::npos);
  // This is the largest unsigned 32-bit value; written as a signed number it would come out as -1.
  EXPECT_NE(enter[0].find("\"agora_uid\":4294967295"), std::string::npos);
  EXPECT_NE(enter[0].find("\"isTeacher\":true"), std::string::npos);
  EXPECT_EQ(fake_.Calls("channel key"), Lines{"channel key chan9"});
  EXPECT_EQ(fake_.Calls("lesson log"), Lines{"lesson log 9_Agora_tea_1001_banke.log"});
  // The class has no students yet, so the rows match maxUserCnt.
  EXPECT_EQ(panels_.Calls("rows"), Lines{"rows 30"});
}

TEST_F(ClassroomWindowTest, RefusedEntryShowsTheTextWithItsCodeAndLeaves) {
  struct Case {
    int code;
    std::string text;
  };
  // The code is added after each text. For 500 it appears twice, since that text also has a place
  // for the number.
  const std::vector<Case> cases = {
      {403, Tr("CLASSROOM_BLACK_NAME_LSIT_MSGBOX") + ":403"},
      {404, Tr("CLASSROOM_CHATROOM_NOT_EXIST_MSGBOX") + ":404"},
      {500, QString::asprintf(Tr("CLASSROOM_JION_ROOM_FAIL_MSGBOX").c_str(), 500).toStdString() +
                ":500"},
  };
  for (const Case& c : cases) {
    // A refusal makes the window leave, so each case needs a new one.
    TearDown();
    SetUp();
    window_->SlotRequestEnterCallback(c.code, "");
    EXPECT_EQ(panels_.Calls("timed box").back(), "timed box " + c.text) << c.code;
    EXPECT_TRUE(window_->IsLeaving());
    panels_.calls.clear();
  }
}

TEST_F(ClassroomWindowTest, StartWritesTheRecordsThenSendsCommandsInOrder) {
  Enter();
  Start(123);
  EXPECT_EQ(fake_.Calls("start r"), Lines{"start r1"});
  Lines sent;
  // Keeps the lesson commands and the room 20 command in the order they were sent. The "lesson
  // log" line shares the prefix but is no command, so it is left out.
  for (const std::string& line : fake_.Calls()) {
    if ((line.rfind("lesson ", 0) == 0 && line.rfind("lesson log", 0) != 0) ||
        line.rfind("room 20", 0) == 0) {
      sent.push_back(line);
    }
  }
  EXPECT_EQ(sent, (Lines{"lesson 7 123 5000", "lesson 19 5000", "room 20 9 88"}));
  EXPECT_EQ(window_->RoomInfo().course.itemId, "123");
  std::string data;
  ASSERT_TRUE(window_->Recorder().Snapshot(&data));
  // The records stand in the other order than the commands: 19 comes first here, though 7 was sent
  // first. Both carry elapsed time 0 because now_ms has not moved since the base was set.
  EXPECT_EQ(data, WbDataRecorder::MakeRecord("19:5000;", 0) +
                      WbDataRecorder::MakeRecord("7:123,5000;", 0));
  // Item id, lesson count and base time in milliseconds, joined by underscores.
  EXPECT_EQ(window_->Recorder().FileName(), u"123_3_1700000000000_tea.txt");
  EXPECT_EQ(panels_.Calls("say"), Lines{"say " + Tr("CLASSROOM_START_COURSE_CHAT_TIP")});
  EXPECT_EQ(panels_.Calls("mission").size(), 1u);
}

// The answer slot is called with a code other than 0 and without pressing start, so the log holds
// only the line that enables the button.
TEST_F(ClassroomWindowTest, RefusedStartBringsTheButtonBack) {
  Enter();
  window_->SlotApiStartCourse(5, u"不能上课", StartCourseInfo());
  EXPECT_FALSE(window_->IsClassStarted());
  EXPECT_EQ(panels_.Calls("start button"), Lines{"start button on"});
  EXPECT_EQ(panels_.Calls("timed box"), Lines{"timed box 不能上课"});
  ASSERT_EQ(fake_.events.size(), 1u);
  EXPECT_EQ(fake_.events[0].type, "ClassStartCourseFail");
}

TEST_F(ClassroomWindowTest, EndSendsEndCommandsAndWaitsForTheAfterClassBox) {
  Enter();
  Start();
  window_->SlotEndCourse();
  Lines sent;
  // Picks out the steps of the end from the rest of the log, so that their order can be compared
  // in one go.
  for (const std::string& line : fake_.Calls()) {
    if (line.rfind("room 21", 0) == 0 || line.rfind("lesson 8", 0) == 0 ||
        line.rfind("close video", 0) == 0 || line.rfind("exit", 0) == 0 ||
        line.rfind("leave room", 0) == 0) {
      sent.push_back(line);
    }
  }
  EXPECT_EQ(sent, (Lines{"room 21 9 88", "lesson 8 88", "close video window", "exit 9",
                         "leave room 55 r1"}));
  EXPECT_TRUE(window_->IsLeaving());
  // The usual closing delay passes and the window is still there, with nothing queued for upload.
  // Only SlotDelayClose, called below, lets it finish.
  Advance(kCloseDelay);
  ASSERT_TRUE(window_);
  EXPECT_TRUE(fake_.Calls("push file").empty());
  window_->SlotDelayClose();
  EXPECT_EQ(fake_.Calls("push file"), Lines{"push file 123_3_1700000000000_tea.txt"});
  // The deletion comes later through the event loop, so the test waits for it.
  EXPECT_TRUE(WaitUntil([this] { return window_.isNull(); }));
}

TEST_F(ClassroomWindowTest, CloseBeforeTheStartLeavesAfterThreeSecondsOnce) {
  Enter();
  // The close already begins the delayed leave, so the DelayClose after it must change nothing:
  // there is one exit line and, later, one teardown of the channels.
  window_->close();
  window_->DelayClose();
  EXPECT_EQ(fake_.Calls("exit").size(), 1u);
  EXPECT_EQ(panels_.Calls("loading on"),
            Lines{"loading on " + Tr("CLASSROOM_LEAVEING_ROOM_NOT_CLOSE")});
  // One microsecond short of three seconds nothing may be torn down yet.
  Advance(kCloseDelay - 1);
  EXPECT_TRUE(fake_.Calls("destroy channels").empty());
  Advance(1);
  EXPECT_EQ(fake_.Calls("destroy channels").size(), 1u);
  // The class never started: the upload queue gets an empty name and refuses it.
  EXPECT_EQ(fake_.Calls("push file"), Lines{"push file "});
  EXPECT_TRUE(WaitUntil([this] { return window_.isNull(); }));
}

TEST_F(ClassroomWindowTest, WhatTheWindowFreedGoesBackOnceItIsGone) {
  Enter();
  Start();
  window_->SlotEndCourse();
  window_->SlotDelayClose();
  // The release has to wait for the window's destruction: before that, the window still holds what
  // is to be given back.
  EXPECT_TRUE(fake_.Calls("release memory").empty());
  ASSERT_TRUE(WaitUntil([this] { return window_.isNull(); }));
  EXPECT_EQ(fake_.Calls("release memory").size(), 1u);
}

TEST_F(ClassroomWindowTest, CloseAfterTheStartAsksAndCancelKeepsTheWindow) {
  Enter();
  Start();
  // Once the class has started, the close button only asks. The answer arrives through the
  // callback that the fake panels keep.
  window_->SlotOnBtnCloseClicked();
  ASSERT_TRUE(panels_.ask_answer);
  panels_.ask_answer(false);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window_);
  EXPECT_FALSE(window_->IsLeaving());
  // The button is switched off while the question is open and comes back on cancel; otherwise the
  // teacher could not close again.
  EXPECT_EQ(panels_.Calls("close"), (Lines{"close off", "close on"}));
  // The same kept callback is answered a second time, now with yes, which takes the path that ends
  // the class and sends room command 21.
  panels_.ask_answer(true);
  EXPECT_EQ(fake_.Calls("room 21").size(), 1u);
}

TEST_F(ClassroomWindowTest, AppExitLeavesTheRoomOnceAndClosesWithoutAsking) {
  Enter();
  window_->SlotJoinChannel(0, u"");
  Start();
  // Drains what entering and starting have queued, so that the cleared logs hold only what the
  // exit itself does.
  Advance(0);
  fake_.calls.clear();
  panels_.calls.clear();
  window_->CloseOnAppExit();
  // The second call must add no line, which the exact comparison below shows.
  window_->CloseOnAppExit();
  Lines steps;
  for (const std::string& line : fake_.Calls()) {
    // Heartbeats follow the task clock and not the exit, so they are left out of the order.
    if (line.rfind("heartbeat", 0) != 0) {
      steps.push_back(line);
    }
  }
  // There is no room 21 and no lesson 8 here: quitting the application leaves the room but does
  // not end the class. The record file is queued for upload before the channels are destroyed.
  EXPECT_EQ(steps, (Lines{"exit 9", "leave room 55 r1", "close devices 77", "stop loop",
                          "push file 123_3_1700000000000_tea.txt", "destroy channels"}));
  EXPECT_EQ(panels_.Calls("close boards").size(), 1u);
  // No leaving text, no question: the application is quitting.
  EXPECT_TRUE(panels_.Calls("loading on").empty());
  EXPECT_FALSE(panels_.ask_answer);
  EXPECT_TRUE(MainClassroomFormEx::IsClosing());
  EXPECT_TRUE(WaitUntil([this] { return window_.isNull(); }));
  // A whole interval after the window is gone shows that no heartbeat task outlived it.
  Advance(kHeartbeatInterval);
  EXPECT_TRUE(fake_.Calls("heartbeat").empty());
}

TEST_F(ClassroomWindowTest, AppExitWhileLeavingAddsNothing) {
  Enter();
  // The leave is already under way with its three-second delay. The exit call must neither repeat
  // its steps nor cut it short, so the channels are still destroyed once when the delay ends.
  window_->DelayClose();
  fake_.calls.clear();
  window_->CloseOnAppExit();
  EXPECT_TRUE(fake_.Calls().empty());
  Advance(kCloseDelay);
  EXPECT_EQ(fake_.Calls("destroy channels").size(), 1u);
}

TEST_F(ClassroomWindowTest, HeartbeatFailuresAreReportedFromTheThirteenth) {
  Enter();
  // The first heartbeat is due at once and needs no time to pass; the following ones come every 30
  // seconds.
  Advance(0);
  ASSERT_EQ(fake_.Calls("heartbeat"), Lines{"heartbeat r1 c55"});
  Advance(kHeartbeatInterval - 1);
  EXPECT_EQ(fake_.Calls("heartbeat").size(), 1u);
  Advance(1);
  EXPECT_EQ(fake_.Calls("heartbeat").size(), 2u);
  // Calls the answer slot directly, so the count depends on these codes alone and not on the
  // heartbeats sent above.
  auto beat = [this](int code) { window_->SlotApiHeartBeat(code, u"", 0); };
  auto reports = [this] {
    int count = 0;
    for (const ClientLogEvent& event : fake_.events) {
      // The comparison adds 1 for a matching event and 0 for others.
      count += event.type == "HeartBreak";
    }
    return count;
  };
  // Twelve failures report nothing, and the success that follows sets the count back to 0. One
  // more failure and the eleven below make twelve again, still without a report. The last two are
  // the 13th and 14th, and each one is reported.
  for (int i = 0; i < 12; ++i)
    beat(1);
  beat(0);
  beat(1);
  EXPECT_EQ(reports(), 0);
  for (int i = 0; i < 11; ++i)
    beat(1);
  EXPECT_EQ(reports(), 0);
  beat(1);
  beat(1);
  EXPECT_EQ(reports(), 2);
  EXPECT_EQ(window_->HeartbeatFailures(), 14);
}

TEST_F(ClassroomWindowTest, StatusCommandCarriesTheServiceTimeAndTheLink) {
  Enter();
  // 75000 ms are 75 seconds, so the service time becomes 1000 + 75 = 1075.
  fake_.now_ms += 75000;
  Advance(kStatusInterval - 1);
  EXPECT_TRUE(fake_.Calls("room 26").empty());
  Advance(1);
  EXPECT_EQ(fake_.Calls("room 26"), Lines{"room 26 9 55 1075"});
  // With the signalling link down, the next status goes out as command 27 in place of 26. Its time
  // is still 1075, because Advance does not move now_ms.
  window_->SlotAgoraSignallingLogout(3);
  Advance(kStatusInterval - 1);
  EXPECT_TRUE(fake_.Calls("room 27").empty());
  Advance(1);
  EXPECT_EQ(fake_.Calls("room 27"), Lines{"room 27 9 55 1075"});
  EXPECT_EQ(fake_.Calls("online mark"), Lines{"online mark off"});
}

TEST_F(ClassroomWindowTest, LinkBackWithinTheCountdownResynchronises) {
  Enter();
  Start();
  fake_.data_channel_online = true;
  window_->SlotAgoraSignallingLogout(3);
  window_->SlotAgoraSignallingReconnecting(2);
  // Five one-second steps keep the countdown running. It hangs on the ticker, so Advance would not
  // move it.
  for (int i = 0; i < 5; ++i)
    ticker_->Advance(1000);
  // Logging in is not enough: the window must also join the channel again, and the online mark
  // returns only after that join is answered.
  window_->SlotAgoraSignallingLogin(0, 0);
  ASSERT_TRUE(fake_.join_done);
  fake_.join_done("chan9", 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(fake_.Calls("online mark"), (Lines{"online mark off", "online mark on"}));
  // Nothing is sent at the moment of the join. The resynchronisation starts with the next tick of
  // the countdown, one second later.
  EXPECT_TRUE(fake_.Calls("lesson 53").empty());
  ticker_->Advance(1000);
  EXPECT_EQ(fake_.Calls("lesson 53"), Lines{"lesson 53 1700000000000"});
  EXPECT_EQ(fake_.Calls("sync"),
            Lines{"sync https://dl.example/tablet/external/channel/chan9.gz 123"});
  EXPECT_EQ(panels_.Calls("net label hidden").size(), 1u);
  EXPECT_EQ(panels_.Calls("loading on").size(), 1u);
  // The two empty records stand for the data that was fetched; the panels get them and the sync is
  // then marked as done.
  window_->SlotSyncServerDataEnd(CommonCommandInfoVec(2));
  EXPECT_EQ(panels_.Calls("synced"), Lines{"synced 2"});
  EXPECT_EQ(fake_.Calls("sync done").size(), 1u);
  EXPECT_TRUE(panels_.Calls("fail box").empty());
}

TEST_F(ClassroomWindowTest, LinkGivenUpOffersToEndTheClass) {
  Enter();
  window_->SlotAgoraSignallingReconnecting(1);
  // Sixty-two seconds run past the end of the countdown, and the box must come up once, not with
  // every further tick.
  for (int i = 0; i < 62; ++i)
    ticker_->Advance(1000);
  EXPECT_EQ(panels_.Calls("fail box").size(), 1u);
  // A login that comes after the link was given up is ignored, so no rejoin is logged.
  window_->SlotAgoraSignallingLogin(0, 0);
  EXPECT_TRUE(fake_.Calls("rejoin").empty());
  panels_.fail_box_end();
  EXPECT_TRUE(window_->IsLeaving());
}

TEST_F(ClassroomWindowTest, MembersAreAddedAndOnlyTheEnteringOneIsWelcomed) {
  Enter();
  ASSERT_TRUE(fake_.members_done);
  // Of the four only s_a is added. The account t_wang is the teacher of this window, s_off has
  // state 0, and the ext of s_bad cannot be read. Nobody is welcomed, since no entry was notified
  // before this answer.
  fake_.members_done(9, 200,
                     {Member("s_a", "2001,0,小林"), Member("t_wang", "1001,1,王"),
                      Member("s_off", "2003,0,下线", 0), Member("s_bad", "not json")});
  QCoreApplication::processEvents();
  EXPECT_EQ(fake_.Calls("add members"), Lines{"add members s_a"});
  EXPECT_TRUE(panels_.Calls("notice").empty());
  EXPECT_TRUE(fake_.Calls("stu enter").empty());

  // Notification 301 marks s_b as entering. The welcome waits for a member answer that contains
  // s_b, because the user id and name come from its ext.
  window_->SlotReceiveMsgTypeNotification(301, "s_b", "b");
  EXPECT_EQ(fake_.Calls("member 19"), Lines{"member 19 s_b 0 9"});
  // An older query's answer crossing the entry reports nobody.
  fake_.members_done(9, 200, {Member("s_a", "2001,0,小林")});
  QCoreApplication::processEvents();
  EXPECT_TRUE(fake_.Calls("stu enter").empty());
  fake_.members_done(9, 200, {Member("s_b", "2002,0,小白")});
  QCoreApplication::processEvents();
  EXPECT_EQ(fake_.Calls("stu enter"), Lines{"stu enter s_b 2002 r1 小白 123"});
  std::string welcome =
      QString::asprintf(Tr("CLASSROOM_WELCOME_PEOPLE_JION_ROOM").c_str(), "小白").toStdString();
  EXPECT_EQ(panels_.Calls("notice"), Lines{"notice s_b " + welcome});
  // Another room's answer is dropped.
  fake_.members_done(8, 200, {Member("s_c", "2004,0,小陈")});
  QCoreApplication::processEvents();
  // Two answers with s_a and one with s_b make three lines; the answer for room 8 added none.
  EXPECT_EQ(fake_.Calls("add members").size(), 3u);
}

TEST_F(ClassroomWindowTest, ASecondTeacherIsKickedAndReported) {
  Enter();
  // The teacher mark 1 on an account other than the window's own makes t_li a second teacher. The
  // account is kicked and reported, yet still added to the member list.
  fake_.members_done(9, 200, {Member("t_li", "1002,1,李")});
  QCoreApplication::processEvents();
  EXPECT_EQ(fake_.Calls("kick"), Lines{"kick t_li"});
  EXPECT_EQ(fake_.Calls("add members"), Lines{"add members t_li"});
  ASSERT_EQ(fake_.Calls("room error").size(), 1u);
  EXPECT_NE(fake_.Calls("room error")[0].find("teacher t_wang and t_li enter same room r1 9"),
            std::string::npos);
}

TEST_F(ClassroomWindowTest, LeavingMemberIsReportedTwiceAndAnnounced) {
  Enter();
  // The service is told by user id, which the fake builds as u_s_a, and the member list by
  // account. The notice uses the name known for the member, not the "a" that came with the
  // notification.
  window_->SlotReceiveMsgTypeNotification(302, "s_a", "a");
  EXPECT_EQ(fake_.Calls("stu leave"), Lines{"stu leave r1 u_s_a"});
  EXPECT_EQ(fake_.Calls("member leave"), Lines{"member leave s_a"});
  std::string line =
      QString::asprintf(Tr("CLASSROOM_PEOPLE_LEAVE_ROOM").c_str(), "小s_a").toStdString();
  EXPECT_EQ(panels_.Calls("notice"), Lines{"notice s_a " + line});
}

TEST_F(ClassroomWindowTest, RemovedMemberIsNamedAlsoWhenTheModelHasLetItGo) {
  Enter();
  // The kick's own result may take the member out of the model before the
  // chat room's notification arrives.
  struct Case {
    std::vector<std::string> members;
    std::string name;
  };
  // While the member is still in the model, the notice takes the name from there. Once it is gone,
  // the name passed with the notification is used.
  const std::vector<Case> cases = {{{"s_a", "s_b"}, "小s_a"}, {{"s_b"}, "许乐"}};
  for (const Case& c : cases) {
    // Changes what the fake room contains, so one window serves both cases.
    fake_.members = c.members;
    panels_.calls.clear();
    window_->SlotReceiveMsgTypeNotification(313, "s_a", "许乐");
    std::string line =
        QString::asprintf(Tr("CLASSROOM_PEOPLE_BE_LEAVED_ROOM").c_str(), c.name.c_str())
            .toStdString();
    EXPECT_EQ(panels_.Calls("notice"), Lines{"notice s_a " + line}) << c.name;
  }
}

TEST_F(ClassroomWindowTest, CommandsActOnlyFromMembersOfThisRoom) {
  Enter();
  struct Case {
    const char* text;
    const char* sender;
    Lines panel;
    Lines sent;
  };
  // A command is a type, then a colon and its numbers. "10:0,1" gives speaking 0 and hand 1 for
  // the sender, and "3:2,1" gives 2 and 1. The bare "2" is answered with member command 3. A
  // sender outside the member list and a text without a type have no effect.
  const std::vector<Case> cases = {
      {"10:0,1", "s_a", {"speak s_a 0 1"}, {}},
      {"3:2,1", "s_b", {"speak s_b 2 1"}, {}},
      {"2", "s_a", {}, {"member 3 s_a 9 true"}},
      {"10:0,1", "s_stranger", {}, {}},
      {"x", "s_a", {}, {}},
  };
  for (const Case& c : cases) {
    panels_.calls.clear();
    // The ports' log is not cleared between cases, so only the lines added after this count are
    // compared.
    size_t before = fake_.Calls("member 3").size();
    window_->SlotReceiveMsgTypeMeeting(c.text, c.sender);
    EXPECT_EQ(panels_.Calls("speak"), c.panel) << c.text << " " << c.sender;
    Lines sent = fake_.Calls("member 3");
    EXPECT_EQ(Lines(sent.begin() + before, sent.end()), c.sent) << c.text;
  }
}

TEST_F(ClassroomWindowTest, CameraStatesCountOnlyTheSendersOwnLastReport) {
  // Records are of type 56, with the user in l1 and the state in i1. User 5 reports 1 and then 0,
  // and only the last one counts, giving "video 5 2". User 7 reports 3, which gives "video 7 1": 0
  // becomes 2 and the other states here become 1. The record of user 9 has type 54 and is passed
  // over, and an empty sender matches nobody.
  CommonCommandInfoVec records(4);
  int64_t users[] = {5, 5, 7, 9};
  int states[] = {1, 0, 3, 1};
  int types[] = {56, 56, 56, 54};
  for (int i = 0; i < 4; ++i) {
    records[i].type = types[i];
    records[i].l1 = users[i];
    records[i].i1 = states[i];
  }
  window_->SlotCommandCamaraStaus(records, "5");
  window_->SlotCommandCamaraStaus(records, "7");
  window_->SlotCommandCamaraStaus(records, "");
  EXPECT_EQ(fake_.Calls("video"), (Lines{"video 5 2", "video 7 1"}));
}

TEST_F(ClassroomWindowTest, ExitReasonsLeaveWithTheirText) {
  Enter();
  // Reason 4 is logged as a room error but shows no box, while reason 1 below shows the text about
  // the class being ended. Both make the window leave.
  window_->SlotExitRoom(9, 4);
  EXPECT_TRUE(window_->IsLeaving());
  EXPECT_TRUE(panels_.Calls("timed box").empty());
  EXPECT_EQ(fake_.Calls("room error").back(), "room error r1 0 55 ChatRoomExitReason: 4");
  // The panels' log carries over to the second window. It holds no timed box yet, so the exact
  // comparison below still works.
  TearDown();
  SetUp();
  Enter();
  window_->SlotExitRoom(9, 1);
  EXPECT_EQ(panels_.Calls("timed box"),
            Lines{"timed box " + Tr("CLASSROOM_ADMIN_END_COURSE_MSGBOX")});
}

TEST_F(ClassroomWindowTest, ChannelTextsOfThisClassAreRecordedAndHandled) {
  Enter();
  Start();
  window_->SlotAgoraMessageChannelReceive("other", "s_a", 1, "5:1;");
  // The whole text goes to the handler, but the start command in it is an echo of the one this
  // window recorded itself. It gets no second record, and only 5:2; is added.
  window_->SlotAgoraMessageChannelReceive("chan9", "s_a", 1, "7:123,5000;5:2;");
  EXPECT_EQ(fake_.Calls("handle"), Lines{"handle 7:123,5000;5:2;"});
  std::string data;
  ASSERT_TRUE(window_->Recorder().Snapshot(&data));
  EXPECT_EQ(data, WbDataRecorder::MakeRecord("19:5000;", 0) +
                      WbDataRecorder::MakeRecord("7:123,5000;", 0) +
                      WbDataRecorder::MakeRecord("5:2;", 0));
}

TEST_F(ClassroomWindowTest, ChannelCameraReportsCountForTheirMemberSenderOnly) {
  fake_.user_ids = {{"s_a", "3001"}, {"s_b", "3002"}};
  Enter();
  const std::string channel = "chan9";
  window_->SlotAgoraMessageChannelReceive(channel, "s_a", 1, "5:1;56:3001,1;");
  // The report about 3001 comes from s_b, whose own id is 3002, so only the second part counts. In
  // the first text, 5:1; is no camera report and is skipped.
  window_->SlotAgoraMessageChannelReceive(channel, "s_b", 2, "56:3001,0;56:3002,0;");
  window_->SlotAgoraMessageChannelReceive(channel, "stranger", 3, "56:3001,0;");
  window_->SlotAgoraMessageChannelReceive("other", "s_a", 1, "56:3001,0;");
  EXPECT_EQ(fake_.Calls("video"), (Lines{"video 3001 1", "video 3002 2"}));
}

TEST_F(ClassroomWindowTest, DataRequestWithNothingRecordedAnswersAtOnce) {
  // The class was neither entered nor started, so there is nothing to upload. The command goes out
  // with an empty address, and the student is not left waiting.
  window_->SlotCommandClassStartUpload();
  EXPECT_EQ(fake_.Calls("lesson 37"), Lines{"lesson 37 "});
  EXPECT_TRUE(fake_.Calls("token").empty());
}

TEST_F(ClassroomWindowTest, DataRequestUploadsTheDataAndTellsTheAddress) {
  Enter();
  Start();
  window_->SlotCommandClassStartUpload();
  // The name is made from now_ms in whole seconds and the room id 9.
  ASSERT_EQ(fake_.Calls("token"), Lines{"token 1700000000_9_tea.gz"});
  // The token comes on a thread of the service; the upload starts from the GUI thread.
  std::thread([this] { fake_.token_done(0, u"", "https://cdn.example/", "secret"); }).join();
  // The thread has been joined, so the token answer is already in. An empty log shows that the
  // upload waits in the event queue.
  EXPECT_TRUE(fake_.Calls("upload").empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(fake_.Calls("upload"), Lines{"upload https://cdn.example/1700000000_9_tea.gz"});
  fake_.upload_done(true, "https://cdn.example/1700000000_9_tea.gz");
  QCoreApplication::processEvents();
  EXPECT_EQ(fake_.Calls("lesson 37"), Lines{"lesson 37 https://cdn.example/1700000000_9_tea.gz"});
}

TEST_F(ClassroomWindowTest, AStudentsDataRequestIsAnsweredByTheNextRequestTask) {
  // The request is only noted here; the periodic task sends command 36 when it next runs, up to
  // ten seconds later.
  window_->SlotCommandStuAskForData();
  Advance(kDataRequestInterval - 1);
  EXPECT_TRUE(fake_.Calls("lesson 36").empty());
  Advance(1);
  EXPECT_EQ(fake_.Calls("lesson 36"), Lines{"lesson 36"});
  // The note is used up by the first answer, so a further interval sends nothing.
  Advance(kDataRequestInterval);
  EXPECT_EQ(fake_.Calls("lesson 36").size(), 1u);
}

TEST(ClassroomNetworkLevel, FollowsTheReceiveQualityCappedBySending) {
  struct Case {
    int tx, rx, level;
  };
  // With tx 1, a receive quality of 1 gives level 4, but tx 4 pulls the same rx down to 1. A tx of
  // 3 leaves the 3 that belongs to rx 2 as it is. A 0 on either side gives 0, and rx 6 gives 5, so
  // a higher level is not always a better link.
  for (const Case& c : std::vector<Case>{{0, 1, 0},
                                         {4, 1, 1},
                                         {1, 6, 5},
                                         {1, 1, 4},
                                         {2, 4, 1},
                                         {1, 0, 0},
                                         {4, 4, 1},
                                         {3, 2, 3}}) {
    EXPECT_EQ(MainClassroomFormEx::NetworkLevel(c.tx, c.rx), c.level) << c.tx << "," << c.rx;
  }
}

}  // namespace
