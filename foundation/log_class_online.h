#pragma once

#include <string>

#include "foundation/log_levels.h"
#include "foundation/log_singleton_with_level.h"

// The per-lesson log of lessons, calls and classrooms; every kind is written.
class LogClassOnline : public LogSingletonWithLevel<LogClassOnline, ClassOnlineLogType> {
public:
  std::string& CollectLog(std::string& out, const std::u16string& path) override;
  bool IsLevelEnabled(int kind) override;
  void WriteConsole(int kind, const std::u16string& line) override;

private:
  friend class LogSingletonWithLevel<LogClassOnline, ClassOnlineLogType>;
  LogClassOnline() = default;
};

// Writes a finished line to the class-online log; the sink level is 0 for
// CLT_O2M and 1 for every other kind.
void WriteClassOnlineLog(int kind, const std::u16string& line);
