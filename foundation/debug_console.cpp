/*
 * Writes coloured, filtered lines through an output function, by default standard output. The free
 * functions at the end forward to the one process-wide instance. Write, Reopen, Clear and
 * SetFilter take the same lock, which guards the filter and the remembered terminal state.
 */
#include "foundation/debug_console.h"

#include <unistd.h>

#include <cstdio>

#include "foundation/critical_section_holder.h"
#include "foundation/string_util.h"

namespace {

const char* AnsiColour(int colour) {
  switch (colour) {
    case kConsoleYellow:
      return "\033[33m";
    case kConsoleLightBlue:
      return "\033[94m";
    case kConsoleLightGreen:
      return "\033[92m";
    case kConsoleLightCyan:
      return "\033[96m";
    case kConsoleLightRed:
      return "\033[91m";
    case kConsoleLightMagenta:
      return "\033[95m";
    default:
      // Unlisted numbers, kConsoleBrightWhite among them, come out bright white.
      return "\033[97m";
  }
}

// Back to the terminal's own colours rather than forcing white on it.
constexpr char kAnsiReset[] = "\033[0m";
constexpr char kAnsiClear[] = "\033[2J\033[H";

void WriteStandardOutput(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

DebugConsole& DebugConsole::GetInstance() {
  // Allocated once and never deleted, so logging still works while other static objects are being
  // destroyed.
  static DebugConsole* const console =
      new DebugConsole(WriteStandardOutput, [] { return isatty(STDOUT_FILENO) != 0; });
  return *console;
}

// The probe is called through the member because the parameter has been moved from by then;
// terminal_probe_ must therefore stay declared before is_terminal_.
DebugConsole::DebugConsole(Output output, TerminalProbe terminal_probe)
    : output_(std::move(output)),
      terminal_probe_(std::move(terminal_probe)),
      is_terminal_(terminal_probe_()) {}

void DebugConsole::Write(const std::u16string& line, int colour) {
  CriticalSectionHolder holder(lock_);
  if (!filter_.empty() && line.find(filter_) == std::u16string::npos) {
    return;
  }
  if (!is_terminal_) {
    output_(UTF16ToUTF8(line));
    return;
  }
  output_(AnsiColour(colour) + UTF16ToUTF8(line) + kAnsiReset);
}

void DebugConsole::Reopen() {
  CriticalSectionHolder holder(lock_);
  std::fflush(stdout);
  is_terminal_ = terminal_probe_();
}

void DebugConsole::Clear() {
  CriticalSectionHolder holder(lock_);
  ClearLocked();
}

void DebugConsole::SetFilter(const std::u16string& text) {
  CriticalSectionHolder holder(lock_);
  // "c" and "C" can therefore never be filters themselves.
  if (text != u"c" && text != u"C") {
    filter_ = text;
  }
  ClearLocked();
}

// Callers hold lock_ already. Output that is not a terminal gets no escape bytes.
void DebugConsole::ClearLocked() {
  if (is_terminal_) {
    output_(kAnsiClear);
  }
}

void WriteDebugConsole(const std::u16string& line, int colour) {
  DebugConsole::GetInstance().Write(line, colour);
}

void ReopenDebugConsole() { DebugConsole::GetInstance().Reopen(); }

void ClearDebugConsole() { DebugConsole::GetInstance().Clear(); }

void SetDebugConsoleFilter(const std::u16string& text) {
  DebugConsole::GetInstance().SetFilter(text);
}
