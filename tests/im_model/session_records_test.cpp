#include <gtest/gtest.h>

#include "im/model/base_session_info.h"
#include "im/model/member_info.h"

namespace {

TEST(SessionRecordTest, NewRecordsStartEmpty) {
  const BaseSessionInfo session;
  EXPECT_TRUE(session.GetSessionId().empty());
  EXPECT_EQ(session.session_type, kSessionTypeP2P);
  EXPECT_EQ(session.last_message_time, 0);
  EXPECT_EQ(session.unread_count, 0);
  EXPECT_FALSE(session.pinned);
  EXPECT_FALSE(session.created_by_me);
}

TEST(MemberRecordTest, RemarkNameStandsForTheNameWhenSet) {
  MemberInfo member;
  member.SetName(u"张三");
  EXPECT_EQ(member.GetShownName(), u"张三");
  member.remark_name = u"小张";
  EXPECT_EQ(member.GetShownName(), u"小张");
}

}  // namespace
