#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One friend application a student sent to the teacher.
struct NewFriendsInfo {
  std::string accid;
  std::string userId;
  std::u16string name;
  std::string portraitUrl;
  std::u16string province;
  std::u16string grade;
  std::u16string remark;
  std::string status;  // "applying", "normal" or "delete"
  int reserved = 0;
  int64_t gmtModify = 0;
};

using NewFriendsInfoVec = std::vector<NewFriendsInfo>;

Q_DECLARE_METATYPE(NewFriendsInfo)
Q_DECLARE_METATYPE(NewFriendsInfoVec)
