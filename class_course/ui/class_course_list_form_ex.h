#pragma once

#include <QPoint>
#include <QWidget>
#include <string>

#include "foundation/records/class_course_detail_info.h"

class BaseCourseItem;
class ClassCourseQrcodeBox;
class CommonBlankPage;
class FlowLayout;
class QButtonGroup;
class QPushButton;
class QScrollArea;

// The teacher's class courses in three tabs of cards (1 ongoing, 0 not
// started, 2 ended), ten a page, the next page asked for at the bottom.
class ClassCourseListFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kPageSize = 10;

  explicit ClassCourseListFormEx(QWidget* parent = nullptr);

  // Clears the cards and asks for page 1 of status.
  void Reload(int status);

  int CurrentStatus() const { return status_; }
  int PageNumber() const { return page_; }
  bool IsBusy() const { return busy_; }
  QPushButton* TabButton(int status) const;
  QPushButton* CreateButton() const { return btn_create_; }
  CommonBlankPage* BlankPage() const { return blank_page_; }
  QScrollArea* ScrollArea() const { return scroll_area_; }
  ClassCourseQrcodeBox* QrcodeBox() const { return qrcode_box_; }
  // The cards in the order shown.
  std::vector<BaseCourseItem*> Cards() const;

signals:
  void SignalShowClassDetail(std::string courseId);
  void SignalCreateClassCourse();

public:
  void SlotGetClassCourseListEnd(int status, int code, std::u16string message,
                                 const ClassCourseDetailInfoVec& courses);
  void SlotLoadMoreCourses(int value);
  void SlotGetEndClassCourseList();
  void SlotGetGoingClassCourseList();
  void SlotGetWaitingClassCourseList();
  void SlotShowQrcode(std::string courseId, QPoint globalPos);
  void SlotDeleteCourse(std::string courseId);
  void SlotDeleteCourseEnd(int code, std::u16string message, std::string courseId);
  void SlotGetCreateCondition();
  void SlotShowAboutClassCourse();

private:
  void BuildForm();
  void SwitchTab(int status);
  void RequestCourses();
  void ClearCourses();
  void ShowBlankPage(bool show);
  void AppendCard(const ClassCourseDetailInfo& course);
  void ShowLoading(bool show);

  QWidget* courses_area_ = nullptr;
  QScrollArea* scroll_area_ = nullptr;
  QPushButton* btn_create_ = nullptr;
  QPushButton* btn_about_ = nullptr;
  QPushButton* tabs_[3] = {};
  CommonBlankPage* blank_page_ = nullptr;
  FlowLayout* flow_ = nullptr;
  QButtonGroup* tab_group_ = nullptr;
  ClassCourseQrcodeBox* qrcode_box_ = nullptr;
  bool busy_ = false;
  // The outstanding request was for cards the teacher has since left; its
  // answer is dropped and page 1 of the current tab asked for instead.
  bool outstanding_stale_ = false;
  int page_ = 1;
  int status_ = 1;
};
