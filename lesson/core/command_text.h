#pragma once

#include <cstddef>
#include <string>

#include "foundation/records/common_command_info.h"

// The lesson command text: records "type:arguments;" back to back, arguments
// split by ",", no escape. Knows nothing of channels or threads.
class CommandText {
public:
  // Most records one live text may hold: a period's worth of strokes is a few
  // dozen, and a text beyond this is refused whole instead of flooding the boards.
  static constexpr size_t kMaxLiveRecords = 10000;

  // The record of one command, or "" when the type writes nothing or an argument
  // is refused (a text holding ";" or a control character, a first text of type
  // 49 holding ",", a missing argument): the peer would read other commands.
  static std::string Format(int type, const void* first, const void* second);
  // The lesson-log pattern of a type that is logged when sent, or nullptr.
  static const char16_t* LogPattern(int type);

  struct ParseResult {
    // False when the text holds no non-empty piece.
    bool any_piece = false;
    // Records refused because the text held more than the bound.
    bool over_bound = false;
    // How many synchronisation requests (type 53) the text held.
    int sync_requests = 0;
  };
  // Appends the records read from the text to *out; over max_records nothing is appended.
  static ParseResult Parse(const std::string& text, size_t max_records, CommonCommandInfoVec* out);

  // The number the synchronised replay switches on; 0 for types it never sees.
  static int ToSyncCommandType(int type);
};
