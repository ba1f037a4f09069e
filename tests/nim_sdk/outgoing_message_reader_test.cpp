/*
 * Runs OutgoingMessageReader over a table of parameter texts and checks its results against a
 * second route through jsoncpp. Small helpers put each text together from members. A taken text is
 * also parsed into a tree, a SentMessage is made from that tree, and both messages are logged with
 * the same sender and answer so that the records can be compared field by field. A text that is
 * not taken must leave both outputs as they were. The last test makes the same comparison for the
 * ids written into an answer.
 */
#include "platform/nim/sdk/outgoing_message_reader.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <memory>
#include <string>

namespace {

constexpr char kSender[] = "t_wang";

// Duplicate keys are rejected here so that a text in which the reader wrote a key twice fails,
// instead of collapsing into one member and passing. A parse failure is recorded but does not stop
// the caller, which still gets a value.
Json::Value ReadStrict(const std::string& text) {
  Json::CharReaderBuilder builder;
  builder["rejectDupKeys"] = true;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
  return value;
}

// The hub's answer to a message it took.
Json::Value TakenAck() {
  Json::Value ack;
  ack["code"] = 200;
  ack["talk_id"] = "s_li";
  ack["client_msg_id"] = "c1";
  // The id and the time are both past 2147483647, so a record that kept either in 32 bits would
  // differ.
  ack["msg_id_server"] = static_cast<Json::Int64>(9000000001);
  ack["msg_timetag"] = static_cast<Json::Int64>(1700000000123);
  return ack;
}

// The parameters of a message with those members.
std::string MessageParams(const std::string& members) { return "{\"msg\":{" + members + "}}"; }

// A text's members as the program gives them, of that message type.
std::string TextMembers(int msg_type = 0) {
  // The list has no comma at its end, so whatever a case appends must begin with one.
  return R"("to_accid":"s_li","to_type":0,"client_msg_id":"c1","msg_type":)" +
         std::to_string(msg_type) + R"(,"msg_body":"hi")";
}

// The parameters of a text with more members.
std::string TextParams(const std::string& more) { return MessageParams(TextMembers() + more); }

// What the reader takes leaves as the tree's way sends it (the message's members the hub
// reads) and is logged as the tree's way logs it, with the same keys; what it does not
// take, the tree decides.
TEST(OutgoingMessageReaderTest, TakesTheProgramsMessagesAsTheTreeSendsAndLogsThem) {
  struct Case {
    const char* what;
    std::string params;
    bool taken;
  };
  const Case cases[] = {
      {"a text", TextParams(""), true},
      {"as the program writes it, sorted and with its settings",
       R"({"msg":{"client_msg_id":"c1","cloud_history_flag":1,"local_res_path":"","msg_body":)"
       R"("hi","msg_type":0,"offline_flag":1,"push_enable":1,"res_id":"r","roam_flag":1,)"
       R"("talk_id":"s_li","time":1700000000000,"to_accid":"s_li","to_type":0}})",
       true},
      {"spaces between every token",
       " {\n\"msg\" : { \"to_accid\" :\"s_li\" , \"client_msg_id\":\"c1\",\t\"msg_type\" : 0 } } ",
       true},
      {"what the answer sets, given beforehand",
       TextParams(R"(,"from_id":"someone","talk_id":"x","time":5,"msg_id_server":null)"), true},
      {"escapes and raw UTF-8",
       TextParams(R"(,"msg_attach":"{\"a\":\"\u4e2d\/\n\"}","res_id":"中文\ud83d\ude00")"), true},
      {"a custom message", MessageParams(TextMembers(100) + R"(,"msg_attach":"{}")"), true},
      {"a receiver id with a slash", R"({"msg":{"to_accid":"a/b","client_msg_id":"c1"}})", false},
      {"no client id", R"({"msg":{"to_accid":"s_li","msg_type":0}})", false},
      {"an empty client id", R"({"msg":{"to_accid":"s_li","client_msg_id":""}})", false},
      {"a receiver that is a number", R"({"msg":{"to_accid":7,"client_msg_id":"c1"}})", false},
      {"a picture, which may wait for an upload", MessageParams(TextMembers(1)), false},
      {"a voice message", MessageParams(TextMembers(2)), false},
      {"a file", MessageParams(TextMembers(6)), false},
      {"a member of its own", TextParams(R"(,"extra":"x")"), false},
      {"a nested member", TextParams(R"(,"res_id":{"a":1})"), false},
      {"a fraction", TextParams(R"(,"push_enable":1.5)"), false},
      {"a type past 32 bits",
       MessageParams(R"("to_accid":"s_li","to_type":2147483648,)"
                     R"("client_msg_id":"c1")"),
       false},
      {"a duplicate member", TextParams(R"(,"msg_body":"again")"), false},
      {"a duplicate made by an escape", TextParams(R"(,"msg_\u0062ody":"again")"), false},
      {"a lone surrogate", TextParams(R"(,"res_id":"\ud83d")"), false},
      {"bytes that are not UTF-8", TextParams(",\"res_id\":\"a\xff\""), false},
      {"a raw control character", TextParams(",\"res_id\":\"a\nb\""), false},
      {"another parameter beside the message",
       R"({"msg":{"to_accid":"s_li","client_msg_id":)"
       R"("c1"},"x":1})",
       false},
      {"text after the parameters", TextParams("") + "x", false},
      {"not an object", R"(["msg"])", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string outgoing;
    std::shared_ptr<SentMessage> message;
    // Read gets no length, so the text ends at its NUL. A wrong result ends the whole test,
    // because the checks below would use a message that may be null.
    ASSERT_EQ(OutgoingMessageReader::Read(c.params.c_str(), &outgoing, &message), c.taken);
    if (!c.taken) {
      // A text can be refused halfway through, after some members were already read. Nothing of
      // them may show in the outputs, since the caller then goes the other way with the same
      // parameters.
      EXPECT_TRUE(outgoing.empty());
      EXPECT_EQ(message, nullptr);
      continue;
    }
    const Json::Value msg = ReadStrict(c.params)["msg"];
    Json::Value leaves(Json::objectValue);
    for (const char* key :
         {"to_accid", "to_type", "client_msg_id", "msg_type", "msg_body", "msg_attach"}) {
      // A member the text lacks must stay absent and not become null. The case with spaces has no
      // to_type or msg_body, for example, so neither may appear in what is sent.
      if (msg.isMember(key)) {
        leaves[key] = msg[key];
      }
    }
    // The reader gives a bare member list, so braces are added to parse it. Comparing whole
    // objects also fails on an extra member: res_id, time or from_id in the outgoing text would be
    // caught here.
    EXPECT_EQ(ReadStrict("{" + outgoing + "}"), leaves);
    EXPECT_EQ(message->Receiver(), msg["to_accid"].asString());

    SentMessage from_tree(msg);
    const auto logged = message->Logged(kSender, TakenAck());
    const auto logged_tree = from_tree.Logged(kSender, TakenAck());
    EXPECT_EQ(logged->Tree(), logged_tree->Tree());
    // The record's text and its tree are checked separately, as each could be wrong alone. Both
    // are held against the tree of the other route.
    EXPECT_EQ(ReadStrict(logged->text()), logged_tree->Tree());
    EXPECT_EQ(logged->time(), logged_tree->time());
    EXPECT_EQ(logged->to_type(), logged_tree->to_type());
    EXPECT_EQ(logged->talk_id(), logged_tree->talk_id());
    EXPECT_EQ(logged->client_id(), logged_tree->client_id());
    EXPECT_EQ(logged->from_id(), logged_tree->from_id());
  }
}

// An answer that names no message (a time-out, a refusal) gets the message's ids.
TEST(OutgoingMessageReaderTest, NamesTheMessageInAnAnswerWithoutIds) {
  std::string outgoing;
  std::shared_ptr<SentMessage> message;
  // The message is dereferenced below, so the test must stop here if the text was not taken.
  ASSERT_TRUE(OutgoingMessageReader::Read(TextParams("").c_str(), &outgoing, &message));
  Json::Value answer(Json::objectValue);
  message->NameIn(&answer);
  Json::Value from_tree(Json::objectValue);
  SentMessage(ReadStrict(TextParams(""))["msg"]).NameIn(&from_tree);
  EXPECT_EQ(answer, from_tree);
  EXPECT_EQ(answer["client_msg_id"], "c1");
  EXPECT_EQ(answer["talk_id"], "s_li");
}

}  // namespace
