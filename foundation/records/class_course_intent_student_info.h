/*
 * Plain data copied by value, which a QVariant can hold singly or as a list; a default record has
 * empty texts, zero numbers and ifFriend false.
 */
#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One student signed up for a class course.
struct ClassCourseIntentStudentInfo {
  std::string studentId;
  std::string accid;
  int64_t gmtCreate = 0;
  std::u16string name;
  std::u16string province;
  std::string portraitUrl;
  bool ifFriend = false;
  int studentNum = 0;
};

using ClassCourseIntentStudentInfoVec = std::vector<ClassCourseIntentStudentInfo>;

Q_DECLARE_METATYPE(ClassCourseIntentStudentInfo)
Q_DECLARE_METATYPE(ClassCourseIntentStudentInfoVec)
