#pragma once

#include <QWidget>

#include "foundation/records/my_student_info.h"

class ErrorNoteFormEx;
class MyStudentMainFormEx;
class QStackedLayout;

// Page 1 of the main window: the student list (sub-page 0) and one student's
// error notes (sub-page 1). Its moves between them go into the page history;
// it passes the trial guide and the turn to the library's error books up.
class MyStudentEntrance : public QWidget {
  Q_OBJECT

public:
  static constexpr int kStudentList = 0;
  static constexpr int kErrorNotes = 1;

  explicit MyStudentEntrance(QWidget* parent = nullptr);

  void GoBackward();
  void GoForward();
  // The error notes need a student: sub-page 1 without one does nothing.
  void SwitchPage(int sub_page, const MyStudentInfo* student, bool refresh);

  MyStudentMainFormEx* StudentListPage() const { return student_list_page_; }
  ErrorNoteFormEx* ErrorNotePage() const { return error_note_page_; }
  int CurrentSubPage() const;

signals:
  void SignalShowPopTrailGuide(MyStudentInfo student);
  void SignalTurnToErrorBookPage();

public slots:
  void SlotTurnToCreatePage(MyStudentInfo student);

private:
  void ShowSubPage(int sub_page);

  QStackedLayout* stacked_layout_ = nullptr;
  MyStudentMainFormEx* student_list_page_ = nullptr;
  ErrorNoteFormEx* error_note_page_ = nullptr;
};
