#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One related (exclusive) account of the teacher and its balance in yuan.
struct ExclusiveBillInfo {
  uint64_t accountId = 0;
  bool withdrawing = false;
  std::u16string grade;
  std::u16string name;
  std::u16string province;
  double balance = 0.0;
};

using ExclusiveBillInfoVec = std::vector<ExclusiveBillInfo>;

Q_DECLARE_METATYPE(ExclusiveBillInfo)
Q_DECLARE_METATYPE(ExclusiveBillInfoVec)
