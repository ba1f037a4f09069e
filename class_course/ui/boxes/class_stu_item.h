#pragma once

#include <QWidget>
#include <functional>

#include "foundation/records/class_course_intent_student_info.h"

class BaseSessionInfo;
class CustomHeadFormEx;
class QLabel;
class QPushButton;

// Where a student row sends a chat with a friend: the start-chat service,
// unless a test puts itself in its place.
using ClassChatStarter = std::function<void(const BaseSessionInfo& session)>;
ClassChatStarter DefaultClassChatStarter();

// One signed-up student: portrait, name, province, sign-up time, and a button
// that chats with a friend or asks another student to be one.
class ClassStuItem : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 611;
  static constexpr int kHeight = 44;

  explicit ClassStuItem(QWidget* parent = nullptr);

  void SetStuInfo(const ClassCourseIntentStudentInfo& info);
  void SetChatStarter(ClassChatStarter starter) { chat_starter_ = std::move(starter); }
  const ClassCourseIntentStudentInfo& StuInfo() const { return stu_info_; }

  QLabel* NameLabel() const { return lb_name_; }
  QLabel* ProvinceLabel() const { return lb_province_; }
  QLabel* TimeLabel() const { return lb_time_; }
  QPushButton* ActionButton() const { return btn_action_; }

signals:
  void SignalCloseStuList();

public slots:
  void SlotBtnActionClickd();

private:
  CustomHeadFormEx* head_ = nullptr;
  ClassCourseIntentStudentInfo stu_info_;
  ClassChatStarter chat_starter_;
  QLabel* lb_name_ = nullptr;
  QLabel* lb_province_ = nullptr;
  QLabel* lb_time_ = nullptr;
  QPushButton* btn_action_ = nullptr;
};
