/*
 * Reads processor times, processes and memory figures from /proc and converts them to the units of
 * SystemSampler. ProcSystemSampler keeps no state: its methods read afresh on each call, and the
 * caller forms the differences between readings. Processor times pass through TicksToUnits and the
 * wall clock uses the same 100-ns unit, so the two can be compared. A process may end between
 * listing and reading, which shows as an empty name, 0 bytes or false.
 */
#include "diagnostics/syscheck/system_sampler.h"

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The executable's file name; the kernel's short task name (at most 15 bytes,
// settable by the process) only where the executable cannot be read.
std::string ExecutableName(const std::string& procDir) {
  char target[4096];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t length = ::readlink((procDir + "/exe").c_str(), target, sizeof(target) - 1);
  if (length > 0) {
    const std::string path(target, static_cast<size_t>(length));
    return path.substr(path.rfind('/') + 1);
  }
  std::ifstream comm(procDir + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

constexpr uint64_t kUnitsPerSecond = 10000000;

uint64_t TicksToUnits(uint64_t ticks) {
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  // Multiplying first keeps the fraction of a second: at 100 ticks per second, 250 ticks become
  // 25,000,000 units, or 2.5 seconds.
  return ticks_per_second > 0 ? ticks * kUnitsPerSecond / static_cast<uint64_t>(ticks_per_second)
                              : 0;
}

bool IsNumber(const char* text) {
  if (*text == '\0') {
    return false;
  }
  for (; *text != '\0'; ++text) {
    if (!std::isdigit(static_cast<unsigned char>(*text))) {
      return false;
    }
  }
  return true;
}

// Sum of the "<key>: N kB" lines of a /proc file whose key starts with prefix.
int64_t SumKilobytes(const std::string& path, const std::string& prefix) {
  std::ifstream in(path);
  std::string line;
  int64_t total = 0;
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) == 0) {
      std::istringstream fields(line.substr(line.find(':') + 1));
      int64_t kilobytes = 0;
      fields >> kilobytes;
      total += kilobytes;
    }
  }
  return total;
}

}  // namespace

bool ProcSystemSampler::ReadSystemTimes(SystemTimes& times) {
  std::ifstream in("/proc/stat");
  std::string label;
  uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
  // The first line of /proc/stat sums all processors and is labelled cpu.
  if (!(in >> label >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal) ||
      label != "cpu") {
    return false;
  }
  // Waiting for I/O counts as idle. Both go into kernel as well, so that kernel plus user covers
  // busy and idle time together.
  times.idle = TicksToUnits(idle + iowait);
  times.kernel = TicksToUnits(system + irq + softirq + steal + idle + iowait);
  times.user = TicksToUnits(user + nice);
  return true;
}

bool ProcSystemSampler::ListProcesses(std::vector<ProcessEntry>& processes) {
  DIR* dir = opendir("/proc");
  if (dir == nullptr) {
    return false;
  }
  while (dirent* entry = readdir(dir)) {
    if (!IsNumber(entry->d_name)) {
      continue;
    }
    ProcessEntry process;
    process.pid = std::stoi(entry->d_name);
    process.name = ExecutableName(std::string("/proc/") + entry->d_name);
    processes.push_back(process);
  }
  closedir(dir);
  return true;
}

int64_t ProcSystemSampler::GetPrivateBytes(int pid) {
  // The prefix matches Private_Clean and Private_Dirty alike, so both add up to the unshared part.
  return SumKilobytes("/proc/" + std::to_string(pid) + "/smaps_rollup", "Private_") * 1024;
}

bool ProcSystemSampler::ReadProcessTime(int pid, uint64_t& time) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name may hold blanks and brackets: the fields start after the last ")".
  const size_t end_of_name = text.rfind(')');
  // Empty text, as after the process has gone, holds no bracket and ends here.
  if (end_of_name == std::string::npos) {
    return false;
  }
  std::istringstream fields(text.substr(end_of_name + 1));
  std::string state;
  std::string skipped;
  fields >> state;
  // Ten fields lie between the state and utime, from the parent's id to the major faults of
  // waited-for children.
  for (int i = 0; i < 10; ++i) {
    fields >> skipped;
  }
  uint64_t utime = 0, stime = 0;
  // A zombie still has a stat file but counts as ended.
  if (!(fields >> utime >> stime) || state == "Z" || state == "X") {
    return false;
  }
  time = TicksToUnits(utime + stime);
  return true;
}

uint64_t ProcSystemSampler::GetWallTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint64_t>(now.tv_sec) * kUnitsPerSecond +
         static_cast<uint64_t>(now.tv_nsec) / 100;
}

int ProcSystemSampler::GetProcessorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

bool ProcSystemSampler::ReadMemoryStatus(uint64_t& total_bytes, int& load_percent) {
  const int64_t total_kb = SumKilobytes("/proc/meminfo", "MemTotal");
  const int64_t available_kb = SumKilobytes("/proc/meminfo", "MemAvailable");
  if (total_kb <= 0) {
    return false;
  }
  total_bytes = static_cast<uint64_t>(total_kb) * 1024;
  // With 16,000,000 kB in total and 4,000,000 kB available, the load is 75.
  load_percent = static_cast<int>((total_kb - available_kb) * 100 / total_kb);
  return true;
}
