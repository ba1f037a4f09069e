/*
 * Builds the trial notice and the student homepage with demo replies in place of the service. Each
 * maker installs the answering sender and picture fetcher, lets the widget make its requests, and
 * removes both before it returns. This works because the replies are given inside the request
 * call, so the widget already has its data when the answers are switched off.
 */
#include "gallery.h"
#include "my_student/student_picture_fetch.h"
#include "my_student/ui/main_stu_homepage_form.h"
#include "my_student/ui/pop_trail_form_ex.h"
#include "service/api_request.h"
#include "service/api_result.h"
#include "service/current_user_info.h"

namespace {

// Answers each request at once with what the path asks for.
void AnswerPopUpRequests() {
  SetApiRequestSender([](const ApiRequest& request, const ApiResultCallback& callback) {
    ApiResult result;
    result.code = 0;
    result.parsed = true;
    // The first match wins: a path holding both "trial_course" and "detail" gets the remaining
    // time. Any other path gets an empty array with code 0, a success without rows.
    if (request.path.find("trial_course") != std::string::npos) {
      result.data["remainTime"] = 30;
    } else if (request.path.find("detail") != std::string::npos) {
      result.data["name"] = "林小雨";
      result.data["remark_name"] = "小雨（周二晚）";
      result.data["province"] = "浙江";
      result.data["grade"] = "初二";
      result.data["teach_duration"] = "长期辅导";
      result.data["price"] = 80;
    } else {
      result.data = Json::Value(Json::arrayValue);
    }
    callback(result);
  });
  SetStudentPictureFetcher([](const std::string&, const std::string&, const std::string&,
                              StudentPictureDone done) { done(""); });
}

void StopAnsweringPopUps() {
  // Empty functions replace the demo ones, so that later pages do not receive this student's data
  // by accident.
  SetApiRequestSender({});
  SetStudentPictureFetcher({});
}

QWidget* MakeTrialNotice() {
  // The user id is set on a shared instance, and StopAnsweringPopUps does not take it back.
  CurrentUserInfo::GetInstance().SetUserId("501");
  AnswerPopUpRequests();
  auto* notice = new PopTrailFormEx;
  MyStudentInfo student;
  student.parentId = "2001";
  student.parentName = u"林小雨";
  notice->ShowTrailGuide(student, -1, -1);
  StopAnsweringPopUps();
  return notice;
}

QWidget* MakeStudentHomepage() {
  AnswerPopUpRequests();
  auto* homepage = new MainStuHomepageForm;
  homepage->ShowStudent(2001, "s_lin_xiaoyu");
  StopAnsweringPopUps();
  return homepage;
}

const bool kRegistered = RegisterGalleryPage("student_trial_notice", &MakeTrialNotice) &&
                         RegisterGalleryPage("student_homepage", &MakeStudentHomepage);

}  // namespace
