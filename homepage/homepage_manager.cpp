/*
 * Forwards teacher homepage requests to the API functions and emits their replies as signals.
 * Callbacks are wrapped by ToWeakCallback, which ties them to this object's lifetime. Detail and
 * video picture replies are emitted straight from the callback, while appraisal replies first hop
 * to this object's thread and must still hold a current ticket there.
 */
#include "homepage/homepage_manager.h"

#include "homepage/api/api_homepage.h"

HomepageManager::HomepageManager() {
  // A queued connection has to copy its arguments by registered type, so these must be known
  // before a signal crosses threads.
  qRegisterMetaType<TeacherBasicInfo>("TeacherBasicInfo");
  qRegisterMetaType<BaseEvaluationInfo>("BaseEvaluationInfo");
  qRegisterMetaType<std::string>("std::string");
  qRegisterMetaType<std::u16string>("std::u16string");
}

HomepageManager* HomepageManager::GetInstance() {
  static HomepageManager manager;
  return &manager;
}

void HomepageManager::GetTeacherDetailInfo(const std::string& teacher_id) {
  ApiGetScholarDetail(teacher_id, ToWeakCallback([this](int code, const std::u16string& msg,
                                                        const TeacherBasicInfo& info) {
                        emit SignalGetTeacherDetailInfoResult(code, msg, info);
                      }));
}

void HomepageManager::GetAppraiseList(const std::string& teacher_id, int page, int score,
                                      int page_size) {
  // Tickets are counted per teacher: a new request for one teacher leaves another teacher's
  // pending page valid.
  const auto ticket = appraise_generation_.Next(teacher_id);
  ApiGetAppraiseList(teacher_id, page, page_size, score,
                     ToWeakCallback([this, teacher_id, ticket](int code, const std::u16string& msg,
                                                               const BaseEvaluationInfo& info) {
                       // Judged on the GUI thread, where a refresh makes the ticket
                       // stale: a reply already on its way there is dropped too.
                       QMetaObject::invokeMethod(
                           this,
                           [this, teacher_id, ticket, code, msg, info] {
                             if (appraise_generation_.IsCurrent(teacher_id, ticket)) {
                               emit SignalGetAppraiseListResult(teacher_id, code, msg, info);
                             }
                           },
                           Qt::QueuedConnection);
                     }));
}

void HomepageManager::GetVideoPic(const std::string& video_url) {
  ApiGetVideoPic(video_url, ToWeakCallback([this, video_url](const std::string& picture_url) {
                   // The video's address goes back with the picture, so a receiver can match
                   // replies when several requests are running.
                   emit SignalGetVideoPicEnd(video_url, picture_url);
                 }));
}
