#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The positive number after `name` on the command line, else fallback.
inline int Option(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) {
      return std::max(1, std::atoi(argv[i + 1]));
    }
  }
  return fallback;
}
