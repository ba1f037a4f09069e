#pragma once

#include <gtest/gtest.h>

#include <json/value.h>

#include <string>

#include "classroom/api/classroom_api.h"
#include "classroom/classroom_member_manager.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "classroom_hub_test.h"
#include "fake_classroom.h"

// The group-class window over the program's services in the demo course's class
// room on the hub; the end-to-end tests of the window and its panels share it.
inline constexpr char kRoadCourse[] = "9001";
inline constexpr char kRoadRoom[] = "31001";

// The window has panels that note what it shows.
class ClassroomRoadE2eTest : public ClassroomHubTest {
protected:
  void SetUp() override {
    ClassroomHubTest::SetUp();
    OpenWindow([this](MainClassroomFormEx*) { return &panels_; });
  }

  // Enters the room through the service and the chat room; the chat room's id.
  int64_t EnterRoom() {
    Awaited<ClassroomInfo> entered;
    ClassroomApi::EnterRoom(
        kRoadRoom, kRoadCourse,
        [entered](int, const std::u16string&, const ClassroomInfo& info) { entered.Set(info); });
    const auto info = entered.Wait();
    EXPECT_TRUE(info.has_value());
    if (!info) {
      return 0;
    }
    window_->RequestEnter(kRoadRoom, *info);
    const int64_t room_id = static_cast<int64_t>(info->neteaseRoomId);
    EXPECT_TRUE(WaitUntil([&] {
      return !panels_.Calls("room id " + std::to_string(room_id)).empty();
    })) << ::testing::PrintToString(panels_.calls);
    // The channels join, or a failure's message shows.
    EXPECT_TRUE(WaitUntil(
        [this] { return window_->ChannelsJoined() || !panels_.Calls("message").empty(); }));
    EXPECT_TRUE(window_->ChannelsJoined()) << ::testing::PrintToString(panels_.calls);
    return window_->ChannelsJoined() ? room_id : 0;
  }

  // The first count class students enter this room's chat room.
  static Json::Value EnterStudents(int64_t room_id, int count) {
    return ClassroomHubTest::EnterStudents(room_id, count, kRoadRoom);
  }

  // Enters the room and has three class students join it; the chat room's id.
  int64_t EnterWithThreeStudents() {
    const int64_t room_id = EnterRoom();
    if (room_id <= 0) {
      return 0;
    }
    EnterStudents(room_id, 3);
    ClassroomMemberManager* members = ClassroomMemberManager::GetInstance();
    EXPECT_TRUE(WaitUntil([members] { return members->GetMembers().size() == 3; }));
    return members->GetMembers().size() == 3 ? room_id : 0;
  }

  FakeClassroomPanels panels_;
};
