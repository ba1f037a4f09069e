#pragma once

#include <vector>

#include "foundation/records/common_command_info.h"
#include "lesson/core/execution_step.h"

// Turns parsed records into drawing batches, camera lists and command steps:
// consecutive strokes of one side travel as one batch, and a batch always goes
// out before any later record of another kind. Records that would steer the
// boards out of bounds are dropped with a log line.
class CommandExecutor {
public:
  // Page indexes a command may name.
  static constexpr int kMaxPageIndex = 200;

  static std::vector<ExecutionStep> Execute(const CommonCommandInfoVec& records);
  // The drawing operation of a command type, or 0.
  static int ToDrawOpType(int type);
  // Whether a record may reach the boards and windows.
  static bool IsWithinBounds(const CommonCommandInfo& record);
};
