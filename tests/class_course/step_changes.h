#pragma once

#include <QAbstractButton>
#include <QObject>
#include <vector>

#include "class_course/class_course_manager.h"

// The wizard step changes a click of the button asks for, in order.
inline std::vector<bool> StepChangesOfClick(QAbstractButton* button) {
  std::vector<bool> steps;
  auto connection = QObject::connect(ClassCourseManager::GetInstance(),
                                     &ClassCourseManager::SignalCreateClassCourseStepChanged,
                                     [&steps](bool next) { steps.push_back(next); });
  button->click();
  QObject::disconnect(connection);
  return steps;
}
