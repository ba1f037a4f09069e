/*
 * Passes page requests on to the ApiClassCourse functions and turns their answers into Qt signals.
 * Each request wraps a lambda in WeakOnGui, so the answer is handled on the GUI thread, and the
 * lambda emits the matching signal with the code, the message and the value. Ids that a signal has
 * to name are captured by the lambda when the request is made. The only state that changes is
 * createState: GetSeriesCondition fills its condition, SetCreateCourseInfo its pending course, and
 * CreateClassCourse sends that pending course, so it has to be set first.
 */
#include "class_course/class_course_manager.h"

#include "class_course/api/api_class_course.h"
#include "foundation/queued_on_gui.h"
#include "service/api_caller.h"

// The object is built on the first call, lives until the program exits and belongs to this
// function, so callers must not delete the pointer.
ClassCourseManager* ClassCourseManager::GetInstance() {
  static ClassCourseManager manager;
  return &manager;
}

// Both addresses are worked out once, during the first GetInstance call, and stay fixed for the
// life of the object.
ClassCourseManager::ClassCourseManager()
    : aboutClassUrl(ApiCaller::GetWebUrl("/accessory/about-class/")),
      paymentRulesUrl(ApiCaller::GetWebUrl("/accessory/payment-rules/")) {}

// The status goes out as text, 2 as "2", and the captured number comes back as the signal's first
// argument, ahead of the code. The page is not part of the signal.
void ClassCourseManager::GetClassCourseList(int status, int page, int pageSize) {
  ApiClassCourse::ApiGetTeacherSeries(
      std::to_string(status), page, pageSize,
      WeakOnGui<ApiClassCourse::ValueCallback<ClassCourseDetailInfoVec>>(
          *this, [this, status](int code, const std::u16string& msg,
                                const ClassCourseDetailInfoVec& courses) {
            emit SignalGetClassCourseListEnd(status, code, msg, courses);
          }));
}

void ClassCourseManager::GetClassCourseDetailInfo(const std::string& courseId) {
  ApiClassCourse::ApiGetSeriesCourseInfo(
      courseId, WeakOnGui<ApiClassCourse::ValueCallback<ClassCourseDetailInfo>>(
                    *this, [this, courseId](int code, const std::u16string& msg,
                                            const ClassCourseDetailInfo& course) {
                      // A failed answer names its course too, so a page that asked for
                      // another one since can tell it is not its own.
                      ClassCourseDetailInfo answer = course;
                      // The parameter is const, so the id is set on a copy, and that copy is what
                      // the signal carries.
                      answer.courseId = courseId;
                      emit SignalGetClassCourseDetailInfoEnd(code, msg, answer);
                    }));
}

// The id is captured by value because the request returns before its answer arrives, when the
// caller's string behind the reference may be gone.
void ClassCourseManager::GetClassCourseQRCode(const std::string& courseId) {
  ApiClassCourse::ApiGetShareQrCode(
      courseId,
      WeakOnGui<ApiClassCourse::ValueCallback<std::string>>(
          *this, [this, courseId](int code, const std::u16string& msg, const std::string& url) {
            emit SignalGetClassCourseQRCodeEnd(code, msg, courseId, url);
          }));
}

void ClassCourseManager::GetCurrentIntentStudentList(const std::string& courseId, int page,
                                                     int pageSize) {
  ApiClassCourse::ApiGetClassStudentList(
      courseId, page, pageSize,
      WeakOnGui<ApiClassCourse::ValueCallback<ClassCourseIntentStudentInfoVec>>(
          *this, [this, courseId, page](int code, const std::u16string& msg,
                                        const ClassCourseIntentStudentInfoVec& students) {
            // Several requests can be under way at once, so the id and page come from the capture,
            // not from any member that a later request could have changed.
            emit SignalGetCurrentIntentStudentListEnd(code, msg, courseId, page, students);
          }));
}

// The signal gives back the item id and the page, but neither the score nor the page size.
void ClassCourseManager::GetAppraise(const std::string& itemId, int page, int pageSize,
                                     int score) {
  ApiClassCourse::ApiGetItemAppraise(
      itemId, page, pageSize, score,
      WeakOnGui<ApiClassCourse::ValueCallback<BaseEvaluationInfo>>(
          *this, [this, itemId, page](int code, const std::u16string& msg,
                                      const BaseEvaluationInfo& info) {
            emit SignalGetAppraiseEnd(code, msg, itemId, page, info);
          }));
}

void ClassCourseManager::GetIncomeDetail(const std::string& courseId) {
  ApiClassCourse::ApiGetSerieIncomeDetails(
      courseId, WeakOnGui<ApiClassCourse::ValueCallback<IncomeDetailInfo>>(
                    *this, [this, courseId](int code, const std::u16string& msg,
                                            const IncomeDetailInfo& income) {
                      emit SignalGetIncomeDetailEnd(code, msg, courseId, income);
                    }));
}

// Reports the outcome and nothing more: no list is fetched again here, so a page showing the
// course has to ask for fresh data itself. The same holds for DeleteCourseSeries and EndCourse.
void ClassCourseManager::CancelClass(const std::string& courseId) {
  ApiClassCourse::ApiDeleteCoursePlan(
      courseId, WeakOnGui<ApiClassCourse::DoneCallback>(
                    *this, [this, courseId](int code, const std::u16string& msg) {
                      emit SignalCancelClassEnd(code, msg, courseId);
                    }));
}

void ClassCourseManager::DeleteCourseSeries(const std::string& courseId) {
  ApiClassCourse::ApiDeleteSeries(courseId,
                                  WeakOnGui<ApiClassCourse::DoneCallback>(
                                      *this, [this, courseId](int code, const std::u16string& msg) {
                                        emit SignalDeleteCourseEnd(code, msg, courseId);
                                      }));
}

// The id names a lesson, not a course, both in the request and in the signal.
void ClassCourseManager::EndCourse(const std::string& lessonId) {
  ApiClassCourse::ApiEndClassRoomCourse(
      lessonId, WeakOnGui<ApiClassCourse::DoneCallback>(
                    *this, [this, lessonId](int code, const std::u16string& msg) {
                      emit SignalEndCourseResult(code, msg, lessonId);
                    }));
}

// The request has no parameters, so the signal has nothing to tell two requests apart, and every
// connected receiver gets each answer.
void ClassCourseManager::GetGradeList() {
  ApiClassCourse::ApiGetGradeList(WeakOnGui<ApiClassCourse::ValueCallback<std::vector<Grade>>>(
      *this, [this](int code, const std::u16string& msg, const std::vector<Grade>& grades) {
        emit SignalGetGradeListEnd(code, msg, grades);
      }));
}

void ClassCourseManager::GetGroupDiscount() {
  ApiClassCourse::ApiGetGroupDiscountList(
      WeakOnGui<ApiClassCourse::ValueCallback<std::map<std::string, std::u16string>>>(
          *this, [this](int code, const std::u16string& msg,
                        const std::map<std::string, std::u16string>& discounts) {
            emit SignalGetGroupDiscoutEnd(code, msg, discounts);
          }));
}

void ClassCourseManager::GetSeriesCondition() {
  // The wizard reads the state on the GUI thread, so the store happens there.
  ApiClassCourse::ApiGetSeriesCondition(WeakOnGui<ApiClassCourse::ValueCallback<CourseCondition>>(
      *this, [this](int code, const std::u16string& msg, const CourseCondition& condition) {
        // The store does not depend on the code: a failed answer replaces an earlier condition
        // with the defaults it carries. Readers should therefore check the condition's valid flag
        // and not assume that a loaded condition stays.
        createState.condition = condition;
        // Because the store comes first, a directly connected slot that calls GetCreateCourseInfo
        // sees the same condition as the one in the signal.
        emit SignalGetSeriesCondition(code, msg, createState.condition);
      }));
}

// Reads the pending course on the calling thread, so it belongs on the GUI thread like the setter.
// The pending course is not cleared afterwards; a second call without a new SetCreateCourseInfo
// sends the same course again.
void ClassCourseManager::CreateClassCourse() {
  ApiClassCourse::ApiCreateSeriesCourse(
      createState.pending,
      WeakOnGui<ApiClassCourse::ValueCallback<CreateCourseSuccessInfo>>(
          *this, [this](int code, const std::u16string& msg, const CreateCourseSuccessInfo& info) {
            emit SignalCreateClassCourse(code, msg, info);
          }));
}

void ClassCourseManager::SetCreateCourseInfo(const CreateClassCourseInfo& info) {
  // Replaces the whole pending course but leaves the stored condition alone, so going back a step
  // does not need a new condition request.
  createState.pending = info;
}

// Returns a reference to the live state, not a snapshot: a later SetCreateCourseInfo or condition
// answer shows through it. Copy what has to stay unchanged.
const CreateCourseState& ClassCourseManager::GetCreateCourseInfo() const { return createState; }

std::string ClassCourseManager::GetAboutClassUrl() const { return aboutClassUrl; }

std::string ClassCourseManager::GetPaymentRulesUrl() const { return paymentRulesUrl; }
