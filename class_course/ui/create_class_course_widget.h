/*
 * Declares the form widget for a new class course. User edits arrive through slots for text,
 * calendar, combo box and checkbox changes, while the slots that take a code and a message receive
 * the results of requests. The conditions, the collected course record and the time slots are held
 * as values beside the pointers to the controls. Accessors expose those controls, so code outside
 * the class can read or change the form directly.
 */
#pragma once

#include <QDate>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "class_course/time_slot.h"
#include "foundation/records/course_condition.h"
#include "foundation/records/create_class_course_info.h"
#include "platform/nbase/weak_callback.h"
#include "service/global_config.h"

class CourseStartTimeItem;
class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class UComboBox;

// The wizard's first step: the course's form under the service's conditions,
// the lessons of a day on the 15-minute grid, and the lessons generated from
// them when the teacher goes on.
class CreateClassCourseWidget : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kIntroductionLength = 300;
  static constexpr int kBookLength = 10;

  explicit CreateClassCourseWidget(QWidget* parent = nullptr);

  // Empties the form and asks for the conditions, grades and discounts.
  void Reset();

  // These accessors are const only for the pointer: a caller with a const widget can still edit
  // the control it gets.
  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* CountEdit() const { return count_; }
  QLineEdit* BookEdit() const { return book_; }
  QLineEdit* StartDateEdit() const { return start_date_; }
  QTextEdit* IntroductionEdit() const { return introduction_; }
  UComboBox* PriceList() const { return price_; }
  UComboBox* DiscountList() const { return discount_; }
  UComboBox* MaximumList() const { return maximum_; }
  UComboBox* MinimumList() const { return minimum_; }
  UComboBox* GradeList() const { return grade_; }
  UComboBox* PerDayList() const { return per_day_; }
  QCalendarWidget* Calendar() const { return calendar_; }
  // The boxes have no fields of their own. QButtonGroup, the type of weekdayGroup_, addresses its
  // buttons by such integer ids.
  QCheckBox* WeekdayBox(int id) const;
  QLabel* NameTips() const { return name_tips_; }
  QLabel* IncomeLabel() const { return real_income_; }
  QLabel* TotalLabel() const { return total_income_; }
  QLabel* FeeLabel() const { return service_charge_; }
  QPushButton* NextButton() const { return next_; }
  // Returned by value, so the list is a snapshot: fetch it again after rows have been added or
  // removed.
  std::vector<CourseStartTimeItem*> Rows() const;

  void SlotTextEditChanged();
  void SlotBtnCalendarClicked();
  void SlotWordLimit(const QString& text);
  void SlotClickedCalendarWidget(const QDate& data);
  void SlotGetSeriesCondition(int code, std::u16string msg, const CourseCondition& condition);
  void SlotCoursePriceChanged(int index);
  void SlotGetGrade(int code, std::u16string msg, const std::vector<Grade>& vec);
  void SlotCourseAmountChanged(int index);
  void SlotBtnNextClicked();
  void SlotComboBoxIndexChanged(int index);
  void SlotCheckBoxSelected(int check_box_id);
  // A std::map iterates in key order, so the order in which the discounts were sent is not kept.
  void SlotGetGroupDiscountEnd(int code, std::u16string msg,
                               const std::map<std::string, std::u16string>& map_discounts);

protected:
  // Qt calls this only for objects that had this widget installed as their event filter; returning
  // true stops the event there.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void BuildForm();
  void DressCalendar();
  void Connect();
  void UpdateNextButton();
  void OnRowChanged(int index);
  void AddRows(int count);
  void RemoveRows(int count);
  std::vector<std::pair<int64_t, int64_t>> DailyTimes() const;
  std::pair<int, int> RowRange(const CourseStartTimeItem* row) const;

  CourseCondition condition_;
  CreateClassCourseInfo pending_;
  std::vector<TimeSlot> timeSlots_;
  // The null initializers matter: until a control is created, its accessor returns null rather
  // than an indeterminate pointer.
  QLineEdit* name_ = nullptr;
  QLineEdit* count_ = nullptr;
  QLineEdit* book_ = nullptr;
  QLineEdit* start_date_ = nullptr;
  QTextEdit* introduction_ = nullptr;
  UComboBox* price_ = nullptr;
  UComboBox* discount_ = nullptr;
  UComboBox* maximum_ = nullptr;
  UComboBox* minimum_ = nullptr;
  UComboBox* grade_ = nullptr;
  UComboBox* per_day_ = nullptr;
  QLabel* name_tips_ = nullptr;
  QLabel* book_tips_ = nullptr;
  QLabel* introduction_tips_ = nullptr;
  QLabel* amount_tips_ = nullptr;
  QLabel* real_income_ = nullptr;
  QLabel* total_income_ = nullptr;
  QLabel* service_charge_ = nullptr;
  QLabel* discount_title_ = nullptr;
  QWidget* discount_area_ = nullptr;
  QPushButton* calendar_button_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
  // A QButtonGroup is exclusive by default; several boxes can stay checked together only with that
  // turned off.
  QButtonGroup* weekdayGroup_ = nullptr;
  // Taking an item out of a Qt layout does not delete its widget, so removing a row concerns both.
  QVBoxLayout* rows_ = nullptr;
  QPushButton* next_ = nullptr;
};
