#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One parsed lesson command; which arguments it fills depends on its type.
struct CommonCommandInfo {
  int32_t reserved = 0;
  int32_t type = 0;
  int32_t i1 = 0;
  int32_t i2 = 0;
  std::string s1;
  std::string s2;
  double d1 = 0.0;
  double d2 = 0.0;
  int64_t l1 = 0;
  int64_t l2 = 0;
};

using CommonCommandInfoVec = std::vector<CommonCommandInfo>;

Q_DECLARE_METATYPE(CommonCommandInfo)
Q_DECLARE_METATYPE(CommonCommandInfoVec)
