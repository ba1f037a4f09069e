/*
 * Gives the class-online log its banner name, console colours and level rule. Callers enter
 * through WriteClassOnlineLog, which passes a finished line to the one shared instance.
 */
#include "foundation/log_class_online.h"

#include "foundation/debug_console.h"

std::string& LogClassOnline::CollectLog(std::string& out, const std::u16string& path) {
  return CollectBetweenBanners(out, path, "class-online");
}

bool LogClassOnline::IsLevelEnabled(int /*kind*/) { return true; }

void LogClassOnline::WriteConsole(int kind, const std::u16string& line) {
  // CLT_O2M, CLT_NONE and unknown kinds have no case below and keep this white.
  int colour = kConsoleBrightWhite;
  switch (kind) {
    case CLT_BANKE:
      colour = kConsoleLightBlue;
      break;
    case CLT_O2O:
      colour = kConsoleLightCyan;
      break;
    case CLT_CALL:
      colour = kConsoleLightGreen;
      break;
    default:
      break;
  }
  WriteDebugConsole(line, colour);
}

void WriteClassOnlineLog(int kind, const std::u16string& line) {
  LogClassOnline::GetInstance().Write(kind, line, kind == CLT_O2M ? 0 : 1);
}
