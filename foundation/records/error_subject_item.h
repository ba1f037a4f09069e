#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One error note of a student, also an error-book courseware of the library.
struct ErrorSubjectItem {
  int spareInt1 = -1;
  int spareInt2 = -1;
  int64_t id = 0;
  int64_t parentId = 0;
  int64_t folderId = 0;
  std::u16string name;
  std::string url;
  std::string localPath;
  int64_t createTime = 0;
  std::u16string userName;
  std::vector<std::string> pages;
};

using ErrorSubjectItemVector = std::vector<ErrorSubjectItem>;

Q_DECLARE_METATYPE(ErrorSubjectItem)
Q_DECLARE_METATYPE(ErrorSubjectItemVector)
