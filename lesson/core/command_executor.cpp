/*
 * Turns a list of parsed records into an ordered list of steps for the boards and windows. Each
 * record is first checked for silent types and bounds, then passed to Batches, which collects
 * strokes per side and closes a batch when a record of another kind arrives. Camera records are
 * held back and leave as one list at the very end. There is no state between two calls of Execute,
 * so a batch never spans two of them.
 */
#include "lesson/core/command_executor.h"

#include <cmath>

#include "foundation/color_text.h"
#include "foundation/convert_util.h"
#include "foundation/log_line.h"
#include "lesson/core/lesson_command_type.h"

namespace {

bool IsTeacherDrawing(int type) {
  switch (type) {
    case TEA_DRAW_BEGIN:
    case TEA_DRAW_MOVE:
    case TEA_DRAW_END:
    case TEA_PEN_COLOR:
    case TEA_DRAW_UNDO:
    case TEA_DRAW_CLEAR:
    case TEA_ERASE_BEGIN:
    case TEA_ERASE_MOVE:
    case TEA_ERASE_END:
      return true;
    default:
      return false;
  }
}

bool IsStudentDrawing(int type) {
  switch (type) {
    case STU_DRAW_UNDO:
    case STU_DRAW_CLEAR:
    case STU_DRAW_BEGIN:
    case STU_DRAW_MOVE:
    case STU_DRAW_END:
      return true;
    default:
      return false;
  }
}

// Works on the drawing operation and not on the command type: 1 to 3 are strokes and 7 to 9
// erasing, while 4, 5 and 6 (undo, clear, colour) carry no point.
bool HasPosition(int type) {
  const int op = CommandExecutor::ToDrawOpType(type);
  return (op >= 1 && op <= 3) || (op >= 7 && op <= 9);
}

bool IsPageChange(int type) {
  switch (type) {
    case TEA_CHANGE_WHITEBOARD_PAGE:
    case TEA_CHANGE_PICTURE_PAGE:
    case TEA_CHANGE_COURSEWARE_PAGE:
    case STU_CHANGE_WHITEBOARD_PAGE:
    case STU_CHANGE_PICTURE_PAGE:
    case STU_CHANGE_COURSEWARE_PAGE:
      return true;
    default:
      return false;
  }
}

bool IsCamera(int type) {
  return type == CLASS_CAMERA_STATE || type == CLASS_CAMERA_OFF || type == CLASS_CAMERA_SWITCH;
}

// Both ends count as inside, so 0.0 and 1.0 pass; NaN and infinity do not.
bool IsFraction(double value) { return std::isfinite(value) && value >= 0.0 && value <= 1.0; }

DrawOpInfo ToDrawOp(const CommonCommandInfo& record) {
  DrawOpInfo op;
  op.type = CommandExecutor::ToDrawOpType(record.type);
  if (HasPosition(record.type)) {
    op.x = record.d1;
    op.y = record.d2;
  }
  if (record.type == TEA_PEN_COLOR) {
    // Execute has already refused text that is not a colour. The number is split from the top byte
    // down: 0xFF8000 gives red 255, green 128, blue 0, and alpha is always opaque.
    const int rgb = ParseHexColor(record.s1);
    op.color = QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
  }
  return op;
}

// Collects records into steps. FlushBefore must run ahead of Add for each record; this keeps at
// most one of the two stroke batches non-empty, so the steps keep the order of strokes and
// commands. The step vector belongs to the caller and must outlive this object.
class Batches {
public:
  explicit Batches(std::vector<ExecutionStep>* steps) : steps_(steps) {}

  // With two teacher strokes followed by a student stroke, the third record sends the teacher
  // batch of two out first. A record that is no stroke closes whichever batch is open.
  void FlushBefore(int type) {
    if (!IsStudentDrawing(type)) {
      Flush(ExecutionStep::kStudentBatch, &student_);
    }
    if (!IsTeacherDrawing(type)) {
      Flush(ExecutionStep::kTeacherBatch, &teacher_);
    }
  }

  void Add(const CommonCommandInfo& record) {
    if (IsTeacherDrawing(record.type)) {
      teacher_.push_back(ToDrawOp(record));
    } else if (IsStudentDrawing(record.type)) {
      student_.push_back(ToDrawOp(record));
    } else if (IsCamera(record.type)) {
      // Held until FlushAll, so a camera record comes after commands that followed it in the
      // input, although it does end an open stroke batch.
      camera_.push_back(record);
    } else {
      ExecutionStep step;
      // The kind keeps its default here; only the batch and camera steps set one.
      step.record = record;
      steps_->push_back(std::move(step));
    }
  }

  void FlushAll() {
    Flush(ExecutionStep::kTeacherBatch, &teacher_);
    Flush(ExecutionStep::kStudentBatch, &student_);
    // No camera records, no step: receivers are not given an empty list.
    if (!camera_.empty()) {
      ExecutionStep step;
      step.kind = ExecutionStep::kCameraState;
      step.camera.swap(camera_);
      steps_->push_back(std::move(step));
    }
  }

private:
  void Flush(ExecutionStep::Kind kind, DrawOpList* batch) {
    if (batch->empty()) {
      return;
    }
    ExecutionStep step;
    step.kind = kind;
    // The swap hands the strokes over without copying and leaves the batch empty for the next run.
    step.ops.swap(*batch);
    steps_->push_back(std::move(step));
  }

  std::vector<ExecutionStep>* steps_;
  DrawOpList teacher_;
  DrawOpList student_;
  CommonCommandInfoVec camera_;
};

// Types that reach nobody.
bool IsSilent(int type) {
  // CommandText::Parse makes no records for 0, 20, 29 and 40 to 42 either; the test here also
  // covers records that were not made by it.
  return type <= 0 || type == AUDIO_START || type == 20 || type == STU_AUDIO_START || type == 29 ||
         (type >= 40 && type <= 42) || type == SYNCHRONIZE_DATA || type > CLASS_CAMERA_SWITCH;
}

}  // namespace

std::vector<ExecutionStep> CommandExecutor::Execute(const CommonCommandInfoVec& records) {
  std::vector<ExecutionStep> steps;
  Batches batches(&steps);
  for (const CommonCommandInfo& record : records) {
    // Dropped records are skipped before FlushBefore, so they do not split a batch: three teacher
    // moves with a refused one in the middle still leave as one batch of two.
    if (IsSilent(record.type) || !IsWithinBounds(record)) {
      continue;
    }
    batches.FlushBefore(record.type);
    batches.Add(record);
  }
  batches.FlushAll();
  return steps;
}

// Both sides share the numbers, so the side is known only from the batch a stroke travels in. The
// values matter to HasPosition, which tests them as ranges.
int CommandExecutor::ToDrawOpType(int type) {
  switch (type) {
    case TEA_DRAW_BEGIN:
    case STU_DRAW_BEGIN:
      return 1;
    case TEA_DRAW_MOVE:
    case STU_DRAW_MOVE:
      return 2;
    case TEA_DRAW_END:
    case STU_DRAW_END:
      return 3;
    case STU_DRAW_UNDO:
    case TEA_DRAW_UNDO:
      return 4;
    case STU_DRAW_CLEAR:
    case TEA_DRAW_CLEAR:
      return 5;
    case TEA_PEN_COLOR:
      return 6;
    case TEA_ERASE_BEGIN:
      return 7;
    case TEA_ERASE_MOVE:
      return 8;
    case TEA_ERASE_END:
      return 9;
    default:
      return 0;
  }
}

bool CommandExecutor::IsWithinBounds(const CommonCommandInfo& record) {
  if (HasPosition(record.type) && !(IsFraction(record.d1) && IsFraction(record.d2))) {
    LOG_LINE(LV_WAR, u"lesson command {0} dropped: position outside the board")
        .AppendInt64(record.type);
    return false;
  }
  // Both limits are allowed: pages 0 to 200 pass, -1 and 201 do not.
  if (IsPageChange(record.type) && (record.i1 < 0 || record.i1 > kMaxPageIndex)) {
    LOG_LINE(LV_WAR, u"lesson command {0} dropped: page {1} out of bounds")
        .AppendInt64(record.type)
        .AppendInt64(record.i1);
    return false;
  }
  if (record.type == TEA_PEN_COLOR && !IsHexColorText(record.s1)) {
    LOG_LINE(LV_WAR, u"lesson command {0} dropped: not a colour").AppendInt64(record.type);
    return false;
  }
  return true;
}
