#pragma once

#include "foundation/records/common_command_info.h"
#include "foundation/widgets/draw_op_info.h"

// One emission that executing a command list asks for, in order.
struct ExecutionStep {
  enum Kind { kTeacherBatch, kStudentBatch, kCameraState, kCommand };

  Kind kind = kCommand;
  // The batch of a drawing step.
  DrawOpList ops;
  // The camera records of a camera step.
  CommonCommandInfoVec camera;
  // The record of a command step.
  CommonCommandInfo record;
};
