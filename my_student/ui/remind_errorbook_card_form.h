#pragma once

#include "my_student/ui/my_student_card_base_form.h"

// Asks the page to remind the student about the error book.
class RemindErrorbookCardForm : public MyStudentCardBaseForm {
  Q_OBJECT

public:
  using MyStudentCardBaseForm::MyStudentCardBaseForm;

protected:
  void JumpShow() override;
};
