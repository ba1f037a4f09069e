/*
 * Carries a class course by value, lessons included, as plain data that a QVariant can hold singly
 * or as a list.
 */
#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/records/class_course_item_info.h"

// One class course. courseId "-1" marks a course no reply has filled, and
// discount 1.0 is full price.
struct ClassCourseDetailInfo {
  // A default course's id is not empty, so a test for an unfilled course has to compare with the
  // text "-1".
  std::string courseId = "-1";
  std::string roomId;
  std::u16string title;
  int64_t startTime = 0;
  int64_t endTime = 0;
  double price = 0.0;
  std::u16string grade;
  std::u16string description;
  std::u16string subject;
  int enrollCount = 0;
  bool cancel = false;
  bool canEnter = false;
  int cntOfItem = 0;
  int finishNum = 0;
  double totalIncome = 0.0;
  double entryTotalIncome = 0.0;
  int minStu = 0;
  int maxStu = 0;
  bool password = false;
  std::u16string bookVersion;
  std::string phase;
  std::string lessonId;
  std::string teamId;
  int64_t serverTime = 0;
  // Separate values, not references into itemList: changing a lesson there leaves these two as
  // they were, and in a default course both have empty ids and zero times.
  ClassCourseItemInfo currentItem;
  ClassCourseItemInfo nextItem;
  std::vector<ClassCourseItemInfo> itemList;
  bool ifNew = false;
  std::string courseType;
  std::u16string timeDesc;
  double discount = 1.0;
  int groupCount = 0;
  std::u16string groupCountDesc;
};

using ClassCourseDetailInfoVec = std::vector<ClassCourseDetailInfo>;

Q_DECLARE_METATYPE(ClassCourseDetailInfo)
Q_DECLARE_METATYPE(ClassCourseDetailInfoVec)
