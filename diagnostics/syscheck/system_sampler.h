#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Cumulative processor times of the whole machine in 100-ns units; kernel
// includes idle, as the check's arithmetic expects.
struct SystemTimes {
  uint64_t idle = 0;
  uint64_t kernel = 0;
  uint64_t user = 0;
};

struct ProcessEntry {
  int pid = 0;
  std::string name;
};

// What the system check reads of the machine; the check's tests give it a
// scripted machine.
class SystemSampler {
public:
  virtual ~SystemSampler() = default;
  virtual bool ReadSystemTimes(SystemTimes& times) = 0;
  virtual bool ListProcesses(std::vector<ProcessEntry>& processes) = 0;
  // Private (unshared) resident bytes; 0 when the process cannot be read.
  virtual int64_t GetPrivateBytes(int pid) = 0;
  // Kernel plus user time of a running process in 100-ns units; false once it has ended.
  virtual bool ReadProcessTime(int pid, uint64_t& time) = 0;
  // Wall-clock time in 100-ns units.
  virtual uint64_t GetWallTime() = 0;
  virtual int GetProcessorCount() = 0;
  virtual bool ReadMemoryStatus(uint64_t& total_bytes, int& load_percent) = 0;
};

// The running Linux machine through /proc.
class ProcSystemSampler : public SystemSampler {
public:
  bool ReadSystemTimes(SystemTimes& times) override;
  bool ListProcesses(std::vector<ProcessEntry>& processes) override;
  int64_t GetPrivateBytes(int pid) override;
  bool ReadProcessTime(int pid, uint64_t& time) override;
  uint64_t GetWallTime() override;
  int GetProcessorCount() override;
  bool ReadMemoryStatus(uint64_t& total_bytes, int& load_percent) override;
};
