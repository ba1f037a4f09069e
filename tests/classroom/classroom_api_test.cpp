/*
 * Checks the classroom service calls in both directions without a network. A RequestRecorder
 * catches the requests ClassroomApi sends, so the tests compare method, path and parameters, then
 * feed back answers to see what callbacks receive. The reply readers are also called directly on
 * prepared results. Resending a leave depends on the API thread's test clock, which has to be
 * advanced and the thread flushed before a new request can be counted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "classroom/api/classroom_api.h"
#include "classroom/api/classroom_replies.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_task_threads.h"

namespace {

using Method = ApiRequest::Method;

// Resends wait on the API thread's clock.
const bool kRoomApiThreadStarted = StartTaskThreadsOnTestClock(TaskThreadBit(kThreadApi));

Json::Value RoomJson(const std::string& text) { return RequestRecorder::DataOf(text); }
ApiResult RoomReply(const std::string& text) { return RequestRecorder::SuccessOf(text); }

// The empty callbacks passed here must be accepted, since these cases look at the outgoing request
// and leave it unanswered.
TEST(ClassroomRequests, EachCallSendsItsMethodPathAndParameters) {
  RequestRecorder recorder;
  ClassOperationRecord failure;
  failure.roomId = "31";
  failure.type = "pc_classroom_err";
  // This is the largest unsigned 64-bit value. The expected parameter repeats all its digits,
  // which would break if the id passed through a signed or floating type.
  failure.lessonId = 18446744073709551615ull;
  failure.courseId = 7;
  failure.userId = "1001";
  failure.result = false;
  failure.resultMessage = "LongTimeConnectChatroom";
  // This record keeps its default result and has no resultMessage, so it shows which parameters
  // are sent regardless: empty ids go as empty texts and zero numbers as "0".
  ClassOperationRecord quiet;
  quiet.type = "tea_open_classroom_video";
  struct Case {
    const char* name;
    std::function<void()> send;
    Method method;
    std::string path;
    ApiParams params;
  };
  // The order of the rows matters only in that a row's position is also the number of its request.
  // Parameters are compared as a whole map, so an extra one fails the case just as a lacking one
  // does.
  const Case cases[] = {
      {"enter",
       [] { ClassroomApi::EnterRoom("31", "c7", {}); },
       Method::kPost,
       "/class-room/teacher/enter/31",
       {{"courseId", "c7"}}},
      {"start",
       [] { ClassroomApi::StartCourse("31", {}); },
       Method::kPost,
       "/class-room-course/teacher/start/31",
       {}},
      {"heartbeat",
       [] { ClassroomApi::HeartBeat("31", "c7", {}); },
       Method::kPost,
       "/class-room/teacher/heartbeat/31",
       {{"courseId", "c7"}}},
      {"leave",
       [] { ClassroomApi::LeaveRoom("c7", "31", {}); },
       Method::kPost,
       "/class-room/teacher/leave/31",
       {{"courseId", "c7"}}},
      // Unsigned, not -1; a channel name is one path segment.
      {"channel key",
       [] { ClassroomApi::GetAgoraChannelKey("room 31/a", 4294967295u, {}); },
       Method::kGet,
       "/v3/common/ext-im-channel-token/agora/room%2031%2Fa",
       {{"extUid", "4294967295"}}},
      {"token",
       [] { ClassroomApi::PostFileToken("a.gz", {}); },
       Method::kPost,
       "/file-upload/token",
       {{"filename", "a.gz"}, {"type", "course-note"}}},
      {"can upload",
       [] { ClassroomApi::CanUploadPdata("901", {}); },
       Method::kGet,
       "/class-room-course/teacher/can-upload-pdata/901",
       {}},
      {"register",
       [] { ClassroomApi::PostCoursePdata("901", "k/a.gz", "https://x/a", {}); },
       Method::kPost,
       "/course-resource/d25/add-or-update/901/series-course",
       {{"type", "course-pdata-tea"}, {"key", "k/a.gz"}, {"content", "https://x/a"}}},
      {"student enter",
       [] { ClassroomApi::StudentEnterRoom("s_a", "1001", "31", u"小明", -5); },
       Method::kPost,
       "/class-operation/stu-enter-room",
       {{"roomId", "31"},
        {"stuId", "1001"},
        {"accid", "s_a"},
        {"name", u8"小明"},
        {"enterTime", "-5"}}},
      {"student leave",
       [] { ClassroomApi::StudentLeaveRoom("31", "1001"); },
       Method::kPost,
       "/class-operation/stu-leave-room",
       {{"roomId", "31"}, {"stuId", "1001"}}},
      {"black list",
       [] { ClassroomApi::AddBlackList("31", "1001"); },
       Method::kPost,
       "/class-room/black_list",
       {{"roomId", "31"}, {"studentId", "1001"}}},
      {"failure record",
       [failure] { ClassroomApi::AddOperationRecord(failure); },
       Method::kPost,
       "/class-operation/add-record",
       {{"type", "pc_classroom_err"},
        {"roomId", "31"},
        {"courseId", "7"},
        {"lessonId", "18446744073709551615"},
        {"userId", "1001"},
        {"userType", "0"},
        {"result", "0"},
        {"resultMessage", "LongTimeConnectChatroom"}}},
      // Without a message neither result nor message goes.
      {"plain record",
       [quiet] { ClassroomApi::AddOperationRecord(quiet); },
       Method::kPost,
       "/class-operation/add-record",
       {{"type", "tea_open_classroom_video"},
        {"roomId", ""},
        {"courseId", "0"},
        {"lessonId", "0"},
        {"userId", ""},
        {"userType", "0"}}},
      {"trial apply",
       [] { ClassroomApi::ApplyTrialCourse({}); },
       Method::kPost,
       "/trial-course/application",
       {}},
      {"trial status",
       [] { ClassroomApi::GetTrialApplicationStatus({}); },
       Method::kGet,
       "/trial-course/application/status",
       {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    cases[i].send();
    // Index i names both the case and the request, so a call that sent two requests would shift
    // the later cases onto the wrong ones.
    const ApiRequest request = recorder.WaitFor(i);
    EXPECT_EQ(request.method, cases[i].method) << cases[i].name;
    EXPECT_EQ(request.path, cases[i].path) << cases[i].name;
    EXPECT_EQ(request.params, cases[i].params) << cases[i].name;
    // The flag stays false even for the channel name, whose path already carries %20 and %2F.
    // Encoding it a second time would turn %20 into %2520.
    EXPECT_FALSE(request.urlEncode) << cases[i].name;
  }
}

// Only an answer of -1 leads to another send. A code from the service, good or bad, ends the
// attempts, and so does the third resend.
TEST(ClassroomRequests, ALeaveTheServiceNeverAnsweredIsSentAgainInTheBackground) {
  ASSERT_TRUE(kRoomApiThreadStarted);
  // The codes the service answers in turn: -1 no answer, 0 left, 500 refused.
  const std::vector<std::pair<std::vector<int>, size_t>> cases = {
      {{0}, 1},
      {{500}, 1},             // the service's own answer stands
      {{-1, -1, 0}, 3},       // sent again until the service answers
      {{-1, -1, -1, -1}, 4},  // three times more at the most
  };
  for (const auto& scenario : cases) {
    const std::vector<int>& answers = scenario.first;
    SCOPED_TRACE(scenario.second);
    // A fresh recorder for each scenario starts the count at zero, so requests from the scenario
    // before do not add to it.
    RequestRecorder recorder;
    std::vector<int> codes;
    ClassroomApi::LeaveRoom("c7", "31",
                            [&codes](int code, const std::u16string&) { codes.push_back(code); });
    for (size_t i = 0; i < answers.size(); ++i) {
      // Checking the count before answering shows that the previous round caused exactly one new
      // request. This has to be an ASSERT, because AnswerLast would otherwise answer a request
      // that was already answered.
      ASSERT_EQ(recorder.Count(), i + 1);
      EXPECT_EQ(recorder.Last().request.path, "/class-room/teacher/leave/31");
      EXPECT_EQ(recorder.Last().request.params, (ApiParams{{"courseId", "c7"}}));
      recorder.AnswerLast(answers[i] == 0 ? RequestRecorder::Success(Json::Value())
                                          : RequestRecorder::Failure(answers[i]));
      // Moving the clock makes a waiting resend due, and the flush lets the API thread run it
      // before the next round counts. Without the flush the count could be read too early.
      TaskThreadTestClock().Advance(121LL * 1000 * 1000);
      ASSERT_TRUE(FlushTaskThread(kThreadApi));
    }
    // One more and longer advance after the last answer gives a surplus resend the chance to show
    // up, so the total below is final and not merely early.
    TaskThreadTestClock().Advance(300LL * 1000 * 1000);
    ASSERT_TRUE(FlushTaskThread(kThreadApi));
    EXPECT_EQ(recorder.Count(), scenario.second);
    // The window hears the first answer only.
    EXPECT_EQ(codes, (std::vector<int>{answers[0]}));
  }
}

// The result is left at its default, which counts as success and goes out as "1" and not as
// "true". The message has to be set, because without one the result parameter is left out.
TEST(ClassroomRequests, ASuccessfulRecordWithAMessageSendsTheDigitOne) {
  RequestRecorder recorder;
  ClassOperationRecord record;
  record.resultMessage = "ok";
  ClassroomApi::AddOperationRecord(record);
  EXPECT_EQ(recorder.WaitFor(0).params.at("result"), "1");
}

TEST(ClassroomRequests, IdsThatAreNotPlainDecimalsAreRefusedWithoutARequest) {
  RequestRecorder recorder;
  int refused = 0;
  // The trailing pack swallows whatever further arguments a callback gets, so the same counter can
  // be handed straight to LeaveRoom and PostCoursePdata.
  const auto count = [&refused](int code, const std::u16string&, auto&&...) {
    EXPECT_EQ(code, -1);
    ++refused;
  };
  // The ids go into request paths, where "31/../x" would point at a different one. Signs, spaces
  // and letters are refused too, so "+31" fails although it could be read as a number.
  for (const std::string id : {"", "31/../x", "-3", "3 1", "+31", "31a"}) {
    ClassroomApi::EnterRoom(id, "c7", [&](int c, const std::u16string& m, const ClassroomInfo& r) {
      count(c, m);
      // A refused entry still hands over a record, and that record is the default one: it does not
      // carry the "c7" the caller asked for.
      EXPECT_TRUE(r.courseId.empty());
    });
    ClassroomApi::StartCourse(id, [&](int c, const std::u16string& m, auto) { count(c, m); });
    ClassroomApi::HeartBeat(id, "c7", [&](int c, const std::u16string& m, auto) { count(c, m); });
    ClassroomApi::LeaveRoom("c7", id, count);
    ClassroomApi::CanUploadPdata(id, [&](int c, const std::u16string& m, auto) { count(c, m); });
    ClassroomApi::PostCoursePdata(id, "k", "v", count);
  }
  // Six ids times six calls make 36. The total is read straight after the loop with no wait, so a
  // refusal has to reach its callback before the call returns.
  EXPECT_EQ(refused, 36);
  EXPECT_EQ(recorder.Count(), 0u);
}

// A maxUserCnt that is zero, negative, absent or not a number falls back to 200, while 30 and 3
// are kept. Of several courses the last one is read, and courses that are not an array leave the
// course empty.
TEST(ClassroomReplies, RoomRecordReadsTheLastCourseAndKeepsTheCeilingSane) {
  struct Case {
    const char* name;
    std::string data;
    int maxUserCnt;
    std::string title;
    int64_t lessonId;
  };
  const Case cases[] = {
      {"zero ceiling", R"({"roomCtl":{"neteaseRoomId":88,"maxUserCnt":0}})", 200, "", 0},
      {"negative ceiling", R"({"roomCtl":{"neteaseRoomId":88,"maxUserCnt":-4}})", 200, "", 0},
      {"no ceiling", R"({"roomCtl":{"neteaseRoomId":88}})", 200, "", 0},
      {"ceiling as text", R"({"roomCtl":{"neteaseRoomId":88,"maxUserCnt":"x"}})", 200, "", 0},
      {"three courses",
       R"({"roomCtl":{"neteaseRoomId":88,"maxUserCnt":30},"lessonId":"-9",
           "courses":[{"title":"a","id":1},{"title":"b"},{"title":"c","price":"2.5"}]})",
       30, "c", -9},
      {"courses not an array",
       R"({"roomCtl":{"neteaseRoomId":88,"maxUserCnt":3},"courses":{"title":"a"}})", 3, "", 0},
  };
  for (const Case& c : cases) {
    // The course id of the record comes from the second argument, the one the caller asked for,
    // since none of these replies holds it at the top level.
    const ClassroomInfo room = ClassroomReplies::ReadClassroomInfo(RoomReply(c.data), "c7");
    EXPECT_EQ(room.maxUserCnt, c.maxUserCnt) << c.name;
    EXPECT_EQ(room.course.title, c.title) << c.name;
    EXPECT_EQ(room.lessonId, c.lessonId) << c.name;
    EXPECT_EQ(room.neteaseRoomId, 88u) << c.name;
    EXPECT_EQ(room.courseId, "c7") << c.name;
  }
  // Index 4 is the "three courses" row, so rows put in before it would change what is checked. The
  // last course has no id, and the id 1 of the first must not show through. Its price comes as the
  // text "2.5" and is still read as a number.
  const ClassroomInfo three = ClassroomReplies::ReadClassroomInfo(RoomReply(cases[4].data), "c7");
  EXPECT_TRUE(three.course.id.empty());
  EXPECT_DOUBLE_EQ(three.course.price, 2.5);
}

// Times and ids may come as JSON numbers or as decimal text: courseStartTime is quoted here and
// courseEndTime is not. The quoted neteaseRoomId is the largest unsigned 64-bit value and has to
// survive without rounding.
TEST(ClassroomReplies, RoomRecordReadsEveryField) {
  const ClassroomInfo room = ClassroomReplies::ReadClassroomInfo(
      RoomReply(R"({"reentryCourse":true,"canStartCourse":true,"curTime":1700000000123,
          "courseStartTime":"1700000000000","courseEndTime":1700003600000,
          "channelName":"class_31","roomCtl":{"neteaseRoomId":"18446744073709551615"},
          "courses":[{"id":"c7","teacherName":"T","title":"X","startTime":1,"endTime":2,
                      "price":80,"teacherId":5,"itemId":"901"}]})"),
      "c7");
  EXPECT_TRUE(room.reentryCourse);
  EXPECT_TRUE(room.canStartCourse);
  EXPECT_EQ(room.curTime, 1700000000123u);
  EXPECT_EQ(room.courseStartTime, 1700000000000u);
  EXPECT_EQ(room.courseEndTime, 1700003600000u);
  EXPECT_EQ(room.neteaseRoomId, 18446744073709551615u);
  EXPECT_EQ(room.channelName, "class_31");
  EXPECT_EQ(room.course.teacherName, "T");
  EXPECT_EQ(room.course.endTime, 2u);
  EXPECT_EQ(room.course.teacherId, 5u);
  EXPECT_EQ(room.course.itemId, "901");
}

// Two ways to fail end in the same default record. A successful reply without roomCtl is turned
// into code -1, and a failed one keeps its own code 1001 while its data is ignored.
TEST(ClassroomReplies, EnterRoomWithoutItsChatRoomOrFailingGivesTheDefaultRecord) {
  RequestRecorder recorder;
  std::vector<std::pair<int, ClassroomInfo>> got;
  const auto keep = [&got](int code, const std::u16string&, const ClassroomInfo& room) {
    got.emplace_back(code, room);
  };
  ClassroomApi::EnterRoom("31", "c7", keep);
  // The reply has a channel name and a lesson id, but both are dropped with the rest, so a caller
  // does not see a half-filled room.
  recorder.Answer(0, RoomReply(R"({"channelName":"class_31","lessonId":4})"));
  ClassroomApi::EnterRoom("31", "c7", keep);
  recorder.Answer(1, RequestRecorder::Failure(1001, RoomJson(R"({"roomCtl":{"maxUserCnt":9}})")));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, -1);
  EXPECT_EQ(got[1].first, 1001);
  for (const auto& [code, room] : got) {
    EXPECT_TRUE(room.courseId.empty()) << code;
    EXPECT_TRUE(room.channelName.empty()) << code;
    EXPECT_EQ(room.lessonId, 0) << code;
    // The ceiling is the default 200 in both records. In the second one this also shows that the 9
    // sent along with the failure was not used.
    EXPECT_EQ(room.maxUserCnt, 200) << code;
  }
}

// The lesson count 8589934597 is 2 times 4294967296 plus 5, which is why 5 remains after
// narrowing. The itemId arrives as text and is read as the number 901.
TEST(ClassroomReplies, SmallRepliesReadTheirValueOnlyOnSuccess) {
  const ApiResult start = RoomReply(
      R"({"startTime":5,"curTime":6,"lessonId":7,"lessonCount":8589934597,"itemId":"901"})");
  const StartCourseInfo read = ClassroomReplies::ReadStartCourse(start);
  EXPECT_EQ(read.startTime, 5);
  EXPECT_EQ(read.curTime, 6);
  EXPECT_EQ(read.lessonId, 7);
  EXPECT_EQ(read.lessonCount, 5);  // the low 32 bits
  EXPECT_EQ(read.itemId, 901);
  // The copy keeps the full data and changes only the code, so the 0 below comes from the code
  // check and not from absent values.
  ApiResult failed = start;
  failed.code = 3;
  EXPECT_EQ(ClassroomReplies::ReadStartCourse(failed).lessonId, 0);

  EXPECT_EQ(ClassroomReplies::ReadHeartBeatTime(RoomReply(R"({"curTime":42})")), 42u);
  EXPECT_EQ(ClassroomReplies::ReadChannelKey(RoomReply(R"({"channelKey":"k1"})")), "k1");
  EXPECT_TRUE(ClassroomReplies::ReadCanUpload(RoomReply("true")));
  EXPECT_FALSE(ClassroomReplies::ReadCanUpload(RoomReply("false")));
  // The failed reply carries a true value on purpose: the code has to win over the data.
  EXPECT_FALSE(ClassroomReplies::ReadCanUpload(RequestRecorder::Failure(2, Json::Value(true))));
}

// The comparison is exact in case and spacing, and a status that is a number, a reply without the
// member or a reply that is an array gives false and does not raise an error.
TEST(ClassroomReplies, OnlyTheExactStatusTextMeansApplying) {
  const std::pair<const char*, bool> cases[] = {
      {R"({"status":"applying"})", true},
      {R"({"status":"Applying"})", false},
      {R"({"status":"applying "})", false},
      {R"({"status":1})", false},
      {R"({})", false},
      {R"([])", false},
  };
  for (const auto& [data, applying] : cases) {
    EXPECT_EQ(ClassroomReplies::ReadTrialApplying(RoomReply(data)), applying) << data;
  }
  // Evaluated whatever the code is.
  EXPECT_TRUE(ClassroomReplies::ReadTrialApplying(
      RequestRecorder::Failure(5, RoomJson(R"({"status":"applying"})"))));
}

}  // namespace
