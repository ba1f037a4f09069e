#pragma once

#include <QObject>
#include <map>
#include <string>
#include <vector>

#include "foundation/records/base_evaluation_info.h"
#include "foundation/records/class_course_detail_info.h"
#include "foundation/records/class_course_intent_student_info.h"
#include "foundation/records/course_condition.h"
#include "foundation/records/create_class_course_info.h"
#include "foundation/records/create_course_success_info.h"
#include "foundation/records/income_detail_info.h"
#include "platform/nbase/weak_callback.h"
#include "service/global_config.h"

// Every class-course page talks to the service through this one object: each
// request's answer comes back as its signal, carrying what the request was
// about. It also keeps what the two creation steps share.
class ClassCourseManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static ClassCourseManager* GetInstance();

  void GetClassCourseList(int status, int page, int pageSize);
  void GetClassCourseDetailInfo(const std::string& courseId);
  void GetClassCourseQRCode(const std::string& courseId);
  void GetCurrentIntentStudentList(const std::string& courseId, int page, int pageSize);
  void GetAppraise(const std::string& itemId, int page, int pageSize, int score);
  void GetIncomeDetail(const std::string& courseId);
  void CancelClass(const std::string& courseId);
  void DeleteCourseSeries(const std::string& courseId);
  void EndCourse(const std::string& lessonId);
  void GetGradeList();
  void GetGroupDiscount();
  // The answer is stored on the GUI thread before its signal is emitted.
  void GetSeriesCondition();
  // Sends a copy of the stored pending course.
  void CreateClassCourse();

  // GUI thread only.
  void SetCreateCourseInfo(const CreateClassCourseInfo& info);
  const CreateCourseState& GetCreateCourseInfo() const;

  std::string GetAboutClassUrl() const;
  std::string GetPaymentRulesUrl() const;

signals:
  void SignalGetClassCourseListEnd(int staus, int code, std::u16string msg,
                                   const ClassCourseDetailInfoVec& courses);
  // The course carries the id it was asked for, failed answers included.
  void SignalGetClassCourseDetailInfoEnd(int code, std::u16string msg,
                                         const ClassCourseDetailInfo& course);
  // The paged answers name the id and page they were asked for, so that a box
  // takes only the page it is waiting for.
  void SignalGetCurrentIntentStudentListEnd(int code, std::u16string msg, std::string courseId,
                                            int page,
                                            const ClassCourseIntentStudentInfoVec& students);
  void SignalGetGradeListEnd(int code, std::u16string msg, const std::vector<Grade>& grades);
  // The share address of courseId, which the answer names so that a box
  // draws only the course it asked for.
  void SignalGetClassCourseQRCodeEnd(int code, std::u16string msg, std::string courseId,
                                     std::string content);
  void SignalDeleteCourseEnd(int code, std::u16string msg, std::string courseId);
  void SignalGetSeriesCondition(int code, std::u16string msg, const CourseCondition& condition);
  void SignalGetIncomeDetailEnd(int code, std::u16string msg, std::string courseId,
                                const IncomeDetailInfo& income);
  void SignalGetAppraiseEnd(int code, std::u16string msg, std::string itemId, int page,
                            const BaseEvaluationInfo& appraise);
  void SignalCancelClassEnd(int code, std::u16string msg, std::string courseId);
  // Emitted by the wizard steps: true for step 2, false back to step 1.
  void SignalCreateClassCourseStepChanged(bool b_next);
  void SignalCreateClassCourse(int code, std::u16string msg, const CreateCourseSuccessInfo& info);
  void SignalEndCourseResult(int code, std::u16string msg, std::string lessonId);
  void SignalGetGroupDiscoutEnd(int code, std::u16string msg,
                                const std::map<std::string, std::u16string>& discounts);

private:
  ClassCourseManager();

  CreateCourseState createState;
  const std::string aboutClassUrl;
  const std::string paymentRulesUrl;
};
