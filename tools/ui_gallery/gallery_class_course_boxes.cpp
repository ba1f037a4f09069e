/*
 * Builds the lesson outline rows and the class-course boxes for cancelling, evaluations, students
 * and income. The last three are opened for a given id first, and then get their data through a
 * signal emitted on the shared ClassCourseManager, the way a service answer would reach them. The
 * id in the signal repeats the one the box was opened with. Lesson times come from one helper, so
 * the pages agree on dates.
 */
#include <QDateTime>
#include <QVBoxLayout>

#include "class_course/class_course_manager.h"
#include "class_course/ui/boxes/cancel_tip_box.h"
#include "class_course/ui/boxes/child_course_item.h"
#include "class_course/ui/boxes/class_evaluation_box.h"
#include "class_course/ui/boxes/income_list_box.h"
#include "class_course/ui/boxes/stu_list_box.h"
#include "gallery.h"

namespace {

// The day is a day of March 2027, 1 to 31, and the time is local: a lesson reads 19:00 wherever
// the gallery runs.
int64_t GalleryBoxTime(int day, int hour, int minute) {
  return QDateTime(QDate(2027, 3, day), QTime(hour, minute)).toSecsSinceEpoch();
}

// A finished lesson, the running one and the next, as the outline lists them.
QWidget* MakeLessonRows() {
  auto* page = new QWidget;
  page->setObjectName("wid_main_background");
  auto* column = new QVBoxLayout(page);
  // One entry for each phase, a week apart on 2, 9 and 16 March.
  const struct {
    const char* title;
    const char* phase;
    int day;
  } lessons[] = {{"第一讲：一次函数的概念", "end", 2},
                 {"第二讲：一次函数的图像与性质", "in_use", 9},
                 {"第三讲：一次函数与方程", "out_use", 16}};
  for (const auto& l : lessons) {
    ClassCourseItemInfo lesson;
    // The phase doubles as the id, which keeps ids distinct only while no two entries share a
    // phase.
    lesson.id = l.phase;
    lesson.title = QString::fromUtf8(l.title).toStdU16String();
    lesson.phase = l.phase;
    lesson.startTime = GalleryBoxTime(l.day, 19, 0);
    lesson.endTime = GalleryBoxTime(l.day, 20, 30);
    // Parented to the page, so the row is deleted along with it.
    auto* row = new ChildCourseItem(page);
    row->SetCourseItem(lesson);
    column->addWidget(row);
  }
  return page;
}

QWidget* MakeCancelTip() { return new CancelTipBox; }

// Three parents' evaluations of a finished lesson.
QWidget* MakeEvaluations() {
  auto* box = new ClassEvaluationBox;
  // Opened before the signal is emitted, so the box already knows its lesson when the answer
  // arrives.
  box->ShowEvaluation("", "l1");
  BaseEvaluationInfo info;
  const struct {
    const char* name;
    double score;
    const char* message;
  } entries[] = {{"林小雨妈妈", 5, "老师讲得很清楚，孩子回家能自己画出函数图像了。"},
                 {"周子航爸爸", 4, "节奏稍快，例题很好。"},
                 {"陈思远妈妈", 5, "互动多，孩子很喜欢。"}};
  for (const auto& e : entries) {
    EvaluationInfo entry;
    entry.parentName = QString::fromUtf8(e.name).toStdU16String();
    entry.score = e.score;
    entry.message = QString::fromUtf8(e.message).toStdU16String();
    // 20:41 on 2 March, eleven minutes after a lesson that ran from 19:00 to 20:30.
    entry.gmtAppraise = GalleryBoxTime(2, 20, 41);
    info.courseAppraiseList.push_back(entry);
  }
  // Signals of a shared object reach every listener connected to it; the lesson id "l1" ties this
  // one to the box above.
  emit ClassCourseManager::GetInstance()->SignalGetAppraiseEnd(0, u"", "l1", 1, info);
  return box;
}

// Signed-up students, friends of the teacher and not.
QWidget* MakeStudents() {
  auto* box = new StuListBox;
  ClassStudentListInfo course;
  course.courseId = "9001";
  course.teamId = "team_9001";
  course.title = u"初二数学·一次函数精讲";
  // Kept equal to the number of rows below; a student added there needs a change here.
  course.enrollCount = 4;
  box->ShowStuList(course);
  ClassCourseIntentStudentInfoVec students;
  const struct {
    const char* name;
    const char* province;
    bool friend_of_teacher;
  } rows[] = {{"林小雨", "浙江", true},
              {"周子航", "江苏", false},
              {"陈思远", "上海", true},
              {"王一诺", "北京", false}};
  for (const auto& r : rows) {
    ClassCourseIntentStudentInfo student;
    student.studentId = "2001";
    student.name = QString::fromUtf8(r.name).toStdU16String();
    student.province = QString::fromUtf8(r.province).toStdU16String();
    student.ifFriend = r.friend_of_teacher;
    student.gmtCreate = GalleryBoxTime(1, 9, 30);
    students.push_back(student);
  }
  // Carries the course id that ShowStuList was given, so the list is meant for this box.
  emit ClassCourseManager::GetInstance()->SignalGetCurrentIntentStudentListEnd(0, u"", "9001", 1,
                                                                               students);
  return box;
}

// What a course with three paid lessons has earned.
QWidget* MakeIncome() {
  auto* box = new IncomeListBox;
  box->ShowIncomeList("9001");
  IncomeDetailInfo income;
  // The sums agree: three lessons at 150 make 450, and the deduction of -45 leaves 405. The
  // deduction is stored with its minus sign.
  income.totalPrice = 450;
  income.realIncome = 405;
  income.deduction = -45;
  income.enrollNum = 3;
  for (int i = 0; i < 3; ++i) {
    IncomeItemInfo item;
    // The placeholder is filled with i + 1, so the titles count from 1 to 3.
    item.title = QString::fromUtf8("第%1讲").arg(i + 1).toStdU16String();
    item.price = 150;
    // The day is 2 + 7 * i, giving 2, 9 and 16 March, the same days as the lesson rows.
    item.startTime = GalleryBoxTime(2 + 7 * i, 19, 0);
    item.endTime = GalleryBoxTime(2 + 7 * i, 20, 30);
    income.courseItems.push_back(item);
  }
  emit ClassCourseManager::GetInstance()->SignalGetIncomeDetailEnd(0, u"", "9001", income);
  return box;
}

// A false result from one registration skips the ones after it.
const bool kRegistered = RegisterGalleryPage("class_course_lesson_rows", &MakeLessonRows) &&
                         RegisterGalleryPage("class_course_cancel_tip", &MakeCancelTip) &&
                         RegisterGalleryPage("class_course_evaluations", &MakeEvaluations) &&
                         RegisterGalleryPage("class_course_students", &MakeStudents) &&
                         RegisterGalleryPage("class_course_income", &MakeIncome);

}  // namespace
