/*
 * Puts each frame through both MessageFrameReader and HubFrameReader for the same account and
 * compares the outcomes. A row states two verdicts: taken is the first reader's and accepted the
 * second's, so taken without accepted would be a contradiction, while accepted without taken marks
 * a frame the message reader passes over. When it takes a frame, SameFrame checks the two records
 * against each other and against the text.
 */
#include "platform/nim/sdk/message_frame_reader.h"
#include "tests/nim_sdk/message_frame_match.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both readers refuse a message whose to_accid is another account.
constexpr char kAccount[] = "t_wang";

// Rows cut this text by position and so rely on its exact spelling: substr(6) skips {"v":1 to put
// version 2 in front, and find(":200") + 2 leaves the number cut at :2.
const std::string kAck =
    R"({"v":1,"type":"send_msg_ack","seq":7,"code":200,"talk_id":"s_li","client_msg_id":"c1",)"
    R"("msg_id_server":9,"msg_timetag":5,"unread_count":0,"total_unread":3})";

// A received message whose msg record holds fields, then the frame's closing text.
std::string Message(const std::string& fields, const std::string& tail = "}") {
  // The brace added here closes msg only. So fields must begin with a comma when not empty, and a
  // tail given by a row must close the frame itself, as ,"unread_count":-1} does.
  return R"({"v":1,"type":"msg","feature":0,"msg":{"to_accid":"t_wang","to_type":0,)"
         R"("client_msg_id":"c1","msg_type":0,"from_id":"s_li","time":5,"msg_id_server":9,)"
         R"("talk_id":"s_li")" +
         fields + "}" + tail;
}

// What the message reader takes, the reader of every frame accepts, to the same record
// with the message kept as written; what it leaves, that reader decides alone.
TEST(MessageFrameReaderTest, TakesOnlyWhatTheFrameReaderAcceptsToTheSameRecord) {
  struct Case {
    const char* what;
    std::string frame;
    bool taken;
    bool accepted;
  };
  // These pieces make a full acknowledgement once a row puts its code between ack_head and
  // ack_ids; ack_tail closes the frame.
  const std::string ack_head = R"({"v":1,"type":"send_msg_ack","seq":7,)";
  const std::string ack_ids = R"("talk_id":"s_li","client_msg_id":"c1",)";
  const std::string ack_tail = R"("msg_id_server":9,"msg_timetag":5})";
  const Case cases[] = {
      {"an acknowledgement", kAck, true, true},
      {"a message",
       Message(R"(,"msg_body":"hi","msg_attach":"","from_nick":"Li",)"
               R"("from_client_type":1)",
               R"(,"unread_count":2,"total_unread":4})"),
       true, true},
      {"spaces between every token",
       " { \"v\" : 1 ,\n\"type\":\"msg\",\t\"feature\":0,\"msg\" : " +
           Message("").substr(std::string(R"({"v":1,"type":"msg","feature":0,"msg":)").size()) +
           " ",
       true, true},
      {"fields in another order",
       R"({"msg_timetag":5,"code":200,"seq":7,"type":"send_msg_ack",)" + ack_ids +
           R"("msg_id_server":9,"v":1})",
       true, true},
      {"escapes", Message(R"(,"msg_body":"a\"b\\c\/d\b\f\n\r\t")"), true, true},
      {"escaped key and type",
       R"({"v":1,"type":"send_\u006dsg_ack","seq":7,"\u0063ode":200,)" + ack_ids + ack_tail, true,
       true},
      {"unicode escapes and raw UTF-8",
       Message(R"(,"msg_body":"\u4e2d\u00e9 中文","from_nick":"\ud83d\ude00")"), true, true},
      {"a lone high surrogate", Message(R"(,"msg_body":"\ud83d")"), false, false},
      {"a lone low surrogate", Message(R"(,"msg_body":"\ude00x")"), false, false},
      {"a surrogate pair reversed", Message(R"(,"msg_body":"\ude00\ud83d")"), false, false},
      {"bytes that are not UTF-8", Message(",\"msg_body\":\"a\xff\""), false, false},
      {"an overlong encoding", Message(",\"msg_body\":\"\xc0\xaf\""), false, false},
      // jsoncpp takes it; the message reader leaves it.
      {"a raw control character", Message(",\"msg_body\":\"a\nb\""), false, true},
      {"a bad escape", Message(R"(,"msg_body":"\x41")"), false, false},
      {"a duplicate message field", Message(R"(,"msg_body":"a","msg_body":"b")"), false, false},
      {"a duplicate frame field", ack_head + R"("code":200,"code":200,)" + ack_ids + ack_tail,
       false, false},
      {"a duplicate made by an escape",
       ack_head + R"("code":200,"c\u006fde":200,)" + ack_ids + ack_tail, false, false},
      {"a field nested where a text belongs", Message(R"(,"msg_attach":{"a":[1]})"), false, false},
      {"an unknown field nested",
       ack_head + R"("code":200,"session":{"id":"s_li","type":0},)" + ack_ids + ack_tail, false,
       true},
      {"an unknown message field", Message(R"(,"extra":[[1]])"), false, true},
      {"a local path from the hub", Message(R"(,"local_res_path":"/etc/passwd")"), false, false},
      {"code past 32 bits", ack_head + R"("code":2147483648,)" + ack_ids + ack_tail, false, false},
      {"code at the 32-bit floor", ack_head + R"("code":-2147483648,)" + ack_ids + ack_tail, true,
       true},
      {"server id past 64 bits signed",
       ack_head + R"("code":200,)" + ack_ids + R"("msg_id_server":9223372036854775808,)" +
           R"("msg_timetag":5})",
       false, false},
      {"time at the 64-bit floor",
       Message("").replace(Message("").find("\"time\":5"), 8, "\"time\":-9223372036854775808"),
       true, true},
      {"a count below zero", Message("", R"(,"unread_count":-1})"), false, false},
      {"a fraction", Message(R"(,"from_client_type":1.0)"), false, false},
      {"an exponent", ack_head + R"("code":2e2,)" + ack_ids + ack_tail, false, false},
      // jsoncpp takes a leading zero; the message reader leaves it.
      {"a leading zero", ack_head + R"("code":0200,)" + ack_ids + ack_tail, false, true},
      {"a negative seq",
       R"({"v":1,"type":"send_msg_ack","seq":-1,"code":200,)" + ack_ids + ack_tail, false, false},
      {"version 2", R"({"v":2)" + kAck.substr(6), false, false},
      {"an acknowledgement without seq",
       R"({"v":1,"type":"send_msg_ack","code":200,)" + ack_ids + ack_tail, false, true},
      {"a message with seq", R"({"seq":3,)" + Message("").substr(1), false, true},
      {"an acknowledgement without its server id",
       ack_head + R"("code":200,)" + ack_ids + R"("msg_timetag":5})", false, false},
      {"an empty id", ack_head + R"("code":200,"talk_id":"","client_msg_id":"c1",)" + ack_tail,
       true, true},
      {"an id with a slash", Message("").replace(Message("").find("\"c1\""), 4, "\"c/1\""), false,
       false},
      {"a message for another account",
       Message("").replace(Message("").find("t_wang"), 6, "t_zhan"), false, false},
      {"a team message",
       Message("").replace(Message("").find("\"to_type\":0"), 11, "\"to_type\":1"), true, true},
      {"trailing text", kAck + "x", false, false},
      {"cut in a text", kAck.substr(0, kAck.find("s_li") + 2), false, false},
      {"cut in a number", kAck.substr(0, kAck.find(":200") + 2), false, false},
      {"cut before the last brace", kAck.substr(0, kAck.size() - 1), false, false},
      {"a list at the root", "[" + kAck + "]", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HubFrame fast;
    HubFrame tree;
    std::string reason;
    const bool taken = MessageFrameReader::Read(c.frame, kAccount, &fast);
    EXPECT_EQ(taken, c.taken);
    // Run for frames not taken as well, since its verdict is the one that counts for them; reason
    // is printed only when the verdict is unexpected.
    EXPECT_EQ(HubFrameReader::Read(c.frame, kAccount, &tree, &reason), c.accepted) << reason;
    if (!taken) {
      // After a refusal nothing is asked of what fast then holds.
      continue;
    }
    // The text goes along because the kept message must equal the very stretch of it where the
    // tree found msg.
    EXPECT_TRUE(SameFrame(fast, tree, c.frame));
    // An acknowledgement must leave message null; SameFrame then compares through ack instead.
    EXPECT_EQ(fast.message != nullptr, fast.type == "msg");
  }
}

}  // namespace
