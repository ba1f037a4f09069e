/*
 * Turns the growing processor time of one process into a percentage by comparing each reading with
 * the one before; Open clears that baseline, so the first Sample after it only sets one.
 */
#include "diagnostics/syscheck/process_cpu_sampler.h"

#include "diagnostics/syscheck/system_sampler.h"

ProcessCpuSampler::ProcessCpuSampler(SystemSampler& sampler) : sampler_(sampler) {
  const int processors = sampler_.GetProcessorCount();
  processors_ = processors > 0 ? static_cast<uint64_t>(processors) : 1;
}

void ProcessCpuSampler::Open(int pid) {
  pid_ = pid;
  last_wall_time_ = 0;
  last_process_time_ = 0;
}

void ProcessCpuSampler::Close() { pid_ = -1; }

float ProcessCpuSampler::Sample() {
  if (pid_ < 0) {
    return kNoSample;
  }
  const uint64_t now = sampler_.GetWallTime();
  uint64_t process_time = 0;
  if (!sampler_.ReadProcessTime(pid_, process_time)) {
    Close();
    return kNoSample;
  }
  // The time is shared out over all processors: on 4 of them, 2 seconds of processor time within 1
  // second count as 50 percent.
  process_time /= processors_;
  if (last_wall_time_ != 0 && last_process_time_ != 0) {
    const uint64_t wall_delta = now - last_wall_time_;
    if (wall_delta == 0) {
      return kNoSample;
    }
    const uint64_t used = process_time - last_process_time_;
    last_wall_time_ = now;
    last_process_time_ = process_time;
    return static_cast<float>(used) * 100.0f / static_cast<float>(wall_delta);
  }
  last_wall_time_ = now;
  last_process_time_ = process_time;
  return kFirstSample;
}
