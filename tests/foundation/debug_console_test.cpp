/*
 * Drives the debug console without a real terminal. The console takes two callbacks, one that
 * receives the bytes and one that says whether the output is a terminal, so the tests collect the
 * bytes in a string and choose the answer. On a terminal, lines carry colour escapes and clearing
 * sends a control sequence; elsewhere only plain text goes out.
 */
#include "foundation/debug_console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DebugConsoleTest : public ::testing::Test {
protected:
  DebugConsole MakeConsole(bool terminal) {
    // The callback keeps a pointer to the fixture, so a console must not outlive the test that
    // made it.
    return DebugConsole([this](const std::string& bytes) { output_ += bytes; },
                        [terminal] { return terminal; });
  }

  std::string output_;
};

TEST_F(DebugConsoleTest, TerminalLinesAreColouredAndReset) {
  const struct {
    int colour;
    const char* escape;
  } cases[] = {
      {kConsoleYellow, "\033[33m"},      {kConsoleLightBlue, "\033[94m"},
      {kConsoleLightGreen, "\033[92m"},  {kConsoleLightCyan, "\033[96m"},
      {kConsoleLightRed, "\033[91m"},    {kConsoleLightMagenta, "\033[95m"},
      {kConsoleBrightWhite, "\033[97m"}, {3, "\033[97m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    // The fixture's buffer is shared by all rows, so it is emptied before each one.
    output_.clear();
    MakeConsole(true).Write(u"行\n", c.colour);
    EXPECT_EQ(output_, std::string(c.escape) + "行\n\033[0m");
  }
}

TEST_F(DebugConsoleTest, OutputThatIsNoTerminalGetsPlainLines) {
  DebugConsole console = MakeConsole(false);
  console.Write(u"plain\n", kConsoleLightRed);
  console.Clear();
  EXPECT_EQ(output_, "plain\n");
}

TEST_F(DebugConsoleTest, FilterDropsOtherLinesAndCKeepsIt) {
  DebugConsole console = MakeConsole(false);
  console.SetFilter(u"lesson");
  console.Write(u"a lesson line\n", kConsoleBrightWhite);
  console.Write(u"another line\n", kConsoleBrightWhite);
  // C leaves the lesson filter in force, which the dropped line after it proves; an empty filter
  // lets every line through again.
  console.SetFilter(u"C");
  console.Write(u"still filtered\n", kConsoleBrightWhite);
  console.Write(u"lesson again\n", kConsoleBrightWhite);
  console.SetFilter(u"");
  console.Write(u"anything\n", kConsoleBrightWhite);
  EXPECT_EQ(output_, "a lesson line\nlesson again\nanything\n");
}

TEST_F(DebugConsoleTest, SettingTheFilterClearsATerminal) {
  DebugConsole console = MakeConsole(true);
  console.SetFilter(u"c");
  // Erases the screen and moves the cursor home. The lower-case c works too, and the filter call
  // itself prints nothing else.
  EXPECT_EQ(output_, "\033[2J\033[H");
}

}  // namespace
