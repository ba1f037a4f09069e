/*
 * Builds the class-course pages: the three kinds of card, the filled and empty course lists, the
 * QR code box and both steps of the create wizard. Widgets are created first and then handed their
 * data as if the service had answered, by calling their slots, by emitting the shared manager's
 * signal or by storing data in the manager. The manager is a singleton, so what a page stores
 * there outlasts the page.
 */
#include <QDateTime>
#include <QLineEdit>

#include "class_course/class_course_manager.h"
#include "class_course/ui/class_course_create_item.h"
#include "class_course/ui/class_course_create_seconde.h"
#include "class_course/ui/class_course_list_form_ex.h"
#include "class_course/ui/create_class_course_widget.h"
#include "class_course/ui/class_course_qrcode_box.h"
#include "class_course/ui/end_course_item.h"
#include "class_course/ui/going_course_item.h"
#include "class_course/ui/waiting_course_item.h"
#include "gallery.h"

namespace {

// The title comes in as UTF-8 bytes and is converted to UTF-16; the other texts are the same for
// every course.
ClassCourseDetailInfo GalleryCourse(const char* id, const char* title, double discount,
                                    const std::string& phase) {
  ClassCourseDetailInfo course;
  course.courseId = id;
  course.title = QString::fromUtf8(title).toStdU16String();
  course.grade = u"初二";
  course.bookVersion = u"人教版";
  course.price = 50;
  course.discount = discount;
  course.groupCountDesc = u"二人拼团";
  course.phase = phase;
  course.enrollCount = 3;
  // Taken as local time, so the hour stays 19:00 in any time zone while the stored seconds differ.
  course.startTime = QDateTime(QDate(2027, 3, 2), QTime(19, 0)).toSecsSinceEpoch();
  course.endTime = QDateTime(QDate(2027, 4, 27), QTime(20, 0)).toSecsSinceEpoch();
  // Set whatever the phase, so waiting and cancelled courses carry a current lesson too.
  course.currentItem.id = "l1";
  course.currentItem.phase = "in_use";
  course.currentItem.title = u"一次函数的图像与性质";
  return course;
}

// The three kinds of card, each with a group price.
QWidget* MakeCourseCards() {
  auto* page = new QWidget;
  page->setObjectName("wid_main_background");
  // The cards are children of the page and go when the gallery deletes it.
  auto* going = new GoingCourseItem(page);
  going->SetCourseInfo(GalleryCourse("1", "初二数学·一次函数精讲", 0.8, "ongoing"));
  auto* waiting = new WaitingCourseItem(page);
  waiting->SetCourseInfo(GalleryCourse("2", "初一英语·语法入门", 1.0, "waiting"));
  // The cards sit on a grid of two by two: waiting to the right of going, ended below it, the last
  // place empty.
  waiting->move(BaseCourseItem::kWidth, 0);
  auto* ended = new EndCourseItem(page);
  ended->SetCourseInfo(GalleryCourse("3", "初三化学·酸碱盐", 0.85, "cancel"));
  ended->move(0, BaseCourseItem::kHeight);
  page->resize(2 * BaseCourseItem::kWidth, 2 * BaseCourseItem::kHeight);
  return page;
}

// The ongoing tab with two pages' worth of cards.
QWidget* MakeClassCourseList() {
  auto* list = new ClassCourseListFormEx;
  ClassCourseDetailInfoVec courses;
  for (const char* title : {"初二数学·一次函数精讲", "初三物理·电学专题", "初二数学·几何证明"}) {
    courses.push_back(GalleryCourse("1", title, 0.8, "ongoing"));
  }
  list->SlotGetClassCourseListEnd(1, 0, u"", courses);
  list->resize(850, 610);
  return list;
}

// No course yet in the ended tab: the blank page and its create button.
QWidget* MakeClassCourseListEmpty() {
  auto* list = new ClassCourseListFormEx;
  list->resize(850, 610);
  // The tab is switched before the answer is delivered, and the 2 passed with the empty list is
  // the index of that same tab.
  list->TabButton(2)->setChecked(true);
  list->SlotGetEndClassCourseList();
  list->SlotGetClassCourseListEnd(2, 0, u"", {});
  return list;
}

// The box under an invite button, with a course's share address drawn.
QWidget* MakeClassCourseQrcode() {
  auto* box = new ClassCourseQrcodeBox;
  // The box is told its course first; the signal then carries the same id, "1", so the answer
  // belongs to the course being shown.
  box->ShowQrcode("1", true);
  emit ClassCourseManager::GetInstance()->SignalGetClassCourseQRCodeEnd(
      0, u"", "1", "https://share.vexa.test/class/9001");
  return box;
}

// Step 2 of the wizard with four lessons, one titled by the teacher.
QWidget* MakeClassCourseCreateStepTwo() {
  CreateClassCourseInfo pending;
  const int64_t first = QDateTime(QDate(2027, 3, 1), QTime(19, 0)).toSecsSinceEpoch();
  for (int i = 0; i < 4; ++i) {
    ClassCourseItemInfo lesson;
    // Two lessons a week, two days apart: i = 0 to 3 gives offsets of 0, 2, 7 and 9 days, that is
    // 1, 3, 8 and 10 March.
    lesson.startTime = first + (i / 2 * 7 + i % 2 * 2) * 86400;
    lesson.endTime = lesson.startTime + 3600;
    // Adding i to the character '1' gives the suffixes 1 to 4; this works for single digits only,
    // so at most nine lessons.
    lesson.defaultTitle = u"初二数学·一次函数精讲-" + std::u16string(1, u'1' + i);
    pending.lessons.push_back(lesson);
  }
  // Must come before LoadFromManager, which takes the lessons from the manager and not from an
  // argument.
  ClassCourseManager::GetInstance()->SetCreateCourseInfo(pending);
  auto* page = new ClassCourseCreateSeconde;
  page->LoadFromManager();
  // The row exists only once the lessons are loaded; indexing an empty list here would be invalid.
  page->Items()[0]->NameEdit()->setText(QString::fromUtf8("一次函数的概念"));
  page->resize(850, 610);
  return page;
}

// Step 1 of the wizard with the service's conditions, a name and a lesson count.
QWidget* MakeClassCourseCreateStepOne() {
  auto* page = new CreateClassCourseWidget;
  CourseCondition condition;
  condition.valid = true;
  condition.authorization = true;
  condition.priceList = {30, 50, 80};
  condition.minStuNum = {1, 2, 3, 6};
  condition.maxStuNum = {10, 20, 30};
  condition.maxEverydayItem = 3;
  condition.techRatio = 1.2;
  // The conditions and grades arrive before the name and count are typed, the order in which a
  // teacher would meet them.
  page->SlotGetSeriesCondition(0, u"", condition);
  page->SlotGetGrade(0, u"", {{"8", u"初二"}});
  page->NameEdit()->setText(QString::fromUtf8("初二数学·一次函数精讲"));
  page->CountEdit()->setText("12");
  // Called by hand at the end, when the conditions, name and lesson count are all in place.
  page->SlotCoursePriceChanged(0);
  return page;
}

// Registration runs left to right and ends at the first false result.
const bool kRegistered = RegisterGalleryPage("class_course_cards", &MakeCourseCards) &&
                         RegisterGalleryPage("class_course_list", &MakeClassCourseList) &&
                         RegisterGalleryPage("class_course_list_empty", &MakeClassCourseListEmpty) &&
                         RegisterGalleryPage("class_course_qrcode", &MakeClassCourseQrcode) &&
                         RegisterGalleryPage("class_course_create_step_one",
                                             &MakeClassCourseCreateStepOne) &&
                         RegisterGalleryPage("class_course_create_step_two",
                                             &MakeClassCourseCreateStepTwo);

}  // namespace
