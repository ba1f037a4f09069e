#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/records/cpu_result.h"
#include "platform/nbase/weak_callback.h"

class SystemSampler;

// Measures one process, the whole system and the memory of every process.
// A check blocks its thread for about ten seconds: never on the GUI thread.
class DetectSystemManager : public nbase::SupportWeakCallback {
public:
  using SleepFunction = std::function<void(int milliseconds)>;

  static DetectSystemManager& GetInstance();

  DetectSystemManager(std::shared_ptr<SystemSampler> sampler, SleepFunction sleep);

  // A default result at once while another check runs.
  CpuResult CheckCpuAndMemory(int pid);
  // Ends a running check early; safe from any thread.
  void Stop() { running_ = false; }

private:
  static constexpr int kSampleCount = 5;
  static constexpr int kSampleIntervalMs = 1000;

  bool EnumerateProcesses();
  float SampleTargetCpu(int pid);
  ProcessRecord GetTopMemoryProcess() const;
  double SampleSystemCpu();
  void ReadMemoryStatus(CpuResult& result);

  std::shared_ptr<SystemSampler> sampler_;
  SleepFunction sleep_;
  std::vector<ProcessRecord> processes_;
  uint64_t last_idle_ = 0;
  uint64_t last_kernel_ = 0;
  uint64_t last_user_ = 0;
  ProcessRecord target_;
  int requested_pid_ = -1;
  std::atomic<bool> running_{false};
  std::mutex check_lock_;
};
