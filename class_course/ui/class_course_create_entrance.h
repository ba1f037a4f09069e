#pragma once

#include <QWidget>

class ClassCourseCreateSeconde;
class CreateClassCourseWidget;
class QStackedLayout;

// The two-step creation wizard: step 1's form, then step 2's lesson titles.
class ClassCourseCreateEntrance : public QWidget {
  Q_OBJECT

public:
  explicit ClassCourseCreateEntrance(QWidget* parent = nullptr);

  // A fresh wizard on step 1 with the service's lists asked for again.
  void Reset();
  int CurrentStep() const;
  ClassCourseCreateSeconde* StepTwo() const { return step_two_; }

signals:
  // A course was created; the frame goes back to its list.
  void SignalCourseCreated();

private:
  void SlotCreateClassCourseStepChanged(bool next);

  QStackedLayout* steps_ = nullptr;
  CreateClassCourseWidget* step_one_ = nullptr;
  ClassCourseCreateSeconde* step_two_ = nullptr;
};
