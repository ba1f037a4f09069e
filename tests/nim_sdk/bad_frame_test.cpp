/*
 * Feeds the SDK frames from the hub that are malformed, out of range or meant for someone else,
 * and checks that they are dropped while good frames still get through. The tests log in, push
 * frames in through the test driver, as JSON values or as raw text, and read the results from the
 * recorder's slots. Where silence is the result wanted, Fence stands between the last delivery and
 * the check that a slot is empty. Answers, unlike notifications, carry the seq of the request they
 * settle.
 */
#include "nim_sdk_fixture.h"

#include "platform/nim/sdk/nim_test_driver.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Each bad frame is a good received message with one fault; were it read, the
// receive callback would run.
TEST_F(NimSdkTest, BadHubFramesAreDroppedAndTheNextGoodOneStillArrives) {
  LogIn();
  using Fault = std::function<void(Json::Value*)>;
  struct Case {
    const char* what;
    Fault fault;
  };
  // The odd values aim at careless reads. 1.0 and true would both pass for version 1 if converted;
  // 1 << 32 and 1 << 40 have only zeros in their low 32 bits, so a narrowed copy would look like
  // an ordinary 0; 1 << 31 is one more than the largest 32-bit int, 2147483647. The bytes c2 85
  // are U+0085 in UTF-8, a control character that a check for bytes below 0x20 would miss.
  const Case cases[] = {
      {"version 2", [](Json::Value* f) { (*f)["v"] = 2; }},
      {"version 1.0", [](Json::Value* f) { (*f)["v"] = 1.0; }},
      {"version true", [](Json::Value* f) { (*f)["v"] = true; }},
      {"no type", [](Json::Value* f) { f->removeMember("type"); }},
      {"unknown type", [](Json::Value* f) { (*f)["type"] = "msg2"; }},
      {"feature as text", [](Json::Value* f) { (*f)["feature"] = "0"; }},
      {"msg as list", [](Json::Value* f) { (*f)["msg"] = Json::Value(Json::arrayValue); }},
      {"no msg", [](Json::Value* f) { f->removeMember("msg"); }},
      {"session as text", [](Json::Value* f) { (*f)["session"] = "s_li"; }},
      {"session id as number", [](Json::Value* f) { (*f)["session"]["id"] = 7; }},
      {"no client id", [](Json::Value* f) { (*f)["msg"].removeMember("client_msg_id"); }},
      {"time as real", [](Json::Value* f) { (*f)["msg"]["time"] = 1.5; }},
      {"for another account", [](Json::Value* f) { (*f)["msg"]["to_accid"] = "t_zhang"; }},
      {"sender with slash", [](Json::Value* f) { (*f)["msg"]["from_id"] = "s/li"; }},
      {"session with dots", [](Json::Value* f) { (*f)["msg"]["talk_id"] = "..s_li"; }},
      {"sender ending in dots", [](Json::Value* f) { (*f)["msg"]["from_id"] = "s_li.."; }},
      {"id with control", [](Json::Value* f) { (*f)["msg"]["client_msg_id"] = "a\nb"; }},
      {"id with C1 control", [](Json::Value* f) { (*f)["msg"]["client_msg_id"] = "a\xc2\x85"; }},
      {"id too long", [](Json::Value* f) { (*f)["msg"]["client_msg_id"] = std::string(65, 'a'); }},
      {"negative seq", [](Json::Value* f) { (*f)["seq"] = -1; }},
      {"feature past 32 bits", [](Json::Value* f) { (*f)["feature"] = Json::Int64(1) << 40; }},
      {"to_type past 32 bits",
       [](Json::Value* f) { (*f)["msg"]["to_type"] = Json::Int64(1) << 32; }},
      {"unread total past 32 bits",
       [](Json::Value* f) { (*f)["total_unread"] = Json::Int64(1) << 31; }},
      {"unread total 2^63-1",
       [](Json::Value* f) { (*f)["total_unread"] = Json::Int64(0x7fffffffffffffff); }},
      {"unread below zero", [](Json::Value* f) { (*f)["unread_count"] = -1; }},
      {"local path", [](Json::Value* f) { (*f)["msg"]["local_res_path"] = "/etc/passwd"; }},
      {"session not the sender", [](Json::Value* f) { (*f)["msg"]["talk_id"] = "s_zhang"; }},
      {"too deep",
       [](Json::Value* f) {
         // One empty list wrapped 16 times is 17 lists, or 18 levels with the frame around them.
         Json::Value nested(Json::arrayValue);
         for (int i = 0; i < 16; ++i) {
           Json::Value outer(Json::arrayValue);
           outer.append(nested);
           nested = outer;
         }
         (*f)["extra"] = nested;
       }},
      {"too large", [](Json::Value* f) { (*f)["msg"]["msg_body"] = std::string(1 << 20, 'x'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json::Value frame = MessageFrame("s_li", "bad", 100, 0);
    c.fault(&frame);
    Deliver(frame);
  }
  std::string message = Text(MessageFrame("s_li", "bad", 100, 0));
  // Finds the eight bytes of the message text in the finished JSON. The last two entries overwrite
  // them, each in its own copy, with the escape of a lone surrogate and with bytes that UTF-8
  // never uses.
  size_t body = message.find("text bad");
  // Raw text allows faults that a Json::Value cannot hold, such as an unclosed object, a repeated
  // key or 1e999, a number beyond the range of a double.
  std::vector<std::string> texts = {"",
                                    "not json",
                                    "[1, 2]",
                                    "{\"v\": 1, \"type\": \"msg\"",
                                    "{\"v\": 1, \"type\": \"msg\", \"v\": 1}",
                                    "{\"v\": NaN}",
                                    "{\"v\": 1, \"type\": \"kickout\", \"client_type\": 1e999}",
                                    std::string(message).replace(body, 8, "\\udc00"),
                                    std::string(message).replace(body, 8, "\xf8\xf8")};
  for (const std::string& text : texts) {
    NimTestDriver::Deliver(text);
  }
  Deliver(MessageFrame("s_li", "good", 200, 0));
  EXPECT_EQ(WaitFor("receive").json["content"]["client_msg_id"].asString(), "good");
  Fence();
  EXPECT_TRUE(recorder_.Take("receive").empty());
  EXPECT_TRUE(recorder_.Take("kickout").empty());
}

struct SdkLogLines {
  static void Take(int level, const char* line, const void* user_data) {
    auto* lines = static_cast<SdkLogLines*>(const_cast<void*>(user_data));
    std::lock_guard<std::mutex> guard(lines->lock);
    lines->text += std::to_string(level) + " " + line + "\n";
  }
  std::mutex lock;
  std::string text;
};

// What the SDK drops it says in its log, to the program's callback.
TEST_F(NimSdkTest, DroppedFramesAreToldToTheRegisteredLogCallback) {
  LogIn();
  SdkLogLines lines;
  nim_global_reg_sdk_log_cb("", &SdkLogLines::Take, &lines);
  const struct {
    const char* frame;
    const char* line;
  } cases[] = {
      {"not json", "3 dropped a hub frame: malformed\n"},
      {R"({"v": 1, "type": "rts_data_notify", "session_id": "0011223344556677",
          "channel_type": 1, "from_id": "s_li", "data": "x"})",
       "3 dropped data of a session not joined\n"},
  };
  for (const auto& c : cases) {
    NimTestDriver::Deliver(c.frame);
  }
  Fence();
  // Unregistered while lines is still alive, as the callback works on its address. The frame sent
  // next must leave no entry.
  nim_global_reg_sdk_log_cb("", nullptr, nullptr);
  NimTestDriver::Deliver("not json");
  Fence();
  std::lock_guard<std::mutex> guard(lines.lock);
  for (const auto& c : cases) {
    EXPECT_NE(lines.text.find(c.line), std::string::npos) << c.line << "\n" << lines.text;
  }
  // Equal first and last positions mean a single entry: the frame delivered before the callback
  // was removed is there, the one after it is not.
  EXPECT_EQ(lines.text.find("dropped a hub frame"), lines.text.rfind("dropped a hub frame"))
      << lines.text;
}

// Notifications whose fields the SDK could not hold: numbers past 32 bits where it
// keeps an int, texts where a number goes, counts below zero.
TEST_F(NimSdkTest, NotificationsTheSdkCannotHoldAreDropped) {
  LogIn();
  // Each frame has one field at fault: a count given as text, a notify_id of 2^40, a code of 2^31,
  // a session type that is text, then an unread count and an unread total of -1.
  const char* const frames[] = {
      R"({"v": 1, "type": "team_event", "notify_id": 2000, "tid": "team_1", "operator": "s_li",
          "accids": [], "info": {"member_valid": "1"}})",
      R"({"v": 1, "type": "team_event", "notify_id": 1099511627776, "tid": "team_1",
          "operator": "s_li", "accids": [], "info": {"member_valid": 1}})",
      R"({"v": 1, "type": "rts_connect_notify", "session_id": "0011223344556677",
          "channel_type": 1, "code": 2147483648})",
      R"({"v": 1, "type": "session_changed", "code": 200, "command": "reset_unread",
          "session": {"id": "s_li", "type": "zz"}, "total_unread": 0})",
      R"({"v": 1, "type": "session_changed", "code": 200, "command": "reset_unread",
          "session": {"id": "s_li", "type": 0, "unread_count": -1}, "total_unread": 0})",
      R"({"v": 1, "type": "session_changed", "code": 200, "command": "reset_unread",
          "session": {"id": "s_li", "type": 0}, "total_unread": -1})",
  };
  for (const char* frame : frames) {
    NimTestDriver::Deliver(frame);
  }
  Fence();
  EXPECT_TRUE(recorder_.Take("rts_connect").empty());
  EXPECT_TRUE(recorder_.Take("session_change").empty());
}

// An answer the SDK cannot hold, or of another request's type, completes nothing:
// the request still takes its own answer.
TEST_F(NimSdkTest, AnswersTheSdkCannotHoldLeaveTheirRequestWaiting) {
  LogIn();
  struct Case {
    void (*operation)(const char*, const char*, nim_json_cb, const void*);
    const char* request;
    std::vector<const char*> bad;
    const char* good;
  };
  // The bad answers hold a code of 2^31, list entries that are not objects, a session type given
  // as text, the type that belongs to the other query, and an error whose code is 200, the code of
  // success.
  const Case cases[] = {
      {nim_session_query_all_recent_session_async,
       "query_sessions",
       {R"({"type": "sessions", "code": 2147483648, "count": 0, "total_unread": 0, "sessions": []})",
        R"({"type": "sessions", "code": 200, "count": 4, "total_unread": 0,
            "sessions": [1, "x", null, [2]]})",
        R"({"type": "sessions", "code": 200, "count": 1, "total_unread": 0,
            "sessions": [{"id": "s_li", "type": "zz"}]})",
        R"({"type": "my_teams", "code": 200, "count": 0, "teams": []})",
        R"({"type": "error", "code": 200, "reason": "none"})"},
       R"({"type": "sessions", "code": 200, "count": 0, "total_unread": 0, "sessions": []})"},
      {nim_team_query_all_my_teams_info_async,
       "query_my_teams",
       {R"({"type": "my_teams", "code": 200, "count": 2, "teams": [1, "x"]})",
        R"({"type": "sessions", "code": 200, "count": 0, "total_unread": 0, "sessions": []})"},
       R"({"type": "my_teams", "code": 200, "count": 0, "teams": []})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    Operate(c.operation, Json::Value(), "answer");
    const Json::Value seq = TakeSent(c.request)["seq"];
    for (const char* text : c.bad) {
      Json::Value answer = Parse(text);
      answer["v"] = 1;
      // With the right seq on it, a bad answer can be turned down only for what it says, not for
      // belonging to no request.
      answer["seq"] = seq;
      Deliver(answer);
    }
    Fence();
    EXPECT_TRUE(recorder_.Take("answer").empty());
    // The same seq again: had one of the bad answers used up the request, this one would find
    // nothing waiting and the slot would stay empty.
    Json::Value answer = Parse(c.good);
    answer["v"] = 1;
    answer["seq"] = seq;
    Deliver(answer);
    EXPECT_EQ(WaitFor("answer").code, 200);
  }
}

TEST_F(NimSdkTest, FramesAboutOtherPartiesThatAreFineStillArrive) {
  LogIn();
  struct Case {
    const char* what;
    Json::Value frame;
  };
  // A message sent by the account itself belongs to the receiver's session, so here talk_id may
  // differ from the sender, which the first test counts as a fault.
  Json::Value own_copy = MessageFrame(kAccount, "copy", 100, 3);
  own_copy["msg"]["to_accid"] = "s_li";
  own_copy["msg"]["talk_id"] = "s_li";
  // For a team, to_type is 1 and both to_accid and talk_id name the team, so neither the account
  // nor the sender has to match.
  Json::Value team = MessageFrame("s_li", "team", 100, 0);
  team["msg"]["to_type"] = 1;
  team["msg"]["to_accid"] = "team_1";
  team["msg"]["talk_id"] = "team_1";
  Json::Value upper = MessageFrame("s_li", "upper", 100, 0);
  // The account in capitals is still this account, while t_zhang in the first test is another.
  upper["msg"]["to_accid"] = "T_WANG";
  for (const Case& c : {Case{"own copy", own_copy}, Case{"team", team}, Case{"upper", upper}}) {
    SCOPED_TRACE(c.what);
    Deliver(c.frame);
    // Compares the whole msg object, so a frame that passes must also arrive unchanged.
    EXPECT_EQ(WaitFor("receive").json["content"], c.frame["msg"]);
  }
}

}  // namespace
