#include "nim_sdk_fixture.h"

#include "platform/nim/sdk/nim_test_driver.h"

#include <functional>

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
  const Case cases[] = {
      {"version 2", [](Json::Value* f) { (*f)["v"] = 2; }},
      {"version 1.0", [](Json::Value* f) { (*f)["v"] = 1.0; }},
      {"version true", [](Json::Value* f) { (*f)["v"] = true; }},
      {"no type", [](Json::Value* f) { f->removeMember("type"); }},
      {"unknown type", [](Json::Value* f) { (*f)["type"] = "msg2"; }},
      {"feature as text", [](Json::Value* f) { (*f)["feature"] = "0"; }},
      {"msg as list", [](Json::Value* f) { (*f)["msg"] = Json::Value(Json::arrayValue); }},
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
      {"too deep",
       [](Json::Value* f) {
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
  size_t body = message.find("text bad");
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

TEST_F(NimSdkTest, FramesAboutOtherPartiesThatAreFineStillArrive) {
  LogIn();
  struct Case {
    const char* what;
    Json::Value frame;
  };
  Json::Value own_copy = MessageFrame(kAccount, "copy", 100, 3);
  own_copy["msg"]["to_accid"] = "s_li";
  own_copy["msg"]["talk_id"] = "s_li";
  Json::Value team = MessageFrame("s_li", "team", 100, 0);
  team["msg"]["to_type"] = 1;
  team["msg"]["to_accid"] = "team_1";
  team["msg"]["talk_id"] = "team_1";
  Json::Value upper = MessageFrame("s_li", "upper", 100, 0);
  upper["msg"]["to_accid"] = "T_WANG";
  for (const Case& c : {Case{"own copy", own_copy}, Case{"team", team}, Case{"upper", upper}}) {
    SCOPED_TRACE(c.what);
    Deliver(c.frame);
    EXPECT_EQ(WaitFor("receive").json["content"], c.frame["msg"]);
  }
}

}  // namespace
