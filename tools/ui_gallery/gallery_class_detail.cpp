/*
 * Builds the course detail page for an ongoing course of four lessons. The page is created and
 * told to load under a sender that drops every request, then its answer slots are called directly
 * with a filled course and a share address. The course id is the same in the load call and the QR
 * code answer.
 */
#include <QDateTime>

#include "class_course/ui/class_detail_form.h"
#include "gallery.h"
#include "service/api_request.h"

namespace {

ClassCourseItemInfo GalleryDetailLesson(const char* id, const char* title, int day,
                                        const char* phase) {
  ClassCourseItemInfo lesson;
  lesson.id = id;
  lesson.title = QString::fromUtf8(title).toStdU16String();
  lesson.startTime = QDateTime(QDate(2027, 3, day), QTime(19, 0)).toSecsSinceEpoch();
  lesson.endTime = lesson.startTime + 3600;
  lesson.phase = phase;
  return lesson;
}

// The ongoing demo course with its running lesson and a group-buy price.
QWidget* MakeClassDetail() {
  // Covers both the constructor and LoadCourseDetail, so no real request leaves and no late
  // callback overwrites the data given below.
  SetApiRequestSender([](const ApiRequest&, const ApiResultCallback&) {});
  auto* page = new ClassDetailForm;
  page->resize(825, 900);
  page->LoadCourseDetail("9001");
  SetApiRequestSender({});
  ClassCourseDetailInfo course;
  course.courseId = "9001";
  course.title = u"初二数学·一次函数精讲";
  course.timeDesc = u"每周一、三、五 19:00-20:00";
  course.grade = u"初二";
  course.bookVersion = u"人教版";
  course.maxStu = 20;
  course.cntOfItem = 4;
  course.enrollCount = 12;
  course.price = 50;
  course.discount = 0.8;
  course.cancel = false;
  course.phase = "ongoing";
  course.lessonId = "5003";
  course.description = u"本课程帮助学生系统掌握一次函数的图像、性质与应用。";
  const char* titles[] = {"函数的概念", "一次函数的图像", "一次函数的性质", "实际问题与一次函数"};
  const char* phases[] = {"end", "end", "in_use", "waiting"};
  for (int i = 0; i < 4; ++i) {
    // Ids run from 5001 to 5004 on 2, 4, 6 and 8 March. The temporary string behind c_str() lives
    // until the call has finished, long enough for the helper to read it.
    course.itemList.push_back(
        GalleryDetailLesson(std::to_string(5001 + i).c_str(), titles[i], 2 + 2 * i, phases[i]));
  }
  // Index 2 is lesson 5003, the one in use and the one lessonId names; the three must change
  // together.
  course.currentItem = course.itemList[2];
  page->SlotGetClassDetailInfoEnd(0, u"", course);
  page->SlotGetClassCourseQRCodeEnd(0, u"", "9001", "https://share.vexa.test/class/9001");
  return page;
}

const bool kRegistered = RegisterGalleryPage("class_course_detail", &MakeClassDetail);

}  // namespace
