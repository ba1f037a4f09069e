#pragma once

#include <string>

// One notice card of a student.
struct StuCardInfo {
  std::string msg;
  bool hasButton = false;
  std::string buttonMsg;
  std::string code;
};
