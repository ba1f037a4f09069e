#include "platform/nim/sdk/message_log.h"

#include <gtest/gtest.h>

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
    MessageLog log(c.max);
    for (const Step& step : c.steps) {
      if (std::string(step.session) == "-") {
        log.Remove(0, step.id);
        continue;
      }
      Json::Value msg;
      msg["client_msg_id"] = step.id;
      msg["time"] = static_cast<Json::Int64>(step.time);
      log.Add(0, step.session, std::make_shared<const Json::Value>(msg));
    }
    EXPECT_EQ(Kept(log, {"a", "b"}), c.kept);
    EXPECT_EQ(log.size(), c.kept.size());
  }
}

// A day of messages in a few sessions, many stored again, stays at the bound.
TEST(MessageLogBoundTest, StaysAtItsBoundOverManyMessages) {
  MessageLog log(100);
  for (int i = 0; i < 20000; ++i) {
    Json::Value msg;
    msg["client_msg_id"] = std::to_string(i % 3 == 0 ? i / 3 % 50 : i);
    msg["time"] = i;
    log.Add(0, std::to_string(i % 7), std::make_shared<const Json::Value>(msg));
  }
  EXPECT_EQ(log.size(), 100u);
}

}  // namespace
