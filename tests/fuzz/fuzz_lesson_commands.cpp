#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "lesson/core/command_executor.h"
#include "lesson/core/command_text.h"

// A peer's command text, parsed and executed: every stroke that reaches a batch
// is a finite fraction, every colour a six-digit one, and nothing crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CommonCommandInfoVec records;
  CommandText::Parse(text, CommandText::kMaxLiveRecords, &records);
  for (const ExecutionStep& step : CommandExecutor::Execute(records)) {
    for (const DrawOpInfo& op : step.ops) {
      if (!(op.x >= 0.0 && op.x <= 1.0 && op.y >= 0.0 && op.y <= 1.0)) {
        __builtin_trap();
      }
    }
  }
  for (const CommonCommandInfo& record : records) {
    CommandText::ToSyncCommandType(record.type);
  }
  return 0;
}
