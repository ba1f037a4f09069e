#pragma once

#include <string>

// One success case on the teacher's home page.
struct SuccessCaseInfo {
  std::u16string title;
  std::u16string date;
  std::u16string detail;
};
