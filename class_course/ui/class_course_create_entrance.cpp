/*
 * Stacks the wizard's two steps and turns between them when the manager's step signal fires,
 * filling step 2 from the manager on each move forward and passing a successful creation on as a
 * signal of its own.
 */
#include "class_course/ui/class_course_create_entrance.h"

#include <QStackedLayout>

#include "class_course/class_course_manager.h"
#include "class_course/ui/class_course_create_seconde.h"
#include "class_course/ui/create_class_course_widget.h"

ClassCourseCreateEntrance::ClassCourseCreateEntrance(QWidget* parent) : QWidget(parent) {
  steps_ = new QStackedLayout(this);
  step_one_ = new CreateClassCourseWidget;
  step_two_ = new ClassCourseCreateSeconde;
  steps_->addWidget(step_one_);
  steps_->addWidget(step_two_);
  ClassCourseManager* manager = ClassCourseManager::GetInstance();
  connect(manager, &ClassCourseManager::SignalCreateClassCourseStepChanged, this,
          &ClassCourseCreateEntrance::SlotCreateClassCourseStepChanged);
  connect(manager, &ClassCourseManager::SignalCreateClassCourse, this,
          [this](int code, std::u16string, const CreateCourseSuccessInfo&) {
            if (code == 0) {
              emit SignalCourseCreated();
            }
          });
}

void ClassCourseCreateEntrance::Reset() {
  // Step 2 reuses the cards still in its layout, typed titles included, so they must go before
  // another course is begun.
  step_two_->ClearItems();
  step_one_->Reset();
  steps_->setCurrentIndex(0);
}

// The stack counts from 0 and the steps from 1.
int ClassCourseCreateEntrance::CurrentStep() const { return steps_->currentIndex() + 1; }

void ClassCourseCreateEntrance::SlotCreateClassCourseStepChanged(bool next) {
  steps_->setCurrentIndex(next ? 1 : 0);
  if (next) {
    step_two_->LoadFromManager();
  }
}
