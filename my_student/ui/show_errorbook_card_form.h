#pragma once

#include "my_student/ui/my_student_card_base_form.h"

// Asks the page to open the student's error book.
class ShowErrorbookCardForm : public MyStudentCardBaseForm {
  Q_OBJECT

public:
  using MyStudentCardBaseForm::MyStudentCardBaseForm;

protected:
  void JumpShow() override;
};
