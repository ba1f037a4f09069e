/*
 * Checks how CommandExecutor turns parsed records into an ordered list of steps: batches of
 * teacher or student drawing operations, single commands, and a camera state. Small builders make
 * the records and Describe renders the steps as short texts, so that grouping, order and
 * renumbering can be compared at once. Values and bounds are checked on the operations themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lesson/core/command_executor.h"
#include "lesson/core/command_text.h"

namespace {

// The default position lies inside the bounds, so a record is not dropped unless a test asks for
// it.
CommonCommandInfo Record(int type, double x = 0.5, double y = 0.5) {
  CommonCommandInfo record;
  record.type = type;
  record.d1 = x;
  record.d2 = y;
  return record;
}

CommonCommandInfo Page(int type, int page) {
  CommonCommandInfo record;
  record.type = type;
  record.i1 = page;
  return record;
}

CommonCommandInfo Colour(const std::string& text) {
  CommonCommandInfo record;
  record.type = 4;
  record.s1 = text;
  return record;
}

// Each step as a short text: "T[1,2]", "S[1]", "C5", "cam2".
std::vector<std::string> Describe(const std::vector<ExecutionStep>& steps) {
  std::vector<std::string> out;
  for (const ExecutionStep& step : steps) {
    std::string text;
    switch (step.kind) {
      case ExecutionStep::kTeacherBatch:
      case ExecutionStep::kStudentBatch:
        text = step.kind == ExecutionStep::kTeacherBatch ? "T[" : "S[";
        for (const DrawOpInfo& op : step.ops) {
          // Comparing addresses finds the last operation even when types repeat, as in 1,2,2,3.
          text += std::to_string(op.type) + (&op == &step.ops.back() ? "" : ",");
        }
        text += "]";
        break;
      case ExecutionStep::kCameraState:
        text = "cam" + std::to_string(step.camera.size());
        break;
      case ExecutionStep::kCommand:
        text = "C" + std::to_string(step.record.type);
        break;
    }
    out.push_back(text);
  }
  return out;
}

using Steps = std::vector<std::string>;

TEST(CommandExecutor, BatchesStrokesAndKeepsTheOrderAcrossKinds) {
  struct Case {
    CommonCommandInfoVec records;
    Steps expected;
  };
  // The expected numbers are operation types, not record types: 16 and 18 become 4 and 5 for the
  // teacher, as 15 and 17 do for the student, and colour 4 becomes 6 within the stroke's batch.
  // Cameras come last, wherever they stood. Types 19, 53, 0 and 57 make no step.
  const Case cases[] = {
      {{Record(1), Record(2), Record(2), Record(3)}, {"T[1,2,2,3]"}},
      {{Record(1), Record(25), Record(2)}, {"T[1]", "S[1]", "T[2]"}},
      {{Record(1), Page(5, 2), Record(2)}, {"T[1]", "C5", "T[2]"}},
      {{Record(54), Record(1), Record(55)}, {"T[1]", "cam2"}},
      {{Colour("0097db"), Record(1), Record(2), Record(3)}, {"T[6,1,2,3]"}},
      {{Record(16), Record(18), Record(15), Record(17)}, {"T[4,5]", "S[4,5]"}},
      {{Record(43), Record(44), Record(45)}, {"T[7,8,9]"}},
      {{}, {}},
      {{Record(19), Record(19)}, {}},
      {{Record(25), Record(53), Record(0), Record(57)}, {"S[1]"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(CommandExecutor::Execute(c.records)), c.expected);
  }
}

TEST(CommandExecutor, CarriesPositionsAndColours) {
  const auto steps = CommandExecutor::Execute({Colour("#ff0000"), Record(1, 0.25, 0.75)});
  ASSERT_EQ(steps.size(), 1u);
  const DrawOpInfo& colour = steps[0].ops.front();
  EXPECT_EQ(colour.type, 6);
  EXPECT_EQ(colour.x, 0.0);
  EXPECT_EQ(colour.color, QColor(255, 0, 0, 255));
  const DrawOpInfo& begin = steps[0].ops.back();
  EXPECT_EQ(begin.x, 0.25);
  EXPECT_EQ(begin.y, 0.75);
  EXPECT_FALSE(begin.color.isValid());

  const auto blue = CommandExecutor::Execute({Colour("0097db")});
  // The hex pairs are read as red, green and blue: 97 is 9*16+7 = 151 and db is 13*16+11 = 219.
  // The leading # is optional.
  EXPECT_EQ(blue[0].ops.front().color, QColor(0, 151, 219, 255));
}

// A position that is not a number, is infinite or lies outside 0 to 1 drops its record, as does a
// page below 0 or above 200. A colour needs exactly six hex digits after at most one #.
TEST(CommandExecutor, DropsRecordsOutsideTheBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const CommonCommandInfoVec dropped = {
      Record(1, nan, 0.5),   Record(2, 0.5, 1e300),
      Record(26, -0.1, 0.5), Record(44, 0.5, std::numeric_limits<double>::infinity()),
      Page(5, 201),          Page(11, -1),
      Page(24, 1 << 30),     Colour(""),
      Colour("fff"),         Colour("#12345"),
      Colour("1234567"),     Colour("zz0000"),
      Colour("##123456"),
  };
  for (const CommonCommandInfo& record : dropped) {
    EXPECT_TRUE(CommandExecutor::Execute({record}).empty()) << record.type << " " << record.s1;
  }
  // The limits themselves are allowed: page 200 and the corner 0.0, 1.0.
  EXPECT_EQ(Describe(CommandExecutor::Execute({Page(14, 200), Record(3, 0.0, 1.0)})),
            (Steps{"C14", "T[3]"}));
}

// Joins the parser and the executor, to show that separate records of one text still share a
// batch.
TEST(CommandExecutor, ParsedTextOfUndoAndClearIsOneBatch) {
  CommonCommandInfoVec records;
  CommandText::Parse("16:;18:;", CommandText::kMaxLiveRecords, &records);
  EXPECT_EQ(Describe(CommandExecutor::Execute(records)), (Steps{"T[4,5]"}));
}

}  // namespace
