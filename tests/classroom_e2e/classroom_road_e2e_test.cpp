#include <gtest/gtest.h>

#include <QCoreApplication>
#include <json/value.h>

#include <chrono>
#include <string>

#include "classroom/classroom_member_manager.h"
#include "classroom_hub_test.h"
#include "service/api_result.h"

namespace {

// The window in the demo course's class room on the hub.
using ClassroomRoadE2eTest = ClassroomHubTest;

TEST_F(ClassroomRoadE2eTest, StudentsEnterTheRoomAndARaisedHandReachesTheList) {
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

  const std::string student = members->GetMembers().begin()->first;
  Act(student, room_id, "hand_up");
  EXPECT_TRUE(WaitUntil([&] { return !panels_.Calls("speak " + student + " 0 1").empty(); }))
      << ::testing::PrintToString(panels_.calls);
}

TEST_F(ClassroomRoadE2eTest, TheStartedClassIsAnnouncedToTheStudents) {
  ASSERT_GT(EnterWithStudents(3), 0);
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
  ASSERT_EQ(Act(student, room_id, "ask_data")["channels"].asInt(), 1);
  // The answer goes out with the next round of the window's data-request task.
  const auto deadline =
      kTestDeadline + std::chrono::microseconds(MainClassroomFormEx::kDataRequestIntervalUs);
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
  EXPECT_TRUE(url.size() > tail.size() &&
              url.compare(url.size() - tail.size(), tail.size(), tail) == 0)
      << url;
}

}  // namespace
