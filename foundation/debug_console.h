#pragma once

#include <functional>
#include <string>

#include "foundation/critical_section_lock.h"

// Colour numbers of the debug console (the classic console text attributes).
inline constexpr int kConsoleYellow = 6;
inline constexpr int kConsoleLightBlue = 9;
inline constexpr int kConsoleLightGreen = 10;
inline constexpr int kConsoleLightCyan = 11;
inline constexpr int kConsoleLightRed = 12;
inline constexpr int kConsoleLightMagenta = 13;
inline constexpr int kConsoleBrightWhite = 15;

// Coloured log lines on standard output, with an optional text filter.
// Colours and clearing are ANSI escapes, sent only to a terminal.
class DebugConsole {
public:
  using Output = std::function<void(const std::string& bytes)>;
  using TerminalProbe = std::function<bool()>;

  // The process-wide console on standard output.
  static DebugConsole& GetInstance();

  // The probe tells whether the output is a terminal; asked again on Reopen().
  DebugConsole(Output output, TerminalProbe terminal_probe);
  DebugConsole(const DebugConsole&) = delete;
  DebugConsole& operator=(const DebugConsole&) = delete;

  // Nothing when a filter is set and the line does not contain it.
  void Write(const std::u16string& line, int colour);
  // Takes the output again, as after a new console was attached.
  void Reopen();
  void Clear();
  // "c" or "C" only clears; any other text becomes the filter (empty removes
  // it) and the console is cleared.
  void SetFilter(const std::u16string& text);

private:
  void ClearLocked();

  CriticalSectionLock lock_;
  Output output_;
  TerminalProbe terminal_probe_;
  bool is_terminal_;
  std::u16string filter_;
};

// The process-wide console's operations.
void WriteDebugConsole(const std::u16string& line, int colour);
void ReopenDebugConsole();
void ClearDebugConsole();
void SetDebugConsoleFilter(const std::u16string& text);
