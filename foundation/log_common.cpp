/*
 * Gives the common log its banner name and console colours, and maps its levels to sink levels.
 * Callers enter through WriteCommonLog with a line that is already formatted.
 */
#include "foundation/log_common.h"

#include "foundation/debug_console.h"

namespace {

// The two scales differ: LV_WAR is 3 but maps to 2, while LV_MSG, which is 2, falls to 0 together
// with LV_DBG and the negative levels.
int CommonSinkLevel(int level) {
  switch (level) {
    case LV_INF:
      return 1;
    case LV_WAR:
      return 2;
    case LV_ERR:
      return 3;
    case LV_FTL:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

std::string& LogCommon::CollectLog(std::string& out, const std::u16string& path) {
  return CollectBetweenBanners(out, path, "common");
}

void LogCommon::WriteConsole(int level, const std::u16string& line) {
  // LV_DBG and unknown levels keep this white; a level and its _N twin share a colour.
  int colour = kConsoleBrightWhite;
  switch (level) {
    case LV_INF:
    case LV_INF_N:
      colour = kConsoleLightGreen;
      break;
    case LV_MSG:
    case LV_MSG_N:
      colour = kConsoleLightBlue;
      break;
    case LV_WAR:
    case LV_WAR_N:
      colour = kConsoleYellow;
      break;
    case LV_ERR:
    case LV_ERR_N:
      colour = kConsoleLightRed;
      break;
    case LV_FTL:
    case LV_FTL_N:
      colour = kConsoleLightMagenta;
      break;
    default:
      break;
  }
  WriteDebugConsole(line, colour);
}

void WriteCommonLog(int level, const std::u16string& line) {
  LogCommon::GetInstance().Write(level, line, CommonSinkLevel(level));
}
