#pragma once

#include <QObject>
#include <string>

#include "foundation/records/base_evaluation_info.h"
#include "foundation/records/teacher_basic_info.h"
#include "foundation/request_generation.h"
#include "platform/nbase/weak_callback.h"

// The teacher homepage's service: hands every reply on as a signal. Lives on the
// GUI thread. Keeps no data of its own; an appraisal page asked for a teacher
// makes that teacher's earlier page requests stale, so a page that arrives
// after a refresh is dropped and never lands in the new list (appraisal
// replies are therefore emitted on the GUI thread, the others on the
// UI-helper thread).
class HomepageManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static HomepageManager* GetInstance();

  void GetTeacherDetailInfo(const std::string& teacher_id);
  void GetAppraiseList(const std::string& teacher_id, int page, int score, int page_size);
  void GetVideoPic(const std::string& video_url);

signals:
  void SignalGetTeacherDetailInfoResult(int code, std::u16string msg, const TeacherBasicInfo& info);
  void SignalGetAppraiseListResult(std::string teacher_id, int code, std::u16string msg,
                                   const BaseEvaluationInfo& info);
  void SignalGetVideoPicEnd(std::string video_url, std::string picture_url);

private:
  HomepageManager();

  KeyedRequestGeneration<std::string> appraise_generation_;
};
