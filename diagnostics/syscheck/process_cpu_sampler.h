#pragma once

#include <cstdint>

class SystemSampler;

// CPU use of one process between two calls, in percent of all processors.
class ProcessCpuSampler {
public:
  static constexpr float kNoSample = -1.0f;
  static constexpr float kFirstSample = -2.0f;

  explicit ProcessCpuSampler(SystemSampler& sampler);

  void Open(int pid);
  // kFirstSample right after Open, kNoSample when closed, ended or no time passed.
  float Sample();
  void Close();

private:
  SystemSampler& sampler_;
  int pid_ = -1;
  uint64_t processors_ = 1;
  uint64_t last_wall_time_ = 0;
  uint64_t last_process_time_ = 0;
};
