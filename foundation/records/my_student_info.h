#pragma once

#include <QMetaType>
#include <string>
#include <vector>

#include "foundation/records/stu_card_info.h"

// One student of the teacher; pages show remarkName when there is one.
struct MyStudentInfo {
  std::string parentId;
  std::u16string parentName;
  std::u16string remarkName;
  std::string accid;
  std::string portraitUrl;
  int parentStatus = 0;  // 0 or 2 online, 1 in a lesson, 3 offline
  std::u16string grade;
  int gender = 0;
  std::u16string subject;
  double price = 0.0;
  double relBalance = 0.0;
  std::u16string province;
  std::u16string teachDuration;
  bool readCardInfo = false;
  std::vector<StuCardInfo> cardInfos;
};

Q_DECLARE_METATYPE(MyStudentInfo)
Q_DECLARE_METATYPE(std::vector<MyStudentInfo>)
