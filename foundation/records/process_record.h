#pragma once

#include <string>

// One running process as the system check sees it; memory in megabytes.
struct ProcessRecord {
  int pid = 0;
  int privateMemory = 0;
  float cpuUse = 0.0f;
  std::string name;
};
