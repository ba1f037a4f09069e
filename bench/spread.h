#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

// What a benchmark prints of its repeats.
struct Spread {
  double min = 0;
  double median = 0;
  double max = 0;
};

inline Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

// The value below which percent of the values lie; 0 for none.
inline double Percentile(std::vector<double> values, int percent) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

inline double MsSince(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// How long one run of work takes, in milliseconds.
template <typename F>
double TimeMs(F work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return MsSince(start);
}

// A field of /proc/self/status, such as "VmRSS:", in KiB.
inline long StatusKib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) {
      return std::atol(line.c_str() + std::strlen(field));
    }
  }
  return 0;
}

// Peak resident memory over a run, less what was resident before it.
class MemoryWatch {
public:
  MemoryWatch() {
    std::ofstream("/proc/self/clear_refs") << "5";
    before_ = StatusKib("VmRSS:");
  }
  long GrowthKib() const { return StatusKib("VmHWM:") - before_; }

private:
  long before_ = 0;
};

// The spread of one field over a benchmark's runs.
template <typename Run, typename F>
Spread Over(const std::vector<Run>& runs, F field) {
  std::vector<double> values;
  for (const Run& run : runs) {
    values.push_back(field(run));
  }
  return SpreadOf(values);
}

inline void PrintSpread(const char* what, const Spread& spread, const char* unit) {
  std::printf("    %-22s min %9.3f  median %9.3f  max %9.3f %s\n", what, spread.min, spread.median,
              spread.max, unit);
}

// Large blocks come from memory the allocator keeps: left to itself it maps them
// afresh now and then, and the page faults (costly on a virtual machine) fall on
// one side of a comparison or the other by the order of the frees.
inline void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

// Whether `name` is on the command line, such as "--short": the few rounds CI runs
// to see that a benchmark still builds, runs and passes its checks.
inline bool HasFlag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) {
      return true;
    }
  }
  return false;
}

// The text after `name` on the command line, else null.
inline const char* OptionText(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) {
      return argv[i + 1];
    }
  }
  return nullptr;
}

// Whether `--short` is on the command line: the mode CTest runs every bench in, a few
// iterations that show the bench still works; its figures mean nothing.
inline bool ShortRun(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--short") == 0) {
      return true;
    }
  }
  return false;
}

// The positive number after `name` on the command line, else fallback.
inline int Option(int argc, char** argv, const char* name, int fallback) {
  const char* text = OptionText(argc, argv, name);
  return text != nullptr ? std::max(1, std::atoi(text)) : fallback;
}
