// Class-room commands and joining texts come from other members' clients: the
// readers never throw or crash, a refused joining text leaves the record as it
// was, and a command acts only in its own room.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classroom/class_member_parse.h"
#include "classroom/classroom_command.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool SameOutcome(const ClassroomCommand::Outcome& a, const ClassroomCommand::Outcome& b) {
  return a.kind == b.kind && a.speaking == b.speaking && a.hand == b.hand;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto anyone = [](const std::string&) { return true; };
  const auto nobody = [](const std::string&) { return false; };

  ReceivedClassroomCommand command;
  if (ClassroomCommand::Read(text, &command)) {
    const ClassroomCommand::Outcome outcome = ClassroomCommand::Dispatch(command);
    Check(SameOutcome(ClassroomCommand::Receive(text, "s", command.roomId, anyone), outcome));
    Check(ClassroomCommand::Receive(text, "s", command.roomId + 1, anyone).kind ==
          ClassroomCommand::Outcome::kIgnore);
    Check(ClassroomCommand::Receive(text, "s", command.roomId, nobody).kind ==
          ClassroomCommand::Outcome::kIgnore);
    Check(outcome.speaking >= 0 && outcome.speaking <= 2 && outcome.hand >= 0 && outcome.hand <= 2);
  } else {
    Check(ClassroomCommand::Receive(text, "s", command.roomId, anyone).kind ==
          ClassroomCommand::Outcome::kIgnore);
  }

  ClassMemberInfo member;
  member.userId = "kept";
  member.identity = 9;
  if (ParseClassMemberInfo(text, &member)) {
    Check(member.identity == 1 || member.identity == 2 || member.identity == 9);
    Check(member.gender == "male" || member.gender == "female");
  } else {
    Check(member.userId == "kept" && member.identity == 9 && member.gender.empty());
  }
  return 0;
}
