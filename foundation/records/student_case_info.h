#pragma once

#include <QMetaType>
#include <cstdint>
#include <map>
#include <string>

// One student demand on the home page, as the demand list sends it.
struct StudentCaseInfo {
  int demandId = -1;
  std::u16string name;
  std::u16string province;
  std::string portraiUrl;
  std::u16string grade;
  std::u16string subject;
  std::u16string comment;
  double priceMax = 0;
  double priceMin = 0;
  std::string source;
  int64_t remainSeconds = 0;
  int pickedNum = 0;
  bool isPicked = false;
  std::u16string teachDuration;
  // Not on the page before the latest reload.
  bool isNew = false;
  int remainPicks = 0;
};

// Demands by id, ascending.
using StudentCaseInfoMap = std::map<int, StudentCaseInfo>;

Q_DECLARE_METATYPE(StudentCaseInfoMap)
