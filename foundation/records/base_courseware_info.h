#pragma once

#include <QMetaType>
#include <string>
#include <vector>

// The courseware handed to a lesson when the teacher picks one; id -1 is none.
struct BaseCoursewareInfo {
  int id = -1;
  std::string name;
  std::u16string title;
  std::vector<std::string> pages;
  std::string url;
};

Q_DECLARE_METATYPE(BaseCoursewareInfo)
