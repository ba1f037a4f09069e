/*
 * Runs the group-class window in the demo room on the hub and checks what reaches the students as
 * well as what the panels show. The window's calls pass through the hub, whose control state lists
 * the commands, channel texts and fetches of each student, while the fake panels keep a list of
 * the calls they get. Tests enter the room first, then add students, and start the class where
 * they need it running. Counts are taken before an action and compared after it, because the hub's
 * students outlive a reset.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <json/value.h>

#include <chrono>
#include <string>

#include "classroom/classroom_command.h"
#include "classroom/classroom_link_watch.h"
#include "classroom/classroom_member_manager.h"
#include "classroom_hub_test.h"
#include "lesson/core/lesson_command_type.h"
#include "service/api_result.h"

namespace {

// The window in the demo course's class room on the hub.
class ClassroomRoadE2eTest : public ClassroomHubTest {
protected:
  // How many class-room commands of this number the student has received.
  static int CommandsReceived(const std::string& student, int command) {
    // An unknown student gives a null state, whose missing command list is then looped over zero
    // times, so the count is 0.
    const Json::Value state = ClassStudent(student);
    int count = 0;
    for (const Json::Value& received : state["commands"]) {
      count += received["data"]["command"].asInt() == command ? 1 : 0;
    }
    return count;
  }

  // How many lesson commands of this number reached the student on the class channel.
  static int ChannelCommandsReceived(const std::string& student, int command) {
    const Json::Value state = ClassStudent(student);
    // The colon ends the number, so a search for 1: doesn't match 12:.
    const std::string head = std::to_string(command) + ":";
    int count = 0;
    for (const Json::Value& text : state["texts"]) {
      const std::string line = text.asString();
      // One text can carry several commands parted by semicolons. The number must stand at the
      // start or right after a semicolon: 9: is not found in "19:5;" but is in "3:1;9:5;". A text
      // adds at most one to the count, however often the command occurs in it.
      count += line.rfind(head, 0) == 0 || line.find(";" + head) != std::string::npos ? 1 : 0;
    }
    return count;
  }
};

TEST_F(ClassroomRoadE2eTest, StudentsEnterTheRoomAndARaisedHandReachesTheList) {
  // EnterRoom returns 0 when the entry or the channels fail, so this check stops the test before
  // it uses a bad id.
  const int64_t room_id = EnterRoom();
  ASSERT_GT(room_id, 0);
  const Json::Value entered = EnterStudents(room_id, 3);
  ASSERT_EQ(entered["entered"].size(), 3u) << ToCompactJson(entered);
  ClassroomMemberManager* members = ClassroomMemberManager::GetInstance();
  ASSERT_TRUE(WaitUntil([members] { return members->GetMembers().size() == 3; }))
      << members->GetMembers().size();
  // The teacher's own welcome, then one for each student.
  EXPECT_TRUE(WaitUntil([this] { return panels_.Calls("notice").size() == 4; }))
      << ::testing::PrintToString(panels_.Calls("notice"));

  // The account is taken from the member list itself, so the raised hand comes from a student the
  // window already knows.
  const std::string student = members->GetMembers().begin()->first;
  Act(student, room_id, "hand_up");
  EXPECT_TRUE(WaitUntil([&] { return !panels_.Calls("speak " + student + " 0 1").empty(); }))
      << ::testing::PrintToString(panels_.calls);
}

TEST_F(ClassroomRoadE2eTest, TheStartedClassIsAnnouncedToTheStudents) {
  ASSERT_GT(EnterWithStudents(3), 0);
  // Adds up command 20 over the hub's students, so with three in the room one announcement raises
  // the sum by three.
  auto started_everywhere = [] {
    const Json::Value students = ClassStudents();
    int count = 0;
    for (const Json::Value& student : students) {
      for (const Json::Value& command : student["commands"]) {
        count += command["data"]["command"].asInt() == 20 ? 1 : 0;
      }
    }
    return count;
  };
  const int before = started_everywhere();
  window_->SlotStartCourse();
  // The window pointer is a QPointer and turns null if the window is deleted while the wait runs
  // events; the test for it keeps the condition from reaching a dead window.
  ASSERT_TRUE(WaitUntil([this] { return window_ && window_->IsClassStarted(); }))
      << ::testing::PrintToString(panels_.calls);
  EXPECT_TRUE(WaitUntil([&] { return started_everywhere() == before + 3; }))
      << ToCompactJson(ClassStudents());
}

TEST_F(ClassroomRoadE2eTest, AStudentAskingForTheDataFetchesTheUploadedAddress) {
  const int64_t room_id = EnterWithStudents(3);
  ASSERT_GT(room_id, 0);
  window_->SlotStartCourse();
  ASSERT_TRUE(WaitUntil([this] { return window_ && window_->IsClassStarted(); }))
      << ::testing::PrintToString(panels_.calls);

  const std::string student = ClassroomMemberManager::GetInstance()->GetMembers().begin()->first;
  // One channel has to take the request, or there would be nothing for the window to answer.
  ASSERT_EQ(Act(student, room_id, "ask_data")["channels"].asInt(), 1);
  // The answer goes out with the next round of the window's data-request task.
  const auto deadline =
      kTestDeadline + std::chrono::microseconds(MainClassroomFormEx::kDataRequestIntervalUs);
  // Stays null until the student's first fetch shows up, and is then checked for status, size and
  // address below.
  Json::Value fetched;
  EXPECT_TRUE(WaitUntil(
      [&] {
        for (const Json::Value& state : ClassStudents()) {
          if (state["accid"].asString() == student && !state["fetched"].empty()) {
            fetched = state["fetched"][0];
          }
        }
        return !fetched.isNull();
      },
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline)))
      << ToCompactJson(ClassStudents());
  EXPECT_EQ(fetched["status"].asInt(), 200) << ToCompactJson(fetched);
  EXPECT_GT(fetched["size"].asInt(), 0);
  const std::string tail = "_" + std::to_string(room_id) + "_tea.gz";
  const std::string url = fetched["url"].asString();
  // The length is compared first because the subtraction is unsigned and would wrap for a short
  // address. It also asks for at least one character before the tail.
  EXPECT_TRUE(url.size() > tail.size() &&
              url.compare(url.size() - tail.size(), tail.size(), tail) == 0)
      << url;
}

TEST_F(ClassroomRoadE2eTest, TheLinkDropsAndComesBackWithinTheCountdown) {
  ASSERT_GT(EnterWithStudents(1), 0);
  const std::string student = ClassroomMemberManager::GetInstance()->GetMembers().begin()->first;
  window_->SlotStartCourse();
  ASSERT_TRUE(WaitUntil([this] { return window_ && window_->IsClassStarted(); }))
      << ::testing::PrintToString(Panels().calls);
  // The drop must add to these counts, so they are taken after the class has started and sent its
  // own commands.
  const int present_before = CommandsReceived(student, ClassroomCommand::kTeacherPresent);
  const int syncs_before = ChannelCommandsReceived(student, SYNCHRONIZE_DATA);
  const size_t loading_before = Panels().Calls("loading on").size();

  Json::Value drop;
  drop["account"] = kTeacher;
  drop["family"] = "sig";
  // Exactly one connection must be cut; with 0 the countdown below would have no cause.
  ASSERT_EQ(Control().PostJson("/_control/hub/drop", ToCompactJson(drop))["dropped"].asInt(), 1);
  ASSERT_TRUE(WaitUntil([this] { return window_->LinkWatch().IsCounting(); }))
      << ::testing::PrintToString(Panels().calls);
  const std::vector<std::string> labels = Panels().Calls("net label ");
  ASSERT_FALSE(labels.empty());
  // The latest label must carry the full 60 seconds, as the test clock has not moved yet.
  EXPECT_NE(labels.back().find("60"), std::string::npos) << labels.back();

  // The signalling reconnects by itself; the countdown goes on until its next tick.
  ASSERT_TRUE(WaitUntil(
      [this] { return window_->LinkWatch().OwnState() == ClassroomLinkWatch::kConnected; }))
      << ::testing::PrintToString(Panels().calls);
  // Being connected again doesn't stop the countdown by itself; the watch only ends it on a tick,
  // and this clock ticks when the test advances it.
  EXPECT_TRUE(window_->LinkWatch().IsCounting());
  EXPECT_EQ(Panels().Calls("loading on").size(), loading_before);
  // Back on the channel, the teacher tells the room she is present again.
  EXPECT_TRUE(WaitUntil([&] {
    return CommandsReceived(student, ClassroomCommand::kTeacherPresent) > present_before;
  })) << ToCompactJson(ClassStudents());

  // One tick lets the watch see the restored link: counting ends and the countdown goes back to
  // its full length for a later drop.
  link_clock_->Advance(ClassroomLinkWatch::kTickMs);
  EXPECT_FALSE(window_->LinkWatch().IsCounting());
  EXPECT_EQ(window_->LinkWatch().Countdown(), ClassroomLinkWatch::kCountdownSeconds);
  EXPECT_EQ(Panels().Calls("net label hidden").size(), 1u);
  // The class resynchronises: the students are asked over the channel, the
  // window loads the channel's record and shows it.
  EXPECT_TRUE(WaitUntil(
      [&] { return ChannelCommandsReceived(student, SYNCHRONIZE_DATA) == syncs_before + 1; }))
      << ToCompactJson(ClassStudents());
  // The loading overlay comes with the resynchronising, not with the reconnect, where the count
  // was still unchanged.
  EXPECT_EQ(Panels().Calls("loading on").size(), loading_before + 1);
  EXPECT_TRUE(WaitUntil([this] { return !Panels().Calls("loading off").empty(); }))
      << ::testing::PrintToString(Panels().calls);
  EXPECT_EQ(Panels().Calls("synced").size(), 1u);
  EXPECT_TRUE(Panels().Calls("fail box").empty());
  // The drop touched the signalling alone, so no heartbeat may have been counted as failed.
  EXPECT_EQ(window_->HeartbeatFailures(), 0);
}

}  // namespace
