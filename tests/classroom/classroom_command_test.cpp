/*
 * Checks the JSON commands that classroom clients exchange, both written and received. The writers
 * are compared with exact texts, so spelling, member order and value types are fixed. Receiving
 * goes from the text through the envelope, room and sender checks to an Outcome, which tells
 * whether to reply, update the speaking and hand states, or ignore. Read is the parsing step
 * alone, without the room and sender checks.
 */
#include <gtest/gtest.h>

#include <set>

#include "classroom/classroom_command.h"

namespace {

using Outcome = ClassroomCommand::Outcome;

// The room is written as text even when it is negative, and members stand in alphabetical order.
// Where a writer takes a flag, the flag picks the command number: 26 or 27 for the heartbeat, 28
// or 29 for the camera.
TEST(ClassroomCommandWriting, EachCommandIsOneCompactObjectWithItsMembers) {
  const std::pair<std::string, std::string> cases[] = {
      {ClassroomCommand::WriteStateQuery(77), R"({"data":{"command":2,"room_id":"77"},"type":10})"},
      {ClassroomCommand::WriteSpeakState(77, true),
       R"({"data":{"command":3,"is_speak":true,"room_id":"77"},"type":10})"},
      {ClassroomCommand::WriteAllowSpeak("1001", 77),
       R"({"data":{"command":11,"room_id":"77","uid":"1001"},"type":10})"},
      {ClassroomCommand::WriteForbidSpeak("1001", 77),
       R"({"data":{"command":23,"room_id":"77","uid":"1001"},"type":10})"},
      // lesson_id is a number in 19, 20 and 21 and a text in 26 and 27.
      {ClassroomCommand::WriteLessonInfo("s_a", 9000000000, 77),
       R"({"data":{"command":19,"lesson_id":9000000000,"room_id":"77","uid":"s_a"},"type":10})"},
      {ClassroomCommand::WriteClassStarted(77, 5),
       R"({"data":{"command":20,"lesson_id":5,"room_id":"77"},"type":10})"},
      {ClassroomCommand::WriteClassEnded(77, 5),
       R"({"data":{"command":21,"lesson_id":5,"room_id":"77"},"type":10})"},
      {ClassroomCommand::WriteClassHeartbeat(77, "c7", 1075, true),
       R"({"data":{"command":26,"lesson_id":"c7","msg_time":1075,"room_id":"77"},"type":10})"},
      {ClassroomCommand::WriteClassHeartbeat(77, "c7", 1075, false),
       R"({"data":{"command":27,"lesson_id":"c7","msg_time":1075,"room_id":"77"},"type":10})"},
      {ClassroomCommand::WriteCameraCommand(77, true),
       R"({"data":{"command":28,"room_id":"77"},"type":10})"},
      {ClassroomCommand::WriteCameraCommand(-3, false),
       R"({"data":{"command":29,"room_id":"-3"},"type":10})"},
  };
  for (const auto& [written, expected] : cases) {
    EXPECT_EQ(written, expected);
  }
}

// The local entry time is in milliseconds and the present time in seconds, so the first is cut to
// whole seconds: 500900 becomes 500, and 1000 + (575 - 500) gives 1075. Rounding up to 501 would
// give 1074.
TEST(ClassroomCommandWriting, HeartbeatTimeCountsWholeLocalSecondsSinceEntering) {
  // Entered at 500.9 s local time; 75 whole seconds later by the seconds clock.
  EXPECT_EQ(ClassroomCommand::EstimateMessageTime(1000, 500900, 575), 1075);
  EXPECT_EQ(ClassroomCommand::EstimateMessageTime(1000, 500000, 500), 1000);
}

// In both states 1 means on, 2 means off and 0 means the command says nothing about it. Command 3
// sets both, and without is_handup the hand counts as down. Commands 10 and 13 touch only the
// hand, 17 and 18 only speaking.
TEST(ClassroomCommandReceiving, DispatchGivesTheSpeakingAndHandStates) {
  struct Case {
    std::string data;
    Outcome::Kind kind;
    int speaking;
    int hand;
  };
  const Case cases[] = {
      {R"("command":2)", Outcome::kReplySpeakState, 0, 0},
      {R"("command":3,"is_speak":false,"is_handup":true)", Outcome::kSpeakHand, 2, 1},
      {R"("command":3,"is_speak":true)", Outcome::kSpeakHand, 1, 2},
      {R"("command":10)", Outcome::kSpeakHand, 0, 1},
      {R"("command":13)", Outcome::kSpeakHand, 0, 2},
      {R"("command":17)", Outcome::kSpeakHand, 1, 0},
      {R"("command":18)", Outcome::kSpeakHand, 2, 0},
      {R"("command":18,"uids":["x",3])", Outcome::kSpeakHand, 2, 0},
      {R"("command":12)", Outcome::kIgnore, 0, 0},
      {R"("command":11,"uid":"1001")", Outcome::kIgnore, 0, 0},
      {R"("is_speak":true)", Outcome::kIgnore, 0, 0},
  };
  const auto is_member = [](const std::string& account) { return account == "s_a"; };
  for (const Case& c : cases) {
    // The envelope and room are valid in all cases, so the outcome depends on the command members
    // alone. Command 11 is well formed too but is ignored here.
    const std::string text = R"({"type":10,"data":{"room_id":"77",)" + c.data + "}}";
    const Outcome outcome = ClassroomCommand::Receive(text, "s_a", 77, is_member);
    EXPECT_EQ(outcome.kind, c.kind) << text;
    EXPECT_EQ(outcome.speaking, c.speaking) << text;
    EXPECT_EQ(outcome.hand, c.hand) << text;
  }
}

// The rows break one rule or another while the rest of the text stays valid where it can. Types
// are strict: a quoted type, command or is_speak is dropped, as are the fraction 10.5 and a
// command too large for a 32-bit int.
TEST(ClassroomCommandReceiving, BadTextsAndStrangersAreDropped) {
  const std::set<std::string> members = {"s_a"};
  const auto is_member = [&members](const std::string& account) {
    return members.count(account) > 0;
  };
  const std::pair<std::string, std::string> cases[] = {
      {"", "s_a"},
      {"not json", "s_a"},
      {R"([10])", "s_a"},
      {R"({"type":11,"data":{"room_id":"77","command":10}})", "s_a"},
      {R"({"type":"10","data":{"room_id":"77","command":10}})", "s_a"},
      {R"({"type":10,"data":[{"room_id":"77","command":10}]})", "s_a"},
      {R"({"type":10,"data":{"room_id":"77","command":"10"}})", "s_a"},
      {R"({"type":10,"data":{"room_id":"77","command":10.5}})", "s_a"},
      {R"({"type":10,"data":{"room_id":"77","command":99999999999}})", "s_a"},
      {R"({"type":10,"data":{"room_id":"77","command":3,"is_speak":"true"}})", "s_a"},
      {R"({"type":10,"data":{"room_id":"77","command":10,"uid":5}})", "s_a"},
      // Another room, no room, a room that is no number.
      {R"({"type":10,"data":{"room_id":"78","command":10}})", "s_a"},
      {R"({"type":10,"data":{"command":10}})", "s_a"},
      {R"({"type":10,"data":{"room_id":"77x","command":10}})", "s_a"},
      {R"({"type":10,"data":{"room_id":"","command":10}})", "s_a"},
      // A sender the room does not hold, whatever the text says.
      {R"({"type":10,"data":{"room_id":"77","command":10,"uid":"s_a"}})", "s_z"},
      {R"({"type":10,"data":{"room_id":"77","command":2}})", ""},
  };
  // The sender is the account passed beside the text. A uid of "s_a" inside the text does not help
  // "s_z", who is not in the member set.
  for (const auto& [text, sender] : cases) {
    EXPECT_EQ(ClassroomCommand::Receive(text, sender, 77, is_member).kind, Outcome::kIgnore)
        << text << " from " << sender;
  }
  // The same text from "s_a" would raise a hand if a membership check were given. With an empty
  // function nobody counts as a member, so it is ignored and the empty function must not be
  // called.
  EXPECT_EQ(ClassroomCommand::Receive(R"({"type":10,"data":{"room_id":"77","command":10}})", "s_a",
                                      77, {})
                .kind,
            Outcome::kIgnore);
}

TEST(ClassroomCommandReceiving, ARoomGivenAsANumberAndARoundTripAreRead) {
  ReceivedClassroomCommand read;
  // The room may be a number as well as text, and 10.0 counts as the whole number 10, unlike the
  // 10.5 dropped above.
  ASSERT_TRUE(ClassroomCommand::Read(R"({"type":10,"data":{"room_id":77,"command":10.0}})", &read));
  EXPECT_EQ(read.roomId, 77);
  EXPECT_EQ(read.command, 10);
  // The same record is filled again. Reading accepts command 11 and its uid even though Receive
  // does nothing with it.
  ASSERT_TRUE(ClassroomCommand::Read(ClassroomCommand::WriteAllowSpeak("1001", 77), &read));
  EXPECT_EQ(read.command, ClassroomCommand::kAllowSpeak);
  EXPECT_EQ(read.uid, "1001");
  EXPECT_EQ(read.roomId, 77);
}

}  // namespace
