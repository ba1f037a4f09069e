#pragma once

#include <string>

#include "foundation/log_levels.h"
#include "foundation/log_singleton_with_level.h"

// The program's common log ("log.txt" once the log facade sets its folder).
class LogCommon : public LogSingletonWithLevel<LogCommon, LogCommonLevel> {
public:
  std::string& CollectLog(std::string& out, const std::u16string& path) override;
  void WriteConsole(int level, const std::u16string& line) override;

private:
  friend class LogSingletonWithLevel<LogCommon, LogCommonLevel>;
  LogCommon() = default;
};

// Writes a finished line to the common log; the sink level is 1-4 for
// LV_INF, LV_WAR, LV_ERR and LV_FTL and 0 for every other level.
void WriteCommonLog(int level, const std::u16string& line);
