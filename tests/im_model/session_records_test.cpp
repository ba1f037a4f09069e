/*
 * Checks the value records behind the session list and how SessionExternalParse fills and pages
 * them. Records are built by hand, keyed by session id in a SessionInfoMap, and then read back in
 * list order through OrderSessions or TakeSessionPage. The parse tests run one record through
 * SessionFromSessionData, SetSummaryByMessageType or SessionFromMessage and check both the fields
 * that change and those that must survive. Nothing here needs a signed-in account or a running
 * thread.
 */
#include <gtest/gtest.h>

#include "im/model/base_session_info.h"
#include "foundation/records/member_info.h"
#include "im/model/session_external_parse.h"

#include <string>
#include <vector>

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

namespace {

// Sets the four fields the ordering tests vary: pinned, time, unread count and id. The remaining
// fields keep their defaults, so they cannot tip a comparison.
BaseSessionInfo Session(const std::string& id, bool pinned, int64_t time, int unread) {
  BaseSessionInfo session;
  session.session_id = id;
  session.pinned = pinned;
  session.last_message_time = time;
  session.unread_count = unread;
  return session;
}

// Pinned, then newer, then more unread, then smaller id.
TEST(SessionOrderTest, SortsByPinnedTimeUnreadAndId) {
  SessionInfoMap sessions;
  // Listed out of order, so that each rule decides at least one neighbour. f and b are pinned and
  // come first although their times are 2 and 1, f being newer. a follows with time 90. c, d and e
  // share time 50: e has no unread messages and goes last, and c goes before d by id alone.
  for (const BaseSessionInfo& session :
       {Session("e", false, 50, 0), Session("d", false, 50, 3), Session("c", false, 50, 3),
        Session("b", true, 1, 0), Session("a", false, 90, 0), Session("f", true, 2, 0)}) {
    sessions[session.session_id] = session;
  }
  std::string order;
  for (const BaseSessionInfo& session : OrderSessions(sessions)) {
    order += session.session_id;
  }
  EXPECT_EQ(order, "fbacde");
}

// Ordered sets and sorting need a strict weak order: no record before itself,
// and records that are neither before nor after each other form classes. An order
// that calls every two records of one id equal breaks this as soon as a record of
// another id stands between them.
TEST(SessionOrderTest, IsAStrictWeakOrder) {
  // x appears at time 30 and at time 10 with y and z at 20 between them, which is the arrangement
  // that exposes an order treating equal ids as equal records. The second y repeats the first
  // exactly, so the equality branch below also runs for two distinct objects. The three loops try
  // 6 * 6 * 6 = 216 triples.
  const BaseSessionInfo records[] = {Session("x", false, 30, 0), Session("y", false, 20, 0),
                                     Session("x", false, 10, 0), Session("x", true, 10, 0),
                                     Session("z", false, 20, 5), Session("y", false, 20, 0)};
  for (const BaseSessionInfo& a : records) {
    EXPECT_FALSE(a < a);
    for (const BaseSessionInfo& b : records) {
      for (const BaseSessionInfo& c : records) {
        if (a < b && b < c) {
          EXPECT_TRUE(a < c) << a.session_id << b.session_id << c.session_id;
        }
        const bool ab_equal = !(a < b) && !(b < a);
        const bool bc_equal = !(b < c) && !(c < b);
        if (ab_equal && bc_equal) {
          EXPECT_TRUE(!(a < c) && !(c < a)) << a.session_id << b.session_id << c.session_id;
        }
      }
    }
  }
}

TEST(SessionOrderTest, PagesSkipWhatWasHandedOut) {
  SessionInfoMap all;
  // Times fall from 1000 to 976 as the ids rise from s100 to s124, so list order and id order
  // agree and the expected page can be read off the ids.
  for (int i = 0; i < 25; ++i) {
    const std::string id = "s" + std::to_string(100 + i);
    all[id] = Session(id, false, 1000 - i, 0);
  }
  SessionInfoMap handed_out;
  // Handed out wherever they stand: every other of the first twenty.
  for (int i = 0; i < 20; i += 2) {
    const std::string id = "s" + std::to_string(100 + i);
    handed_out[id] = all[id];
  }
  // The ten even ids s100 to s118 are already out, so the page takes the odd ones up to s119.
  // Skipping by count instead, ten from the front, would start at s110, lose s101 to s109 and
  // repeat s110.
  const SessionInfoSet page = SessionExternalParse().TakeSessionPage(10, all, handed_out);
  std::vector<std::string> ids;
  for (const BaseSessionInfo& session : page) {
    ids.push_back(session.session_id);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"s101", "s103", "s105", "s107", "s109", "s111", "s113",
                                           "s115", "s117", "s119"}));
  EXPECT_TRUE(SessionExternalParse().TakeSessionPage(10, all, all).empty());
  EXPECT_TRUE(SessionExternalParse().TakeSessionPage(0, all, {}).empty());
}

TEST(SessionParseTest, SessionDataFillsTheRecordAndKeepsWhatIsKnown) {
  nim::SessionData entry;
  entry.id = "team9";
  entry.type = 1;
  entry.unread_count = 4;
  entry.msg_time = 1700000000000;
  entry.msg_type = 0;
  entry.msg_body = "第一行\n第二行 很长很长";
  entry.placed_on_top = true;
  SessionInfoMap known;
  known["team9"].portrait_url = "http://h/p.png";
  known["team9"].member_count = 12;
  known["team9"].name = u"老名字";

  // The record starts with 3 members and the known entry has 12: the known count wins, and so does
  // the known portrait. The known name is not carried over; the record shows the placeholder
  // instead.
  BaseSessionInfo record;
  record.member_count = 3;
  SessionExternalParse().SessionFromSessionData(record, entry, known);
  EXPECT_EQ(record.session_id, "team9");
  EXPECT_EQ(record.session_type, kSessionTypeTeam);
  EXPECT_EQ(record.name, u"--");
  EXPECT_EQ(record.portrait_url, "http://h/p.png");
  EXPECT_EQ(record.member_count, 12);
  EXPECT_EQ(record.last_message_time, 1700000000000);
  EXPECT_TRUE(record.pinned);
  EXPECT_EQ(record.unread_count, 4);
  EXPECT_EQ(record.last_message_summary, u"第一行\n第二行 很长很长");

  // Reuses the filled record for an id the map does not know. The stale portrait has to be
  // cleared, or one session would show another's picture, while the member count stays as it was.
  // Type 7 is neither of the two known types and falls back to P2P.
  entry.id = "stu1";
  entry.type = 7;
  record.portrait_url = "stale";
  SessionExternalParse().SessionFromSessionData(record, entry, known);
  EXPECT_EQ(record.session_type, kSessionTypeP2P);
  EXPECT_EQ(record.portrait_url, "");
  EXPECT_EQ(record.member_count, 12);
}

TEST(SessionParseTest, SummariesFollowTheLastMessageType) {
  const std::pair<int, std::u16string> cases[] = {
      {0, u"<b>hi</b>"},  {1, u"[图片消息]"}, {2, u"[语音消息]"},
      {5, u"[系统消息]"}, {6, u"[文件消息]"}, {100, u"[自定义消息]"},
      {10, u"before"},    {3, u"before"},     {-1, u"before"}};
  // Type 0 takes the body as it is, markup included, and the bracketed cases replace it with a
  // fixed label. For 10, 3 and -1 the earlier summary must stay, which is why the record is given
  // "before" first: an empty start could not tell untouched from cleared.
  for (const auto& [type, summary] : cases) {
    nim::SessionData entry;
    entry.msg_type = type;
    entry.msg_body = "<b>hi</b>";
    BaseSessionInfo record;
    record.SetLastMessageSummary(u"before");
    SessionExternalParse().SetSummaryByMessageType(record, entry);
    EXPECT_EQ(record.GetLastMessageSummary(), summary) << type;
  }
}

TEST(SessionParseTest, MessagesNameTheSessionAndLeaveTheRest) {
  nim::IMMessage message;
  message.talk_id = "stu2";
  message.to_type = 0;
  message.from_nick = "小红";
  message.time = 42;
  BaseSessionInfo record;
  // A message carries no unread count or portrait, so these two are set beforehand to prove that
  // filling from a message leaves them alone.
  record.unread_count = 3;
  record.portrait_url = "http://h/2.png";
  SessionExternalParse().SessionFromMessage(record, message);
  EXPECT_EQ(record.session_id, "stu2");
  EXPECT_EQ(record.session_type, kSessionTypeP2P);
  EXPECT_EQ(record.name, u"小红");
  EXPECT_EQ(record.last_message_time, 42);
  EXPECT_EQ(record.unread_count, 3);
  EXPECT_EQ(record.portrait_url, "http://h/2.png");
  message.to_type = 1;
  SessionExternalParse().SessionFromMessage(record, message);
  EXPECT_EQ(record.session_type, kSessionTypeTeam);
}

}  // namespace
