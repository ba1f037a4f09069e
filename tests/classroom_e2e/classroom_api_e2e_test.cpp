/*
 * Runs the classroom API's calls against the demo service and compares each callback's answer with
 * the state the service reports on its control path. A test makes an Awaited, hands it to the API
 * through Keep or KeepDone, and blocks in Wait until the callback has stored a code and value. The
 * fixture resets the demo data first, which is why exact counts such as one record or one
 * registration can be expected.
 */
#include <gtest/gtest.h>

#include <string>

#include "classroom/api/classroom_api.h"
#include "e2e_environment.h"
#include "tests/support/demo_data.h"

namespace {

// The code starts at -2, which differs from both the 0 and the -1 that the tests expect from a
// callback, so an answer that never came can't pass for either.
template <typename T>
struct Answer {
  int code = -2;
  T value{};
};

// A missing answer is a non-fatal failure here because the function must return a value; the
// caller then goes on with the default Answer and its code of -2.
template <typename T>
Answer<T> Wait(const Awaited<Answer<T>>& awaited) {
  const auto answer = awaited.Wait();
  EXPECT_TRUE(answer.has_value());
  return answer.value_or(Answer<T>());
}

// The lambda holds a copy of the Awaited while the test waits on its own, so the two must share
// one result.
template <typename T>
ClassroomApi::ValueCallback<T> Keep(const Awaited<Answer<T>>& awaited) {
  return [awaited](int code, const std::u16string&, const T& value) { awaited.Set({code, value}); };
}

// The value is true whatever the code says, so callers judge success by the code alone.
ClassroomApi::DoneCallback KeepDone(const Awaited<Answer<bool>>& awaited) {
  return [awaited](int code, const std::u16string&) { awaited.Set({code, true}); };
}

Json::Value RoomState() { return Control().GetJson("/_control/classroom/state"); }

class ClassroomE2eTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(UseDemoSessionOnResetData()); }

  ClassroomInfo Enter(int expected_code) {
    Awaited<Answer<ClassroomInfo>> entered;
    ClassroomApi::EnterRoom(kDemoRoom, kDemoCourse, Keep(entered));
    const Answer<ClassroomInfo> answer = Wait(entered);
    EXPECT_EQ(answer.code, expected_code);
    return answer.value;
  }
};

TEST_F(ClassroomE2eTest, ADemoRoomIsEnteredStartedBeatenRecordedAndLeft) {
  const ClassroomInfo room = Enter(0);
  EXPECT_NE(room.neteaseRoomId, 0u);
  EXPECT_TRUE(room.canStartCourse);
  EXPECT_EQ(room.courseId, kDemoCourse);
  EXPECT_EQ(room.course.id, kDemoCourse);
  EXPECT_EQ(room.channelName, std::string("class_") + kDemoRoom);
  // Stops the test on a bad item id, since the id is compared as decimal text below and then sent
  // with the data calls.
  ASSERT_TRUE(ClassroomApi::IsPlainDecimal(room.course.itemId)) << room.course.itemId;

  Awaited<Answer<StartCourseInfo>> started;
  ClassroomApi::StartCourse(kDemoRoom, Keep(started));
  const Answer<StartCourseInfo> start = Wait(started);
  ASSERT_EQ(start.code, 0);
  EXPECT_EQ(std::to_string(start.value.itemId), room.course.itemId);
  EXPECT_GE(start.value.lessonCount, 1);

  Awaited<Answer<uint64_t>> beat;
  ClassroomApi::HeartBeat(kDemoRoom, kDemoCourse, Keep(beat));
  // A value of 0 is also what a missing answer leaves, so this check covers both cases.
  EXPECT_GT(Wait(beat).value, 0u);

  // These calls take no callback, so their effect is read back from the service's state.
  ClassroomApi::StudentEnterRoom("s_lin_xiaoyu", "2001", kDemoRoom, u"林小雨", 1800000000123);
  ClassroomApi::AddBlackList(kDemoRoom, "2002");
  ClassOperationRecord failure;
  failure.type = "pc_classroom_err";
  failure.roomId = kDemoRoom;
  failure.result = false;
  failure.resultMessage = "LongTimeConnectChatroom";
  ClassroomApi::AddOperationRecord(failure);
  ASSERT_TRUE(WaitUntil([] { return RoomState()["records"].size() == 1; }));
  const Json::Value state = RoomState();
  // The false result set above arrives as the text "0", not as a JSON boolean.
  EXPECT_EQ(state["records"][0]["result"].asString(), "0");
  EXPECT_EQ(state["student_entries"][0]["name"].asString(), u8"林小雨");
  EXPECT_EQ(state["black_list"][kDemoRoom][0].asString(), "2002");

  Awaited<Answer<bool>> allowed;
  ClassroomApi::CanUploadPdata(room.course.itemId, Keep(allowed));
  EXPECT_TRUE(Wait(allowed).value);
  Awaited<Answer<bool>> registered;
  // The lesson count from the start answer goes out as text and serves as the key of this
  // registration.
  ClassroomApi::PostCoursePdata(room.course.itemId, std::to_string(start.value.lessonCount),
                                "https://cdn.test/download=1_2_3_tea.gz", KeepDone(registered));
  EXPECT_EQ(Wait(registered).code, 0);
  EXPECT_EQ(RoomState()["registrations"].size(), 1u);

  Awaited<Answer<bool>> left;
  ClassroomApi::LeaveRoom(kDemoCourse, kDemoRoom, KeepDone(left));
  EXPECT_EQ(Wait(left).code, 0);
  EXPECT_EQ(RoomState()["rooms"][0]["left"].asInt(), 1);
}

TEST_F(ClassroomE2eTest, ARoomRecordWithoutItsChatRoomIsAFailedEntry) {
  // A null reply would mean the control request failed, and the entry below would then run against
  // an ordinary room.
  ASSERT_FALSE(Control().PostJson("/_control/classroom", R"({"enter":"no_room_ctl"})").isNull());
  const ClassroomInfo room = Enter(-1);
  EXPECT_EQ(room.neteaseRoomId, 0u);
  // The info stays at its defaults on a failed entry, so a caller can't mistake it for a usable
  // room.
  EXPECT_TRUE(room.courseId.empty());
}

TEST_F(ClassroomE2eTest, TheTrialApplicationIsPendingOnceSent) {
  Awaited<Answer<bool>> before;
  ClassroomApi::GetTrialApplicationStatus(Keep(before));
  const Answer<bool> first = Wait(before);
  EXPECT_EQ(first.code, 0);
  // The code says the question was answered, the value whether an application is pending; a 0 with
  // false is a valid reply.
  EXPECT_FALSE(first.value);
  Awaited<Answer<bool>> applied;
  ClassroomApi::ApplyTrialCourse(KeepDone(applied));
  EXPECT_EQ(Wait(applied).code, 0);
  Awaited<Answer<bool>> after;
  ClassroomApi::GetTrialApplicationStatus(Keep(after));
  EXPECT_TRUE(Wait(after).value);
}

}  // namespace
