#include "platform/nim/sdk/message_log.h"
#include "platform/nim/sdk/message_store.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One step of a case: add the message id at time to session ("-" removes the session).
struct Step {
  const char* session;
  const char* id;
  int64_t time;
};

struct Case {
  const char* what;
  size_t max;
  std::vector<Step> steps;
  // What each session keeps, oldest first, as "session:id".
  std::vector<std::string> kept;
};

std::vector<std::string> Kept(const MessageLog& log, const std::vector<std::string>& sessions) {
  std::vector<std::string> kept;
  for (const std::string& session : sessions) {
    for (const Json::Value& msg : log.Query(0, session, 100, 0, 0, true)) {
      kept.push_back(session + ":" + msg["client_msg_id"].asString());
    }
  }
  return kept;
}

TEST(MessageLogBoundTest, KeepsTheNewestArrivalsOfAllSessions) {
  const Case cases[] = {
      {"the oldest of one session go",
       3,
       {{"a", "1", 10}, {"a", "2", 20}, {"a", "3", 30}, {"a", "4", 40}, {"a", "5", 50}},
       {"a:3", "a:4", "a:5"}},
      {"the oldest arrival goes, whichever its session",
       3,
       {{"a", "1", 10}, {"b", "1", 15}, {"a", "2", 20}, {"b", "2", 25}},
       {"a:2", "b:1", "b:2"}},
      {"a message stored again counts once and arrives anew",
       2,
       {{"a", "x", 10}, {"a", "y", 20}, {"a", "x", 30}, {"a", "z", 40}},
       {"a:x", "a:z"}},
      {"a removed session's arrivals do not take its new messages",
       2,
       {{"a", "x", 10}, {"-", "a", 0}, {"a", "x", 20}, {"b", "y", 30}},
       {"a:x", "b:y"}},
      {"after a removal the oldest kept goes next",
       2,
       {{"a", "x", 10}, {"-", "a", 0}, {"a", "x", 20}, {"b", "y", 30}, {"b", "z", 40}},
       {"b:y", "b:z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageLog log(c.max, nullptr);
    for (const Step& step : c.steps) {
      if (std::string(step.session) == "-") {
        log.Remove(0, step.id);
        continue;
      }
      Json::Value msg;
      msg["client_msg_id"] = step.id;
      msg["time"] = static_cast<Json::Int64>(step.time);
      log.Add(0, step.session, std::make_shared<const LoggedMessage>(msg));
    }
    EXPECT_EQ(Kept(log, {"a", "b"}), c.kept);
    EXPECT_EQ(log.size(), c.kept.size());
  }
}

// A day of messages in a few sessions, many stored again, stays at the bound.
TEST(MessageLogBoundTest, StaysAtItsBoundOverManyMessages) {
  MessageLog log(100, nullptr);
  for (int i = 0; i < 20000; ++i) {
    Json::Value msg;
    msg["client_msg_id"] = std::to_string(i % 3 == 0 ? i / 3 % 50 : i);
    msg["time"] = i;
    log.Add(0, std::to_string(i % 7), std::make_shared<const LoggedMessage>(msg));
  }
  EXPECT_EQ(log.size(), 100u);
}

Json::Value Message(const std::string& id, int64_t time, const std::string& from = "peer") {
  Json::Value msg;
  msg["client_msg_id"] = id;
  msg["time"] = static_cast<Json::Int64>(time);
  msg["from_id"] = from;
  return msg;
}

// Adds the message, then lets the log spill as it does while its owner has nothing else
// to do.
void AddKept(MessageLog* log, const std::string& session, MessageLog::Message msg) {
  log->Add(0, session, std::move(msg));
  while (log->SpillSome()) {
  }
}

void AddMessage(MessageLog* log, const std::string& session, const Json::Value& msg) {
  AddKept(log, session, std::make_shared<const LoggedMessage>(msg));
}

std::vector<std::string> Ids(const Json::Value& messages) {
  std::vector<std::string> ids;
  for (const Json::Value& msg : messages) {
    ids.push_back(msg["client_msg_id"].asString());
  }
  return ids;
}

// Many messages in three sessions: memory stays at its bound, and a session's whole
// history comes back in order, at once or a page at a time as a chat window asks.
TEST(MessageLogStoreTest, MemoryStaysBoundedAndHistoryFindsEveryMessage) {
  MessageLog log(64);
  std::vector<std::string> expected[3];
  for (int i = 0; i < 3000; ++i) {
    const std::string id = "m" + std::to_string(i);
    AddMessage(&log, "s" + std::to_string(i % 3), Message(id, 1000 + i));
    expected[i % 3].push_back(id);
    ASSERT_LE(log.size(), 64u);
  }
  for (int s = 0; s < 3; ++s) {
    const std::string session = "s" + std::to_string(s);
    EXPECT_EQ(Ids(log.Query(0, session, 5000, 0, 0, true)), expected[s]);
    std::vector<std::string> paged;
    int64_t anchor = 0;
    for (;;) {
      const Json::Value page = log.Query(0, session, 30, 0, anchor, false);
      if (page.empty()) {
        break;
      }
      for (const Json::Value& msg : page) {
        paged.insert(paged.begin(), msg["client_msg_id"].asString());
      }
      anchor = page[page.size() - 1]["time"].asInt64();
    }
    EXPECT_EQ(paged, expected[s]);
  }
}

// Memory past its bound waits for the owner's idle moments and goes to the store a
// batch at a time, down to three quarters of the bound; an owner never idle has it
// spilled at once at twice the bound. History finds every message either way.
TEST(MessageLogStoreTest, MemoryPastItsBoundGoesToTheStoreABatchPerIdleMoment) {
  MessageLog log(1000);
  int added = 0;
  const auto add = [&log, &added](int count) {
    for (int i = 0; i < count; ++i, ++added) {
      log.Add(0, "a", std::make_shared<const LoggedMessage>(Message(std::to_string(added), added)));
    }
  };
  add(2000);
  EXPECT_EQ(log.size(), 2000u);
  add(1);
  EXPECT_EQ(log.size(), 750u);
  add(251);
  EXPECT_EQ(log.size(), 1001u);
  std::vector<size_t> sizes;
  while (log.SpillSome()) {
    sizes.push_back(log.size());
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{937, 873, 809, 750}));
  add(250);
  EXPECT_FALSE(log.SpillSome());
  EXPECT_EQ(log.size(), 1000u);
  const Json::Value all = log.Query(0, "a", 5000, 0, 0, true);
  ASSERT_EQ(all.size(), static_cast<Json::ArrayIndex>(added));
  for (int i = 0; i < added; ++i) {
    EXPECT_EQ(all[i]["client_msg_id"].asString(), std::to_string(i));
  }
}

// Sessions whose older messages went to the store (a bound of 2 keeps the newest
// two arrivals in memory).
TEST(MessageLogStoreTest, StoredMessagesBehaveAsKeptOnes) {
  struct Case {
    const char* what;
    std::vector<Json::Value> added;
    // Removes session "a" after the messages were added.
    bool remove;
    std::vector<std::string> oldest_first;
    int64_t newest_from_peer;
  };
  const Case cases[] = {
      {"memory and store merge by time",
       {Message("1", 10), Message("3", 30), Message("2", 20), Message("5", 50), Message("4", 40)},
       false,
       {"1", "2", "3", "4", "5"},
       50},
      {"a stored message added again is kept once, as its newer copy",
       {Message("x", 10), Message("y", 20), Message("z", 30), Message("x", 40)},
       false,
       {"y", "z", "x"},
       40},
      {"the newest peer message may be in the store only",
       {Message("p", 10), Message("q", 20, "me"), Message("r", 30, "me")},
       false,
       {"p", "q", "r"},
       10},
      {"removing a session forgets what it stored",
       {Message("1", 10), Message("2", 20), Message("3", 30)},
       true,
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageLog log(2);
    for (const Json::Value& msg : c.added) {
      AddMessage(&log, "a", msg);
    }
    if (c.remove) {
      log.Remove(0, "a");
    }
    EXPECT_EQ(Ids(log.Query(0, "a", 100, 0, 0, true)), c.oldest_first);
    std::vector<std::string> newest_first(c.oldest_first.rbegin(), c.oldest_first.rend());
    EXPECT_EQ(Ids(log.Query(0, "a", 100, 0, 0, false)), newest_first);
    EXPECT_EQ(log.NewestFromPeer(0, "a", "me"), c.newest_from_peer);
  }
}

// A message added again while its older copy is in the store: every query, the
// newest peer message and a later spill see it once, as its newer copy.
TEST(MessageLogStoreTest, AMessageAddedAgainIsSeenOnceBeforeAndAfterTheNextSpill) {
  MessageLog log(16);
  std::vector<std::string> oldest_first;
  for (int i = 0; i < 17; ++i) {
    AddMessage(&log, "a", Message("m" + std::to_string(i), i + 1));
    oldest_first.push_back("m" + std::to_string(i));
  }
  // The first spill took m0 to m2; m1 comes back from this account, newest of all.
  AddMessage(&log, "a", Message("m1", 100, "me"));
  oldest_first.erase(oldest_first.begin() + 1);
  oldest_first.push_back("m1");
  EXPECT_EQ(Ids(log.Query(0, "a", 100, 0, 0, true)), oldest_first);
  EXPECT_EQ(Ids(log.Query(0, "a", 2, 0, 0, true)), (std::vector<std::string>{"m0", "m2"}));
  EXPECT_EQ(log.NewestFromPeer(0, "a", "me"), 17);
  AddMessage(&log, "a", Message("m2", 101));
  oldest_first.erase(oldest_first.begin() + 1);
  oldest_first.push_back("m2");
  for (int i = 17; i < 40; ++i) {
    AddMessage(&log, "a", Message("m" + std::to_string(i), i + 200));
    oldest_first.push_back("m" + std::to_string(i));
  }
  EXPECT_EQ(Ids(log.Query(0, "a", 100, 0, 0, true)), oldest_first);
  log.Remove(0, "a");
  EXPECT_TRUE(log.Query(0, "a", 100, 0, 0, true).empty());
}

TEST(MessageLogStoreTest, BoundsAndLimitsSpanMemoryAndStore) {
  MessageLog log(3);
  for (int i = 1; i <= 10; ++i) {
    AddMessage(&log, "a", Message(std::to_string(i), i * 10));
  }
  AddMessage(&log, "b", Message("other", 55));
  EXPECT_EQ(Ids(log.Query(0, "a", 100, 30, 80, true)),
            (std::vector<std::string>{"3", "4", "5", "6", "7"}));
  EXPECT_EQ(Ids(log.Query(0, "a", 3, 0, 95, false)), (std::vector<std::string>{"9", "8", "7"}));
  EXPECT_EQ(Ids(log.Query(0, "a", 2, 0, 0, true)), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(log.Query(0, "a", 5, 80, 80, true).empty());
  EXPECT_EQ(Ids(log.Query(0, "a", 2, 0, 0, false)), (std::vector<std::string>{"10", "9"}));
  // A late message older than the stored ones stays in memory; both still merge.
  AddMessage(&log, "a", Message("late", 5));
  EXPECT_EQ(Ids(log.Query(0, "a", 2, 0, 0, true)), (std::vector<std::string>{"late", "1"}));
  EXPECT_EQ(Ids(log.Query(0, "a", 2, 0, 0, false)), (std::vector<std::string>{"10", "9"}));
}

// A store with room for a few messages refuses the rest: what it refused stays in
// memory, and history still finds every message.
TEST(MessageLogStoreTest, MessagesAFullStoreRefusesStayInMemory) {
  constexpr int kFewPages = 8;
  MessageLog log(8, MessageStore::Open(kFewPages));
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    const std::string id = "m" + std::to_string(i);
    Json::Value msg = Message(id, 1000 + i);
    msg["text"] = std::string(3000, 'x');
    AddMessage(&log, "a", msg);
    expected.push_back(id);
  }
  EXPECT_GT(log.size(), 8u);
  EXPECT_LT(log.size(), 40u) << "the store took none";
  EXPECT_EQ(Ids(log.Query(0, "a", 100, 0, 0, true)), expected);
}

// Received messages are kept as the hub wrote them: in memory and in the store alike a
// query gives their trees, with what the escapes mean, beside messages kept as trees.
TEST(MessageLogStoreTest, MessagesKeptAsWrittenComeBackAsTheirTrees) {
  MessageLog log(2);
  const std::string body = R"(\u4e2d \"a\/b\")";
  for (int i = 0; i < 6; ++i) {
    const std::string id = "m" + std::to_string(i);
    const int64_t time = 100 + i;
    if (i % 2 == 0) {
      AddMessage(&log, "a", Message(id, time, "me"));
      continue;
    }
    const std::string text = R"({"client_msg_id":")" + id + R"(","time":)" + std::to_string(time) +
                             R"(,"from_id":"peer","msg_body":")" + body + R"("})";
    AddKept(
        &log, "a",
        std::make_shared<const LoggedMessage>(text, LoggedMessage::Keys{time, 0, "a", id, "peer"}));
  }
  const Json::Value all = log.Query(0, "a", 10, 0, 0, true);
  ASSERT_EQ(Ids(all), (std::vector<std::string>{"m0", "m1", "m2", "m3", "m4", "m5"}));
  for (const Json::Value& msg : all) {
    const bool written = msg["from_id"].asString() == "peer";
    EXPECT_EQ(msg["msg_body"].asString(), written ? "\xe4\xb8\xad \"a/b\"" : "") << msg;
  }
  EXPECT_EQ(log.NewestFromPeer(0, "a", "me"), 105);
}

// A kept store is an account's log from one run to the next: what memory held goes
// there when the log closes, the next log answers for all of it from the start, and a
// removed session stays removed. The file holds no message's words, and another key
// reads none of them.
TEST(MessageLogStoreTest, AKeptStoreAnswersForTheLastRunUnderItsKeyOnly) {
  static int run = 0;
  const std::string file = ScratchPath(QString("kept_log_%1/msglog.db").arg(++run)).toStdString();
  const std::string key = "kept-log-key";
  const auto open = [&file](const std::string& with) {
    return MessageLog(4, MessageStore::OpenKept(file, with));
  };
  {
    MessageLog log = open(key);
    for (int i = 0; i < 10; ++i) {
      Json::Value msg = Message("m" + std::to_string(i), 100 + i, "peer");
      msg["msg_body"] = "secret words " + std::to_string(i);
      AddMessage(&log, i % 2 == 0 ? "a" : "b", msg);
    }
    log.Keep();
    EXPECT_EQ(log.size(), 0u);
  }
  {
    MessageLog log = open(key);
    const Json::Value a = log.Query(0, "a", 10, 0, 0, true);
    EXPECT_EQ(Ids(a), (std::vector<std::string>{"m0", "m2", "m4", "m6", "m8"}));
    EXPECT_EQ(a[0]["msg_body"].asString(), "secret words 0");
    EXPECT_EQ(Ids(log.Query(0, "b", 2, 0, 0, false)), (std::vector<std::string>{"m9", "m7"}));
    EXPECT_EQ(log.NewestFromPeer(0, "a", "me"), 108);
    AddMessage(&log, "a", Message("m0", 200, "peer"));
    log.Remove(0, "b");
    log.Keep();
  }
  EXPECT_TRUE(open("another key").Query(0, "a", 10, 0, 0, true).empty());
  EXPECT_EQ(MessageStore::OpenKept(file, ""), nullptr);
  MessageLog log = open(key);
  EXPECT_EQ(Ids(log.Query(0, "a", 10, 0, 0, true)),
            (std::vector<std::string>{"m2", "m4", "m6", "m8", "m0"}));
  EXPECT_TRUE(log.Query(0, "b", 10, 0, 0, true).empty());
  std::ifstream stored(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(stored)),
                          std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find("secret words"), std::string::npos);
}

}  // namespace
