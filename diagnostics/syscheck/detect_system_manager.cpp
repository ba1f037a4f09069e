/*
 * Measures one process, the whole system and the memory of the listed processes in one blocking
 * check. CheckCpuAndMemory first lists the processes, sampling the requested one on the way, then
 * picks the one with the most private memory and averages the system's load. check_lock_ keeps
 * processes_, target_ and the last_ counters to one check at a time, while running_ is the flag
 * that Stop clears and the loops test between steps.
 */
#include "diagnostics/syscheck/detect_system_manager.h"

#include <chrono>
#include <thread>

#include "diagnostics/syscheck/process_cpu_sampler.h"
#include "diagnostics/syscheck/system_sampler.h"

namespace {

// Samples at or below this are idle noise and do not count toward an average.
constexpr double kCountedSample = 0.001;

}  // namespace

DetectSystemManager& DetectSystemManager::GetInstance() {
  static DetectSystemManager instance(std::make_shared<ProcSystemSampler>(), [](int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  });
  return instance;
}

DetectSystemManager::DetectSystemManager(std::shared_ptr<SystemSampler> sampler,
                                         SleepFunction sleep)
    : sampler_(std::move(sampler)), sleep_(std::move(sleep)) {}

CpuResult DetectSystemManager::CheckCpuAndMemory(int pid) {
  // Held for the whole check: a check stopped early still owns the shared state
  // until it returns, so a new one cannot start beside it.
  std::unique_lock<std::mutex> hold(check_lock_, std::try_to_lock);
  if (!hold.owns_lock()) {
    return CpuResult();
  }
  running_ = true;
  requested_pid_ = pid;
  if (running_) {
    EnumerateProcesses();
  }
  CpuResult result;
  result.targetPid = target_.pid;
  result.targetPrivateMemory = target_.privateMemory;
  result.targetCpuUse = target_.cpuUse;
  result.targetName = target_.name;
  const ProcessRecord top = GetTopMemoryProcess();
  result.topPid = top.pid;
  result.topPrivateMemory = top.privateMemory;
  result.topCpuUse = top.cpuUse;
  result.topName = top.name;

  double sum = 0.0;
  int counted = 0;
  for (int i = 0; i < kSampleCount && running_; ++i) {
    sleep_(kSampleIntervalMs);
    const double sample = SampleSystemCpu();
    if (sample > kCountedSample) {
      sum += sample;
      ++counted;
    }
  }
  // A check stopped early leaves out the system average and the process list, but keeps what was
  // copied above and still gets the memory status.
  if (running_) {
    result.systemCpuUse = counted > 0 ? sum / counted : 0.0;
    result.processes = processes_;
  }
  running_ = false;
  ReadMemoryStatus(result);
  return result;
}

bool DetectSystemManager::EnumerateProcesses() {
  processes_.clear();
  std::vector<ProcessEntry> entries;
  if (!sampler_->ListProcesses(entries)) {
    return false;
  }
  for (const ProcessEntry& entry : entries) {
    if (!running_) {
      break;
    }
    ProcessRecord record;
    record.pid = entry.pid;
    record.name = entry.name;
    // Bytes become whole megabytes, rounded down: 3,670,016 bytes give 3584 KB and then 3.
    record.privateMemory = static_cast<int>(sampler_->GetPrivateBytes(entry.pid) / 1024 / 1024);
    // Listing pauses here for about five seconds while the target is sampled, unless the check is
    // stopped.
    if (entry.pid == requested_pid_) {
      record.cpuUse = SampleTargetCpu(entry.pid);
      target_ = record;
    }
    processes_.push_back(record);
  }
  return true;
}

float DetectSystemManager::SampleTargetCpu(int pid) {
  ProcessCpuSampler cpu(*sampler_);
  cpu.Open(pid);
  float sum = 0.0f;
  int counted = 0;
  for (int i = 0; i < kSampleCount && running_; ++i) {
    sleep_(kSampleIntervalMs);
    const float sample = cpu.Sample();
    // The sampler's first result and its no-sample results are negative and fail this test, so
    // five rounds give at most four counted values.
    if (sample > kCountedSample) {
      sum += sample;
      ++counted;
    }
  }
  cpu.Close();
  const float average = counted > 0 ? sum / static_cast<float>(counted) : 0.0f;
  return average > 0.0f ? average : 0.0f;
}

ProcessRecord DetectSystemManager::GetTopMemoryProcess() const {
  ProcessRecord top;
  for (const ProcessRecord& record : processes_) {
    if (!running_) {
      break;
    }
    // On a tie the later process wins.
    if (record.privateMemory >= top.privateMemory) {
      top = record;
    }
  }
  return top;
}

double DetectSystemManager::SampleSystemCpu() {
  SystemTimes times;
  if (!sampler_->ReadSystemTimes(times)) {
    return 0.0;
  }
  // Kernel time includes idle time, so idle is taken off the total once. With differences of 300
  // idle, 400 kernel and 100 user, total is 500 and the result is (500 - 300) * 100 / 500 = 40.
  // The integer division drops fractions before the conversion to double.
  const uint64_t idle = times.idle - last_idle_;
  const uint64_t total = (times.kernel - last_kernel_) + (times.user - last_user_);
  if (total == 0) {
    return 0.0;
  }
  last_idle_ = times.idle;
  last_kernel_ = times.kernel;
  last_user_ = times.user;
  return static_cast<double>((total - idle) * 100 / total);
}

void DetectSystemManager::ReadMemoryStatus(CpuResult& result) {
  uint64_t total_bytes = 0;
  int load = 0;
  if (sampler_->ReadMemoryStatus(total_bytes, load)) {
    result.totalPhysicalMemory = static_cast<int>(total_bytes >> 20);
    result.memoryLoad = load;
  }
}
