/*
 * Exercises ClassroomMemberManager, which keeps the members of a class, hands out its eight video
 * places and reports changes through ports, callbacks and requests. The fixture records these
 * outputs in plain members, and the tests call the model and compare. A delayed opening passes
 * from a helper thread on a test clock to the GUI thread, and a kick answer given on another
 * thread also takes effect there, so those tests advance the clock or answer first and process
 * events afterwards. Reset drops the registered callbacks, so a test that needs them after it
 * registers them again.
 */
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <tuple>

#include "classroom/classroom_member_manager.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

// Set during static initialisation, before a test runs. Tests that depend on the helper thread
// assert it first, so a failed start shows up as such and not as a missing opening.
const bool kMemberThreadsStarted = StartTaskThreadsOnTestClock(TaskThreadBit(kThreadUiHelper));

using Model = ClassroomMemberManager;

ClassMemberInfo Student(const std::string& account, const std::string& user_id) {
  ClassMemberInfo member;
  member.accountId = account;
  member.userId = user_id;
  return member;
}

std::vector<std::string> Accounts(const std::vector<ClassMemberInfo>& members) {
  std::vector<std::string> accounts;
  for (const ClassMemberInfo& member : members) {
    accounts.push_back(member.accountId);
  }
  return accounts;
}

// Wires one model to ports and callbacks that only take notes, so a test can read afterwards what
// the model asked for and in which order. The ports answer nothing by themselves: a kick stays
// pending until the test calls kick_done.
class MemberModelTest : public ::testing::Test {
protected:
  MemberModelTest() {
    ClassroomMemberPorts ports;
    ports.sendClassCommand = [this](int type, const int64_t* first, const int* second) {
      // An argument the model leaves out arrives as a null pointer and is noted as -1, so closing
      // the video of 1003 reads (55, 1003, -1).
      commands.emplace_back(type, first ? *first : -1, second ? *second : -1);
    };
    ports.showInviteTip = [this] { ++invite_tips; };
    ports.showVideoCeilingTip = [this] { ++ceiling_tips; };
    ports.needsVideoLoading = [this] { return needs_loading; };
    ports.showVideoWindow = [this](bool) { ++grid_shown; };
    ports.kickMember = [this](int64_t room_id, const std::string& account,
                              ClassroomMemberPorts::KickDone done) {
      kicks.emplace_back(room_id, account);
      kick_done = std::move(done);
    };
    model.SetPorts(ports);
    model.SetMaxMemberCount(10);
    model.SetRoomId(77);
    model.SetClassroomId("31");
    model.RegMemberEnterCallback([this](const std::vector<ClassMemberInfo>& members) {
      entered.push_back(Accounts(members));
    });
    model.RegMemberLeaveCallback([this](const ClassMemberInfo& member) { left.push_back(member); });
    model.RegVideoStatusCallback([this](const ClassMemberInfo& member) {
      told.push_back(member);
      // Noted at the moment of the call, since the thread can't be told from the member record
      // later.
      told_on_gui.push_back(QThread::currentThread() == qApp->thread());
    });
    model.RegStuStatusCallback([this](const ClassMemberInfo& member) { spoken.push_back(member); });
  }

  // Requests of one path, in order.
  std::vector<ApiParams> Sent(const std::string& path) const {
    std::vector<ApiParams> params;
    for (size_t i = 0; i < recorder.Count(); ++i) {
      if (recorder.At(i).request.path == path) {
        params.push_back(recorder.At(i).request.params);
      }
    }
    return params;
  }

  // Account s3 goes with user id 1003. The tests need both: SetVideoStatus and OpenVideos take the
  // user id, while GetMember, MemberLeave and Status take the account.
  void AddStudents(int count) {
    std::vector<ClassMemberInfo> members;
    for (int i = 0; i < count; ++i) {
      members.push_back(Student("s" + std::to_string(i), std::to_string(1000 + i)));
    }
    model.AddMembers(members);
  }

  int Status(const std::string& account) const { return model.GetMember(account).videoStatus; }

  // Declared before the model, so it is in place when the model is built and goes after it.
  RequestRecorder recorder;
  Model model;
  std::vector<std::tuple<int, int64_t, int>> commands;
  int invite_tips = 0;
  int ceiling_tips = 0;
  int grid_shown = 0;
  bool needs_loading = false;
  std::vector<std::pair<int64_t, std::string>> kicks;
  ClassroomMemberPorts::KickDone kick_done;
  std::vector<std::vector<std::string>> entered;
  std::vector<ClassMemberInfo> left;
  std::vector<ClassMemberInfo> told;
  std::vector<bool> told_on_gui;
  std::vector<ClassMemberInfo> spoken;
};

// Lets the helper thread's due tasks run, then what they queued for the GUI thread.
bool RunDueOpenings() {
  // The flush has to come first: an opening reaches the GUI queue only when the helper thread has
  // run its task, and events processed earlier would miss it.
  const bool flushed = FlushTaskThread(kThreadUiHelper);
  QCoreApplication::processEvents();
  return flushed;
}

TEST_F(MemberModelTest, OnlyNewlyStoredMembersAreAnnouncedUpToTheCeiling) {
  struct Case {
    const char* name;
    int ceiling;
    std::vector<ClassMemberInfo> batch;
    std::vector<std::vector<std::string>> announced;
    size_t count;
  };
  const Case cases[] = {
      // The batch that reaches the ceiling still announces what it stored.
      {"ceiling reached", 3, {Student("n1", "2001"), Student("n2", "2002")}, {{"n1"}}, 3},
      {"known only", 10, {Student("s0", "1000")}, {}, 2},
      {"known and new", 10, {Student("s1", "1001"), Student("n1", "2001")}, {{"n1"}}, 3},
      // A user id another account holds is left out; the batch goes on.
      {"claimed user id", 10, {Student("n1", "1001"), Student("n2", "2002")}, {{"n2"}}, 3},
      {"same id twice in a batch", 10, {Student("n1", "2001"), Student("n2", "2001")}, {{"n1"}}, 3},
      {"no account", 10, {Student("", "2001")}, {}, 2},
      {"full", 2, {Student("n1", "2001")}, {}, 2},
  };
  for (const Case& c : cases) {
    model.Reset();
    model.SetMaxMemberCount(10);
    AddStudents(2);
    // The ceiling is lowered only after s0 and s1 are stored. With 3 there is room for n1 but not
    // for n2, with 2 for nobody.
    model.SetMaxMemberCount(c.ceiling);
    // Reset dropped the fixture's registration. Registering after AddStudents also keeps the two
    // starting members out of the announcements.
    model.RegMemberEnterCallback([this](const std::vector<ClassMemberInfo>& members) {
      entered.push_back(Accounts(members));
    });
    entered.clear();
    model.AddMembers(c.batch);
    EXPECT_EQ(entered, c.announced) << c.name;
    EXPECT_EQ(model.GetMembers().size(), c.count) << c.name;
  }
}

TEST_F(MemberModelTest, EightVideoPlacesTheLowestFreeFirst) {
  AddStudents(10);
  // The last argument, false, opens at once instead of after the delay, so the results can be
  // checked straight after the call.
  for (int i = 0; i < 8; ++i) {
    model.SetVideoStatus(std::to_string(1000 + i), Model::kInviting, Model::kTeacherSide, false);
  }
  EXPECT_EQ(model.CountUsedVideoSlots(), 8);
  // The opening command carries the user id as a number and the place counted from 0, so the
  // eighth student, 1007, gets place 7.
  EXPECT_EQ(commands.back(), std::make_tuple(54, int64_t{1007}, 7));
  EXPECT_EQ(invite_tips, 1);
  const size_t sent = recorder.Count();

  // A ninth opening finds no place: it shows the ceiling tip and leaves status, commands and
  // requests as they were.
  model.SetVideoStatus("1008", Model::kInviting, Model::kTeacherSide, false);
  EXPECT_EQ(ceiling_tips, 1);
  EXPECT_EQ(Status("s8"), Model::kVideoClosed);
  EXPECT_EQ(commands.size(), 8u);
  EXPECT_EQ(recorder.Count(), sent);

  model.SetVideoStatus("1003", Model::kVideoClosed, Model::kTeacherSide, false);
  EXPECT_EQ(commands.back(), std::make_tuple(55, int64_t{1003}, -1));
  EXPECT_EQ(model.GetMember("s3").videoSlot, 3);  // the record keeps its last place
  model.SetVideoStatus("1009", Model::kInviting, Model::kTeacherSide, false);
  // Places 0 to 2 and 4 to 7 are still taken, so the one given up by 1003 is handed out again.
  EXPECT_EQ(model.GetMember("s9").videoSlot, 3);
  EXPECT_EQ(invite_tips, 1);
  const std::vector<ClassMemberInfo> open = model.GetVideoMembers();
  ASSERT_EQ(open.size(), 8u);
  // The list follows the order of opening, not the place: 1009 has place 3 and still stands last.
  EXPECT_EQ(open.back().userId, "1009");
  EXPECT_EQ(open.back().videoStatus, Model::kInviting);
  // Eight openings, one closing and one more opening make ten records; the refused opening adds
  // none.
  EXPECT_EQ(Sent("/class-operation/add-record").size(), 10u);
}

TEST_F(MemberModelTest, OnlyTheFirstOpeningOfAClassTipsEvenWhenItFails) {
  AddStudents(1);
  // No member has this user id, so nothing opens, yet the tip is used up and the good opening
  // after it shows none.
  model.SetVideoStatus("4242", Model::kInviting, Model::kTeacherSide, false);
  model.SetVideoStatus("1000", Model::kInviting, Model::kTeacherSide, false);
  EXPECT_EQ(invite_tips, 1);
  EXPECT_EQ(Status("s0"), Model::kInviting);
  model.Reset();
  model.SetMaxMemberCount(10);
  AddStudents(1);
  // Reset starts a new class, so its first opening tips again and the count goes from 1 to 2.
  model.SetVideoStatus("1000", Model::kInviting, Model::kTeacherSide, false);
  EXPECT_EQ(invite_tips, 2);
}

TEST_F(MemberModelTest, VideoStatusTransitions) {
  // These are only names for the set-up below, with numbers of their own: kInviting is 1 here but
  // 3 in the model. The Model:: prefix in the calls that build a start state is therefore needed.
  enum Start { kClosed, kInviting, kOn, kCameraOff, kEnlarged, kClosedAfterOpen };
  struct Case {
    const char* name;
    Start start;
    int status;
    int source;
    int expected;
    bool told;
    int command;  // 0 for none
  };
  // The same number means different things by source. From source 0, the teacher's side, status 0
  // closes the video and sends command 55. From source 1, a student's report, it only means the
  // camera is off: a video that is on goes to 2 and keeps its place, and one still inviting stays
  // at 3. A report that the camera is on can't reopen what the teacher closed.
  const Case cases[] = {
      {"open", kClosed, 3, 0, 3, true, 54},
      {"open while inviting", kInviting, 3, 0, 3, false, 0},
      {"open while camera off keeps the one place", kCameraOff, 3, 0, 2, false, 0},
      {"camera on reported", kInviting, 1, 1, 1, true, 0},
      {"camera on after the teacher closed", kClosedAfterOpen, 1, 1, 0, false, 0},
      {"camera off reported", kOn, 0, 1, 2, true, 0},
      {"camera off reported while inviting", kInviting, 0, 1, 3, false, 0},
      {"camera off as status 2", kInviting, 2, 1, 2, true, 0},
      {"enlarged", kOn, 4, 0, 4, true, 0},
      {"back to the grid", kEnlarged, 1, 0, 1, true, 0},
      {"close", kOn, 0, 0, 0, true, 55},
      {"close a closed one", kClosed, 0, 0, 0, false, 0},
      {"change without a place", kClosed, 4, 0, 0, false, 0},
      {"unknown status", kOn, 7, 0, 1, false, 0},
      {"unknown source", kOn, 0, 2, 1, false, 0},
      {"student inviting report", kOn, 3, 1, 3, true, 0},
  };
  for (const Case& c : cases) {
    model.Reset();
    model.SetMaxMemberCount(10);
    model.RegVideoStatusCallback([this](const ClassMemberInfo& member) {
      told.push_back(member);
      told_on_gui.push_back(QThread::currentThread() == qApp->thread());
    });
    AddStudents(1);
    const auto set = [this](int status, int source) {
      model.SetVideoStatus("1000", status, source, false);
    };
    // A start state is built by real calls, one step on the other: kCameraOff is reached by
    // inviting, then a report of camera on, then a report of camera off.
    if (c.start != kClosed) {
      set(Model::kInviting, Model::kTeacherSide);
    }
    if (c.start == kOn || c.start == kCameraOff || c.start == kEnlarged) {
      set(Model::kVideoOn, Model::kStudentReport);
    }
    if (c.start == kCameraOff) {
      set(Model::kVideoClosed, Model::kStudentReport);
    }
    if (c.start == kEnlarged) {
      set(Model::kEnlarged, Model::kTeacherSide);
    }
    if (c.start == kClosedAfterOpen) {
      set(Model::kVideoClosed, Model::kTeacherSide);
    }
    // Drops what the set-up caused, so the counts below belong to the one call under test.
    told.clear();
    commands.clear();
    set(c.status, c.source);
    EXPECT_EQ(Status("s0"), c.expected) << c.name;
    EXPECT_EQ(told.size(), c.told ? 1u : 0u) << c.name;
    EXPECT_EQ(commands.empty() ? 0 : std::get<0>(commands[0]), c.command) << c.name;
    const std::vector<ClassMemberInfo> open = model.GetVideoMembers();
    // Holds after every transition: the places in use equal the members in the video list, and the
    // list shows the same status as the member record.
    EXPECT_EQ(model.CountUsedVideoSlots(), static_cast<int>(open.size())) << c.name;
    if (!open.empty()) {
      EXPECT_EQ(open[0].videoStatus, c.expected) << c.name;
    }
  }
}

TEST_F(MemberModelTest, UserIdsThatAreNoNumbersGoAsTheirLeadingDigits) {
  model.AddMembers({Student("a", "abc"), Student("b", "12x")});
  model.SetVideoStatus("abc", Model::kInviting, Model::kTeacherSide, false);
  model.SetVideoStatus("12x", Model::kInviting, Model::kTeacherSide, false);
  model.SetVideoStatus("abc", Model::kVideoClosed, Model::kTeacherSide, false);
  // The members are still found by their full ids; only the number in the command is cut down.
  // "abc" has no leading digits and goes as 0, "12x" goes as 12.
  const std::vector<std::tuple<int, int64_t, int>> expected = {
      {54, 0, 0}, {54, 12, 1}, {55, 0, -1}};
  EXPECT_EQ(commands, expected);
}

TEST_F(MemberModelTest, ADelayedOpeningWaitsTwoSecondsAndOpensOnTheGuiThread) {
  ASSERT_TRUE(kMemberThreadsStarted);
  AddStudents(1);
  model.SetVideoStatus("1000", Model::kInviting, Model::kTeacherSide, true);
  // One microsecond short of the delay, so the opening must not have run yet. The later advance by
  // 1 lands exactly on it.
  TaskThreadTestClock().Advance(Model::kOpenVideoDelayUs - 1);
  ASSERT_TRUE(RunDueOpenings());
  EXPECT_EQ(Status("s0"), Model::kVideoClosed);
  told_on_gui.clear();
  TaskThreadTestClock().Advance(1);
  ASSERT_TRUE(RunDueOpenings());
  EXPECT_EQ(Status("s0"), Model::kInviting);
  // The wait is spent on the helper thread, but the change and its callback must happen on the GUI
  // thread.
  EXPECT_EQ(told_on_gui, std::vector<bool>({true}));
}

// A busy helper thread takes the due opening and the flush's own task in one batch
// and runs the flush's first: the flush still waits for the opening.
TEST_F(MemberModelTest, AnOpeningDueBehindABusyHelperThreadIsWaitedFor) {
  ASSERT_TRUE(kMemberThreadsStarted);
  AddStudents(1);
  auto released = std::make_shared<std::atomic<bool>>(false);
  // Keeps the helper thread busy until the flag is set. The deadline ends the loop if that never
  // happens, and the shared pointer keeps the flag alive for the task and the timer whichever ends
  // last.
  ASSERT_TRUE(PostTask(kThreadUiHelper, [released] {
    const auto end = std::chrono::steady_clock::now() + kTestDeadline;
    while (!*released && std::chrono::steady_clock::now() < end) {
      std::this_thread::yield();
    }
  }));
  // Falls due just ahead of the opening and keeps the thread a moment.
  ASSERT_TRUE(PostDelayedTask(
      kThreadUiHelper, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); },
      Model::kOpenVideoDelayUs));
  model.SetVideoStatus("1000", Model::kInviting, Model::kTeacherSide, true);
  TaskThreadTestClock().Advance(Model::kOpenVideoDelayUs);
  // Fires only when this thread processes events, which it doesn't do before RunDueOpenings, so
  // the opening is already due when the helper thread is let go.
  QTimer::singleShot(0, [released] { *released = true; });
  ASSERT_TRUE(RunDueOpenings());
  EXPECT_EQ(Status("s0"), Model::kInviting);
}

// The model may go while its opening is due or its kick answer on the way: neither
// touches it afterwards (the sanitizer would catch a use after free).
TEST_F(MemberModelTest, AModelGoneBeforeItsDelayedWorkRanIsLeftAlone) {
  ASSERT_TRUE(kMemberThreadsStarted);
  ClassroomMemberPorts::KickDone late_kick;
  ClassroomMemberPorts ports;
  ports.kickMember = [&late_kick](int64_t, const std::string&,
                                  ClassroomMemberPorts::KickDone done) {
    late_kick = std::move(done);
  };
  auto gone = std::make_unique<Model>();
  gone->SetPorts(ports);
  gone->SetMaxMemberCount(10);
  gone->AddMembers({Student("g0", "2000")});
  gone->SetVideoStatus("2000", Model::kInviting, Model::kTeacherSide, true);
  gone->KickMember("g0", "2000");
  ASSERT_TRUE(late_kick);
  TaskThreadTestClock().Advance(Model::kOpenVideoDelayUs);
  // RunDueOpenings would not do here: it processes events, and the opening would reach the model
  // while it still exists.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  // The join makes sure the answer was given before the model goes, so its GUI part can only run
  // in the processEvents call after the reset.
  std::thread([&late_kick] { late_kick(0, 200); }).join();
  gone.reset();
  QCoreApplication::processEvents();
}

TEST_F(MemberModelTest, ChoosingASetClosesTheOthersAndOpensTheNewOnes) {
  ASSERT_TRUE(kMemberThreadsStarted);
  AddStudents(3);
  model.SetVideoStatus("1000", Model::kInviting, Model::kTeacherSide, false);
  model.SetVideoStatus("1001", Model::kInviting, Model::kTeacherSide, false);
  model.OpenVideos({"1001", "1002"});
  EXPECT_EQ(Status("s0"), Model::kVideoClosed);
  EXPECT_EQ(Status("s1"), Model::kInviting);
  EXPECT_EQ(Status("s2"), Model::kInviting);
  // Shows that closing comes before opening: s0 gives up place 0 and s2 takes it. The other way
  // round, s2 would have got place 2, as s1 keeps place 1.
  EXPECT_EQ(model.GetMember("s2").videoSlot, 0);
  EXPECT_EQ(grid_shown, 0);

  // From here the port says the video grid must load first, so OpenVideos shows it and puts the
  // opening off by the usual delay.
  needs_loading = true;
  model.OpenVideos({"1000"});
  EXPECT_EQ(grid_shown, 1);
  EXPECT_EQ(Status("s0"), Model::kVideoClosed);  // opens once the grid is up
  TaskThreadTestClock().Advance(Model::kOpenVideoDelayUs);
  ASSERT_TRUE(RunDueOpenings());
  EXPECT_EQ(Status("s0"), Model::kInviting);
  // Only s0 is left: s1 and s2 were not in the chosen set and lost their places.
  EXPECT_EQ(model.CountUsedVideoSlots(), 1);
}

TEST_F(MemberModelTest, ALeavingMemberIsReportedClosedSilencedAndRemoved) {
  AddStudents(2);
  model.SetVideoStatus("1001", Model::kInviting, Model::kTeacherSide, false);
  told.clear();
  model.MemberLeave("s1");
  // An account that isn't stored changes nothing, which is why the checks below still find one
  // request and one call of each callback.
  model.MemberLeave("nobody");
  EXPECT_FALSE(model.HasMember("s1"));
  EXPECT_EQ(Sent("/class-operation/stu-leave-room"),
            (std::vector<ApiParams>{{{"roomId", "31"}, {"stuId", "1001"}}}));
  EXPECT_EQ(commands.back(), std::make_tuple(55, int64_t{1001}, -1));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].videoStatus, Model::kVideoClosed);
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].speakState, Model::kLeft);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].videoStatus, Model::kInviting);  // as it was before leaving
  // The leave callback gets the record from before the leaving, while the speak callback above
  // already got kLeft.
  EXPECT_EQ(left[0].speakState, Model::kSilent);
  EXPECT_EQ(model.CountUsedVideoSlots(), 0);
}

TEST_F(MemberModelTest, AKickBlackListsTheUserIdTheAccountEnteredWith) {
  struct Case {
    const char* name;
    std::string user_id;
    int64_t room_id;
    int code;
    bool removed;
    std::vector<ApiParams> black_listed;
  };
  // The request takes the stored id 1000, not the 9999 passed in. An empty id still removes the
  // member but black-lists nobody. An answer for room 78 while the model is in 77, or a code other
  // than 200, leaves the member in place.
  const Case cases[] = {
      {"kicked", "9999", 77, 200, true, {{{"roomId", "31"}, {"studentId", "1000"}}}},
      {"a second teacher", "", 77, 200, true, {}},
      {"another room", "1000", 78, 200, false, {}},
      {"refused", "1000", 77, 404, false, {}},
  };
  for (const Case& c : cases) {
    // A recorder for each case, so requests of earlier cases don't count here.
    RequestRecorder own;
    model.Reset();
    model.SetMaxMemberCount(10);
    model.SetRoomId(77);
    model.SetClassroomId("31");
    AddStudents(1);
    kicks.clear();
    model.KickMember("s0", c.user_id);
    ASSERT_EQ(kicks.size(), 1u) << c.name;
    EXPECT_EQ(kicks[0], std::make_pair(int64_t{77}, std::string("s0"))) << c.name;
    // The chat room answers on a thread of its own.
    std::thread([this, &c] { kick_done(c.room_id, c.code); }).join();
    // The answer has been given but not yet handled: the member goes only when the GUI thread
    // processes its events.
    EXPECT_TRUE(model.HasMember("s0")) << c.name;
    QCoreApplication::processEvents();
    EXPECT_EQ(model.HasMember("s0"), !c.removed) << c.name;
    std::vector<ApiParams> black_listed;
    for (size_t i = 0; i < own.Count(); ++i) {
      if (own.At(i).request.path == "/class-room/black_list") {
        black_listed.push_back(own.At(i).request.params);
      }
    }
    EXPECT_EQ(black_listed, c.black_listed) << c.name;
  }
}

// Leaving one class room for the next: the last room's widgets hear nothing more
// of any kind, and the next room's registrations hear everything.
TEST_F(MemberModelTest, ResetDropsEveryRegistrationOfTheLastClass) {
  // Drops what the fixture registered, so its vectors must stay empty while the callbacks
  // registered next count the calls.
  model.Reset();
  std::map<std::string, int> heard;
  model.RegMemberEnterCallback([&](const std::vector<ClassMemberInfo>&) { ++heard["enter"]; });
  model.RegMemberLeaveCallback([&](const ClassMemberInfo&) { ++heard["leave"]; });
  model.RegVideoStatusCallback([&](const ClassMemberInfo&) { ++heard["video"]; });
  model.RegStuStatusCallback([&](const ClassMemberInfo&) { ++heard["speak"]; });
  model.SetMaxMemberCount(10);
  AddStudents(1);
  model.SetVideoStatus("1000", Model::kInviting, Model::kTeacherSide, false);
  model.SetStuStatus("s0", Model::kHandRaised);
  model.MemberLeave("s0");
  EXPECT_TRUE(entered.empty());
  EXPECT_TRUE(left.empty());
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(spoken.empty());
  // Leaving closes the video and silences the member: two of each.
  EXPECT_EQ(heard,
            (std::map<std::string, int>{{"enter", 1}, {"leave", 1}, {"video", 2}, {"speak", 2}}));
}

TEST_F(MemberModelTest, SpeakStateFollowsTheMemberIntoTheVideoList) {
  AddStudents(2);
  model.SetVideoStatus("1001", Model::kInviting, Model::kTeacherSide, false);
  // Set after the video was opened, so the video list has to pick up the change and not keep the
  // state from the opening.
  model.SetStuStatus("s1", Model::kHandRaised);
  // An unknown account is passed over without a callback, so spoken holds only s1.
  model.SetStuStatus("nobody", Model::kMaySpeak);
  EXPECT_EQ(model.GetMember("s1").speakState, Model::kHandRaised);
  EXPECT_EQ(model.GetVideoMembers().at(0).speakState, Model::kHandRaised);
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].accountId, "s1");
}

}  // namespace
