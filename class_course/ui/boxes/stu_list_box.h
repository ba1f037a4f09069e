#pragma once

#include <QWidget>
#include <string>

#include "class_course/ui/boxes/class_stu_item.h"
#include "class_course/ui/boxes/class_student_list_info.h"
#include "foundation/records/class_course_intent_student_info.h"
#include "ui_kit/row_factory.h"

class QLabel;
class QPushButton;
class WindowedRowList;

// The box "同学列表" over the main window: the students who signed up for a
// course, ten at a time, the next page asked for when the list is scrolled to
// its end; and the button into the course's team chat.
class StuListBox : public QWidget, public RowFactory {
  Q_OBJECT

public:
  static constexpr int kWidth = 632;
  static constexpr int kHeight = 592;
  static constexpr int kPageSize = 10;

  explicit StuListBox(QWidget* parent = nullptr);
  ~StuListBox() override;

  // Opens a box for the course over the main window behind its transparent
  // cover; null without a main window.
  static StuListBox* Open(const ClassStudentListInfo& info);

  void ShowStuList(const ClassStudentListInfo& info);
  // Asks for the page due unless one is on its way.
  void RequestStudents();
  // The rows' chats go there from now on.
  void SetChatStarter(ClassChatStarter starter) { chat_starter_ = std::move(starter); }

  QLabel* CourseTitleLabel() const { return lb_course_title_; }
  QLabel* CountLabel() const { return lb_intent_count_; }
  QPushButton* EnterGroupButton() const { return btn_enter_group_; }
  QPushButton* CloseButton() const { return btn_close_; }
  WindowedRowList* List() const { return list_; }
  int NextPage() const { return page_; }
  bool IsRequesting() const { return requesting_; }

  QWidget* MakeRow(RowListEntry& entry, QWidget* parent) override;

public slots:
  void SlotEnterClassGroup();
  void SlotGetIntentStuEnd(int code, std::u16string msg, std::string courseId, int page,
                           const ClassCourseIntentStudentInfoVec& students);
  void SlotLoadMoreStu(int value);
  void SlotClose();

private:
  ClassStudentListInfo list_info_;
  bool requesting_ = false;
  int page_ = 1;
  ClassChatStarter chat_starter_;
  QLabel* lb_course_title_ = nullptr;
  QLabel* lb_intent_count_ = nullptr;
  QPushButton* btn_enter_group_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  WindowedRowList* list_ = nullptr;
};
