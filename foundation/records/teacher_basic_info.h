/*
 * Holds a teacher's profile as plain values, success cases included, and declares the type to Qt
 * so that a QVariant can carry it.
 */
#pragma once

#include <QMetaType>
#include <string>
#include <vector>

#include "foundation/records/success_case_info.h"

// The teacher's public profile.
struct TeacherBasicInfo {
  std::u16string name;
  std::u16string provinceName;
  std::string portraitUrl;
  double averScore = 0.0;
  int studentNum = 0;
  std::u16string preferGrade;
  std::u16string preferSubject;
  int teachAge = 0;
  int totalTeach = 0;
  double priceOnline = 0.0;
  std::u16string description;
  std::vector<std::string> teachingResultPics;
  std::vector<std::string> teachingShowVideos;
  std::vector<SuccessCaseInfo> successCases;
  std::string gender;  // "0" male, "1" female
};

// Stands after the struct because the macro needs the complete type.
Q_DECLARE_METATYPE(TeacherBasicInfo)
