#pragma once

#include <algorithm>
#include <cstdio>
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
