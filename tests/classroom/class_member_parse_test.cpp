/*
 * Feeds member JSON, chat accounts and camera records to three small classroom helpers and checks
 * what they keep. The parser cases cover accepted value types, defaults and rejected texts. The
 * report cases cover bookkeeping per account and picking one sender's latest camera state from a
 * mixed list.
 */
#include <gtest/gtest.h>

#include "classroom/class_member_parse.h"
#include "classroom/classroom_camera_reports.h"
#include "classroom/member_entry_reports.h"

namespace {

TEST(JoiningText, ReadsTheMembersAStudentsClientSends) {
  ClassMemberInfo member;
  member.accountId = "s_a";
  ASSERT_TRUE(ParseClassMemberInfo(
      R"({"userId":"1001","nickName":"Ann","agora_uid":55} // the client's own note)", &member));
  // The parser leaves accountId alone, so the caller sets it beforehand. Text after the closing
  // brace is tolerated, and an absent gender reads as "male".
  EXPECT_EQ(member.accountId, "s_a");
  EXPECT_EQ(member.userId, "1001");
  EXPECT_EQ(member.nickName, u"Ann");
  EXPECT_EQ(member.gender, "male");
  EXPECT_EQ(member.agoraUid, 55u);
  EXPECT_EQ(member.identity, 0);

  // The same record is parsed into again. A numeric userId becomes decimal text, gender 1 becomes
  // "female", and 4294967295 is the largest value 32 unsigned bits hold.
  ASSERT_TRUE(ParseClassMemberInfo(
      R"({"userId":1002,"nickName":"小明","gender":1,"province":"浙江","portraitUrl":"https://p/a.png",
          "terminal":"ipad","exchangeVersion":3,"agora_uid":4294967295})",
      &member));
  EXPECT_EQ(member.userId, "1002");
  EXPECT_EQ(member.nickName, u"小明");
  EXPECT_EQ(member.gender, "female");
  EXPECT_EQ(member.province, "浙江");
  EXPECT_EQ(member.terminal, "ipad");
  EXPECT_EQ(member.exchangeVersion, 3);
  EXPECT_EQ(member.agoraUid, 4294967295u);
}

TEST(JoiningText, IdentityAndTheMissingName) {
  struct Case {
    std::string text;
    int identity;
  };
  const Case cases[] = {
      {R"({"isTeacher":true,"identifier":2})", 1},
      {R"({"isTeacher":"true","identifier":2})", 2},
      {R"({"isTeacher":false,"identifier":1})", 1},
      {R"({"identifier":5})", 7},  // any other value leaves it as it was
  };
  for (const Case& c : cases) {
    ClassMemberInfo member;
    // Starting at 7, a value no rule produces, tells an identity left untouched apart from one
    // written as 0.
    member.identity = 7;
    ASSERT_TRUE(ParseClassMemberInfo(c.text, &member)) << c.text;
    EXPECT_EQ(member.identity, c.identity) << c.text;
    // A missing name is empty, not the empty-place text.
    EXPECT_TRUE(member.nickName.empty()) << c.text;
  }
}

TEST(JoiningText, TextsThatAreNotJsonOrMistypedAreLeftOut) {
  const char* cases[] = {
      "",
      "not json",
      "1001",
      R"(["userId","1001"])",
      R"({"userId":["1001"]})",
      R"({"userId":{"id":1}})",
      R"({"nickName":{}})",
      R"({"gender":"female"})",
      R"({"gender":true})",
      R"({"agora_uid":"55"})",
      R"({"agora_uid":-1})",
      R"({"agora_uid":4294967296})",
      R"({"exchangeVersion":1.5})",
      R"({"exchangeVersion":9999999999})",
      R"({"identifier":"1"})",
  };
  for (const char* text : cases) {
    ClassMemberInfo member;
    // A rejected text must not leave a half-filled record. 4294967296 is one past the unsigned
    // 32-bit range, and 9999999999 is too large for a 32-bit int.
    member.userId = "kept";
    EXPECT_FALSE(ParseClassMemberInfo(text, &member)) << text;
    EXPECT_EQ(member.userId, "kept") << text;
  }
}

TEST(MemberEntryReports, EachEnteredAccountIsReportedOnce) {
  MemberEntryReports reports;
  reports.Expect("s_a");
  reports.Expect("s_b");
  // The answer for s_b crosses s_a's: each account still gets its own report.
  EXPECT_TRUE(reports.Take("s_b"));
  EXPECT_FALSE(reports.Take("s_c"));
  EXPECT_TRUE(reports.Take("s_a"));
  // Take uses up the expectation, so a second answer for the same account finds nothing to report.
  EXPECT_FALSE(reports.Take("s_a"));
  reports.Expect("s_a");
  reports.Clear();
  EXPECT_FALSE(reports.Take("s_a"));
}

CommonCommandInfo CameraRecord(int type, int64_t user, int state) {
  CommonCommandInfo record;
  record.type = type;
  record.l1 = user;
  record.i1 = state;
  return record;
}

// Collect matches l1 against the sender's id and skips types other than 56. For sender "5" the
// states 1 and then 0 leave 0, while the 9 in the type 54 record is passed over.
TEST(ClassroomCameraReports, OnlyTheSendersOwnReportsCountTheLastOneStanding) {
  const CommonCommandInfoVec records = {CameraRecord(56, 5, 1), CameraRecord(56, 5, 0),
                                        CameraRecord(56, 7, 3), CameraRecord(54, 5, 9)};
  EXPECT_EQ(ClassroomCameraReports::Collect(records, "5"), (std::map<int64_t, int>{{5, 0}}));
  EXPECT_EQ(ClassroomCameraReports::Collect(records, "7"), (std::map<int64_t, int>{{7, 3}}));
  EXPECT_TRUE(ClassroomCameraReports::Collect(records, "8").empty());
  EXPECT_TRUE(ClassroomCameraReports::Collect(records, "").empty());
}

}  // namespace
