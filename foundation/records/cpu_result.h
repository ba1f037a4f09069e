#pragma once

#include <QMetaType>
#include <string>
#include <vector>

#include "foundation/records/process_record.h"

// One system check: the chosen process, the one using the most private
// memory, the whole system and the process list. Memory in megabytes, CPU in percent.
struct CpuResult {
  int targetPid = 0;
  int targetPrivateMemory = 0;
  float targetCpuUse = 0.0f;
  std::string targetName;
  double systemCpuUse = 0.0;
  int topPid = 0;
  int topPrivateMemory = 0;
  float topCpuUse = 0.0f;
  std::string topName;
  std::vector<ProcessRecord> processes;
  int totalPhysicalMemory = 0;
  int memoryLoad = 0;
};

Q_DECLARE_METATYPE(CpuResult)
