/*
 * Fetches a student's details for the student pages and picks the widget for a notice card. A
 * details reply is copied, marked with the id that was asked for and emitted as a signal, whatever
 * its code.
 */
#include "my_student/my_student_manager.h"

#include "foundation/string_util.h"
#include "my_student/api/api_my_student.h"
#include "my_student/ui/remind_errorbook_card_form.h"
#include "my_student/ui/show_errorbook_card_form.h"

MyStudentManager::MyStudentManager() {
  qRegisterMetaType<MyStudentInfo>("MyStudentInfo");
  // The result signal takes a non-const reference, and Qt looks the type up under that spelling
  // for a queued connection.
  qRegisterMetaType<MyStudentInfo>("MyStudentInfo&");
  qRegisterMetaType<std::u16string>("std::u16string");
}

MyStudentManager* MyStudentManager::GetInstance() {
  static MyStudentManager manager;
  return &manager;
}

void MyStudentManager::GetStudentDetailInfo(int64_t student_id) {
  ApiMyStudent::ApiGetStuDetail(
      student_id, ToWeakCallback([this, student_id](int code, const std::u16string& msg,
                                                    const MyStudentInfo& student) {
        // A failure names the student too, so a receiver can tell whose it is.
        MyStudentInfo copy = student;
        copy.parentId = Int64ToString(student_id);
        emit SignalGetStudentDetailInfoResult(code, msg, copy);
      }));
}

QWidget* MyStudentManager::CreateStudentCard(StuCardInfo card) {
  // Codes are compared as text, so the leading zero in "021000" counts. The code is read before
  // card is moved from, and an unlisted or empty code gets the base card.
  if (card.code == kShowErrorbookCode) {
    return new ShowErrorbookCardForm(std::move(card));
  }
  if (card.code == kRemindErrorbookCode) {
    return new RemindErrorbookCardForm(std::move(card));
  }
  return new MyStudentCardBaseForm(std::move(card));
}
