#pragma once

#include <QWidget>
#include <string>

#include "foundation/records/create_course_success_info.h"

class ClassCourseCreateEntrance;
class ClassCourseListFormEx;
class ClassDetailForm;
class QStackedLayout;

// Page 3 of the main window: the course list (sub-page 0), one course's
// detail (1) and the creation wizard (2). Its own moves between them go into
// the page history, and back and forward show a sub-page as it was left.
class ClassCourseEntrance : public QWidget {
  Q_OBJECT

public:
  static constexpr int kList = 0;
  static constexpr int kDetail = 1;
  static constexpr int kWizard = 2;

  explicit ClassCourseEntrance(QWidget* parent = nullptr);

  void GoBackward();
  void GoForward();
  // Shows a sub-page; with refresh the list reloads its ongoing tab, the
  // detail loads courseId (empty when null) and the wizard starts afresh.
  void SwitchPage(int subPage, const char* courseId, bool refresh);

  int CurrentSubPage() const;
  ClassCourseListFormEx* ListPage() const { return list_; }
  ClassDetailForm* DetailPage() const { return detail_; }

public slots:
  void SlotCreateClassCourse(int code, std::u16string message,
                             const CreateCourseSuccessInfo& info);
  void SlotShowCourseDetail(std::string courseId);
  void SlotShowCreateClassCourse();

private:
  void ShowSubPage(int subPage);
  // A move of the page's own: a history entry and the main window's buttons.
  void PushSubPage(int subPage);

  QStackedLayout* stack_ = nullptr;
  ClassCourseListFormEx* list_ = nullptr;
  ClassDetailForm* detail_ = nullptr;
  ClassCourseCreateEntrance* wizard_ = nullptr;
};
