#pragma once

#include <QMetaType>

// Which board a page change names.
enum One2OneCoursewareType {
  kCoursewareWhiteboard = 0,
  kCoursewarePicture = 1,
  kCoursewarePpt = 2,
};

Q_DECLARE_METATYPE(One2OneCoursewareType)
