#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One courseware folder; the members keep the service's own names.
struct DirInfo {
  int64_t id = 0;
  int64_t pid = 0;
  int64_t gmt_create = 0;
  std::u16string folder_name;
};

using DirInfoVec = std::vector<DirInfo>;

Q_DECLARE_METATYPE(DirInfo)
Q_DECLARE_METATYPE(DirInfoVec)
