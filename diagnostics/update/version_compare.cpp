/*
 * Compares versions as lists of numbers, so that "1.10" is newer than "1.9", which comparing text
 * would get wrong.
 */
#include "diagnostics/update/version_compare.h"

#include <climits>

namespace {

void AppendRun(std::string& run, std::vector<int>& numbers) {
  if (run.empty()) {
    return;
  }
  long long value = 0;
  for (char digit : run) {
    value = value * 10 + (digit - '0');
    // Clamping inside the loop stops value before it could overflow on a long run.
    if (value > INT_MAX) {
      value = INT_MAX;
      break;
    }
  }
  numbers.push_back(static_cast<int>(value));
  run.clear();
}

}  // namespace

void SplitVersionNumbers(const std::string& text, std::vector<int>& numbers) {
  std::string run;
  for (char byte : text) {
    if (byte >= '0' && byte <= '9') {
      run.push_back(byte);
    } else {
      AppendRun(run, numbers);
    }
  }
  // A run that ends with the text has no separator after it and is added here.
  AppendRun(run, numbers);
}

bool IsVersionNewer(const std::string& current, const std::string& offered) {
  std::vector<int> current_numbers;
  std::vector<int> offered_numbers;
  SplitVersionNumbers(current, current_numbers);
  SplitVersionNumbers(offered, offered_numbers);
  if (current_numbers.empty()) {
    return false;
  }
  // The first differing pair decides. "1.2.1" against "1.2" finds none and is not newer.
  for (size_t i = 0; i < current_numbers.size() && i < offered_numbers.size(); ++i) {
    if (offered_numbers[i] != current_numbers[i]) {
      return offered_numbers[i] > current_numbers[i];
    }
  }
  return false;
}
