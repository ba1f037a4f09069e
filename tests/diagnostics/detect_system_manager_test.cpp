/*
 * Tests the system check on a scripted machine whose clock moves only when told to. The manager is
 * given a callback instead of a real sleep: it notes the length, advances the fake by one second
 * and then runs on_sleep_, which lets a test act in the middle of a running check. The fake's
 * counters only grow, so a load figure comes from the difference between two samples. The last two
 * tests use ProcessCpuSampler alone and the real sampler on the running machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <unistd.h>

#include "diagnostics/syscheck/detect_system_manager.h"
#include "diagnostics/syscheck/process_cpu_sampler.h"
#include "diagnostics/syscheck/system_sampler.h"

namespace {

// One second in the sampler's time unit, which is therefore 100 nanoseconds.
constexpr uint64_t kSecond = 10000000;

// A scripted machine: each sleep advances the wall clock by the slept time,
// system and process times advance by the next scripted step.
class FakeSampler : public SystemSampler {
public:
  bool ReadSystemTimes(SystemTimes& times) override {
    times = system_;
    return true;
  }
  bool ListProcesses(std::vector<ProcessEntry>& processes) override {
    // The list is filled even when the call reports failure, so the failed-list test shows that
    // the return value is what counts.
    processes = processes_;
    return list_ok_;
  }
  int64_t GetPrivateBytes(int pid) override { return private_bytes_[pid]; }
  bool ReadProcessTime(int pid, uint64_t& time) override {
    // Being in the map is enough to count as ended; the stored bool is not looked at.
    if (ended_.count(pid) != 0) {
      return false;
    }
    time = process_time_[pid];
    return true;
  }
  uint64_t GetWallTime() override { return wall_; }
  int GetProcessorCount() override { return processors_; }
  bool ReadMemoryStatus(uint64_t& total_bytes, int& load) override {
    total_bytes = total_memory_;
    load = 42;
    return true;
  }

  // One second passes: busy_pid uses busy_share of one processor; the system
  // is busy by the next scripted percent.
  void Advance() {
    wall_ += kSecond;
    process_time_[busy_pid_] += static_cast<uint64_t>(busy_share_ * kSecond);
    int busy = 0;
    // Once the script runs out, further seconds are fully idle.
    if (!system_busy_.empty()) {
      busy = system_busy_.front();
      system_busy_.pop_front();
    }
    const uint64_t total = kSecond * 100;
    system_.user += total * busy / 100;
    // Kernel time includes idle time, so user plus kernel is the whole. With busy at 30, user
    // grows by 30% of the total and both kernel and idle by 70%, which leaves 30% busy once idle
    // is subtracted.
    system_.kernel += total - total * busy / 100;
    system_.idle += total - total * busy / 100;
  }

  SystemTimes system_{1, 1, 1};
  std::vector<ProcessEntry> processes_;
  bool list_ok_ = true;
  std::map<int, int64_t> private_bytes_;
  std::map<int, uint64_t> process_time_;
  std::map<int, bool> ended_;
  std::deque<int> system_busy_;
  uint64_t wall_ = 1000 * kSecond;
  // Exactly 8192 megabytes, so that one byte less shows how the figure is rounded.
  uint64_t total_memory_ = 8589934592ULL;
  int processors_ = 4;
  int busy_pid_ = 0;
  double busy_share_ = 0.0;
};

class DetectSystemManagerTest : public ::testing::Test {
protected:
  // The callback uses sampler_, sleeps_ and on_sleep_, so these are declared before manager_ and
  // already exist when it is built.
  DetectSystemManagerTest()
      : sampler_(std::make_shared<FakeSampler>()), manager_(sampler_, [this](int ms) {
          sleeps_.push_back(ms);
          sampler_->Advance();
          if (on_sleep_) {
            on_sleep_();
          }
        }) {
    sampler_->processes_ = {{10, "init"}, {20, "vexa-tea"}, {30, "big-a"}, {40, "big-b"}};
    // Pids 30 and 40 both come to 300 whole megabytes and differ by 5 bytes only.
    sampler_->private_bytes_ = {
        {10, 1 << 20}, {20, 50 << 20}, {30, (300 << 20) + 5}, {40, 300 << 20}};
    sampler_->busy_pid_ = 20;
    sampler_->busy_share_ = 1.0;
    // A first system sample over all time since the start, as on a real machine.
    SampleSystemOnce();
  }

  // Runs a whole check without a target (-1) on an idle machine, then forgets its sleeps so that
  // each test counts just its own.
  void SampleSystemOnce() {
    sampler_->system_busy_ = {};
    manager_.CheckCpuAndMemory(-1);
    sleeps_.clear();
  }

  std::shared_ptr<FakeSampler> sampler_;
  std::vector<int> sleeps_;
  std::function<void()> on_sleep_;
  DetectSystemManager manager_;
};

TEST_F(DetectSystemManagerTest, TargetIsOneBusyProcessorOfFour) {
  // Ten values cover all ten sleeps, so each interval reads 30 wherever the system samples fall.
  sampler_->system_busy_ = std::deque<int>(10, 30);
  const CpuResult result = manager_.CheckCpuAndMemory(20);
  EXPECT_EQ(result.targetPid, 20);
  EXPECT_EQ(result.targetName, "vexa-tea");
  EXPECT_EQ(result.targetPrivateMemory, 50);
  // First sample only primes the sampler: four one-second intervals are averaged.
  EXPECT_FLOAT_EQ(result.targetCpuUse, 25.0f);
  EXPECT_DOUBLE_EQ(result.systemCpuUse, 30.0);
  EXPECT_EQ(sleeps_, std::vector<int>(10, 1000));
  ASSERT_EQ(result.processes.size(), 4u);
  EXPECT_FLOAT_EQ(result.processes[0].cpuUse, 0.0f);
  EXPECT_EQ(result.memoryLoad, 42);
}

// Intervals with no load are left out of the average: 60 and 20 give 40, where counting the zeros
// would give less. If nothing is left to average, the result is 0.
TEST_F(DetectSystemManagerTest, IdleSamplesDoNotCount) {
  sampler_->system_busy_ = {0, 0, 60, 0, 20};
  EXPECT_DOUBLE_EQ(manager_.CheckCpuAndMemory(-1).systemCpuUse, 40.0);
  sampler_->system_busy_ = {0, 0, 0, 0, 0};
  EXPECT_DOUBLE_EQ(manager_.CheckCpuAndMemory(-1).systemCpuUse, 0.0);
}

TEST_F(DetectSystemManagerTest, TopProcessIsTheLastOfTheLargest) {
  // Pid 40 is now 7 bytes above 300 MB against 5 for pid 30, and it also comes later in the list.
  // Both would show as 300.
  sampler_->private_bytes_[40] = (300 << 20) + 7;
  const CpuResult result = manager_.CheckCpuAndMemory(-1);
  EXPECT_EQ(result.topPid, 40);
  EXPECT_EQ(result.topName, "big-b");
  EXPECT_EQ(result.topPrivateMemory, 300);
  EXPECT_FLOAT_EQ(result.topCpuUse, 0.0f);
}

TEST_F(DetectSystemManagerTest, PhysicalMemoryIsTruncatedToMegabytes) {
  EXPECT_EQ(manager_.CheckCpuAndMemory(-1).totalPhysicalMemory, 8192);
  sampler_->total_memory_ = 8589934591ULL;
  EXPECT_EQ(manager_.CheckCpuAndMemory(-1).totalPhysicalMemory, 8191);
}

TEST_F(DetectSystemManagerTest, SecondCheckWhileRunningGivesZeros) {
  CpuResult nested;
  // A value the check would not return, so the 0 below proves that the refused call handed back an
  // empty result.
  nested.targetPid = 99;
  on_sleep_ = [&] {
    nested = manager_.CheckCpuAndMemory(20);
    on_sleep_ = nullptr;
  };
  manager_.CheckCpuAndMemory(20);
  EXPECT_EQ(nested.targetPid, 0);
  EXPECT_TRUE(nested.processes.empty());
  EXPECT_EQ(nested.totalPhysicalMemory, 0);
}

// Stop only asks the running check to end. Until that check has returned, the manager still counts
// as busy and refuses another one.
TEST_F(DetectSystemManagerTest, CheckStoppedButNotYetReturnedStillExcludesANewOne) {
  CpuResult nested;
  nested.targetPid = 99;
  on_sleep_ = [&] {
    on_sleep_ = nullptr;
    manager_.Stop();
    nested = manager_.CheckCpuAndMemory(20);
  };
  manager_.CheckCpuAndMemory(20);
  EXPECT_EQ(nested.targetPid, 0);
  EXPECT_EQ(nested.totalPhysicalMemory, 0);
  // Once the stopped check has returned, the next one runs.
  EXPECT_EQ(manager_.CheckCpuAndMemory(20).totalPhysicalMemory, 8192);
}

TEST_F(DetectSystemManagerTest, StopEndsTheCheckEarlyButReadsMemory) {
  on_sleep_ = [&] { manager_.Stop(); };
  const CpuResult result = manager_.CheckCpuAndMemory(20);
  // The stop is noticed right after the sleep in which it was asked for, so the remaining nine
  // never happen.
  EXPECT_EQ(sleeps_.size(), 1u);
  EXPECT_TRUE(result.processes.empty());
  EXPECT_EQ(result.topPid, 0);
  EXPECT_DOUBLE_EQ(result.systemCpuUse, 0.0);
  EXPECT_EQ(result.totalPhysicalMemory, 8192);
}

TEST_F(DetectSystemManagerTest, EndedTargetCountsNoSampleAndUnknownTargetKeepsThePrevious) {
  manager_.CheckCpuAndMemory(20);
  // Pid 20 stays in the process list, but its time can no longer be read.
  sampler_->ended_[20] = true;
  const CpuResult ended = manager_.CheckCpuAndMemory(20);
  EXPECT_FLOAT_EQ(ended.targetCpuUse, 0.0f);
  // Pid 777 is not in the list, so the target found by the earlier checks stays in the result.
  const CpuResult unknown = manager_.CheckCpuAndMemory(777);
  EXPECT_EQ(unknown.targetPid, 20);
}

TEST_F(DetectSystemManagerTest, FailedListLeavesOnlySystemFigures) {
  sampler_->list_ok_ = false;
  sampler_->system_busy_ = {50, 50, 50, 50, 50};
  const CpuResult result = manager_.CheckCpuAndMemory(20);
  EXPECT_TRUE(result.processes.empty());
  EXPECT_DOUBLE_EQ(result.systemCpuUse, 50.0);
}

TEST(ProcessCpuSamplerTest, FirstSampleOnlyPrimes) {
  FakeSampler machine;
  machine.processors_ = 2;
  machine.busy_pid_ = 5;
  machine.busy_share_ = 0.5;
  ProcessCpuSampler sampler(machine);
  // Without an opened process there is nothing to measure.
  EXPECT_FLOAT_EQ(sampler.Sample(), ProcessCpuSampler::kNoSample);
  machine.process_time_[5] = 10;
  sampler.Open(5);
  EXPECT_FLOAT_EQ(sampler.Sample(), ProcessCpuSampler::kFirstSample);
  EXPECT_FLOAT_EQ(sampler.Sample(), ProcessCpuSampler::kNoSample);  // no time passed
  machine.Advance();
  // Half a processor used for one second on a machine with two is 25% of the whole.
  EXPECT_FLOAT_EQ(sampler.Sample(), 25.0f);
}

TEST(ProcSystemSamplerTest, ReadsThisProcess) {
  ProcSystemSampler machine;
  SystemTimes times;
  EXPECT_TRUE(machine.ReadSystemTimes(times));
  EXPECT_GE(times.kernel, times.idle);
  std::vector<ProcessEntry> processes;
  ASSERT_TRUE(machine.ListProcesses(processes));
  // The whole executable name, beyond the kernel's 15-byte task name.
  const auto self = std::find_if(processes.begin(), processes.end(),
                                 [](const ProcessEntry& entry) { return entry.pid == getpid(); });
  ASSERT_NE(self, processes.end());
  // At 17 characters the name is longer than the task name can hold. It is the test program's own
  // file name, so renaming the program means changing it here.
  EXPECT_EQ(self->name, "diagnostics_tests");
  uint64_t time = 0;
  EXPECT_TRUE(machine.ReadProcessTime(getpid(), time));
  uint64_t total = 0;
  int load = -1;
  ASSERT_TRUE(machine.ReadMemoryStatus(total, load));
  EXPECT_GT(total, 0u);
  EXPECT_GE(load, 0);
}

}  // namespace
