#pragma once

#include <string>
#include <vector>

// Appends every run of decimal digits in the text, as a number, to numbers;
// any other byte separates runs. A run too long for int counts as INT_MAX.
void SplitVersionNumbers(const std::string& text, std::vector<int>& numbers);

// Whether offered is newer than current, number by number; numbers that only
// one side has never count, and a digit-free current version is never older.
bool IsVersionNewer(const std::string& current, const std::string& offered);
