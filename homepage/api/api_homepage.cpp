/*
 * Requests a teacher's details, appraisals and video pictures from the service. Each call builds
 * its request with HomepageGet, and its reply lambda lets a HomepageReplies reader turn the result
 * into the record or URL for the callback. The two calls that take a teacher id check it first and
 * answer with code -1, sending nothing, when it is not decimal. Callbacks may be empty; each is
 * tested before use.
 */
#include "homepage/api/api_homepage.h"

#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "homepage/api/homepage_replies.h"
#include "my_student/api/api_my_student.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace {

ApiRequest HomepageGet(const std::string& path, ApiParams params = {}) {
  ApiRequest request;
  request.path = path;
  request.params = std::move(params);
  return request;
}

}  // namespace

void ApiGetScholarDetail(const std::string& teacher_id, ScholarDetailCallback callback) {
  // The id becomes part of the path, so other text must not get in. On refusal the callback runs
  // before this function returns, so a caller must be ready for it by then.
  if (!IsDecimalId(teacher_id)) {
    if (callback) {
      callback(-1, u"", TeacherBasicInfo());
    }
    return;
  }
  SendApiRequest(HomepageGet("/scholar/detail/" + teacher_id), [callback](const ApiResult& result) {
    const std::u16string msg = UTF8ToUTF16(result.GetMsg());
    if (result.code != 0) {
      LOG_LINE(LV_ERR, u"Get Teacher Info Failed in Homepage: {0}, msg: {1}")
          .AppendInt64(result.code)
          .Append(msg);
    }
    // The reader runs for failed replies too, so the callback gets a record beside the code and
    // has to look at the code first.
    const TeacherBasicInfo info = HomepageReplies::ReadScholarDetail(result);
    if (callback) {
      callback(result.code, msg, info);
    }
  });
}

void ApiGetAppraiseList(const std::string& teacher_id, int page, int page_size, int score,
                        AppraiseListCallback callback) {
  if (!IsDecimalId(teacher_id)) {
    if (callback) {
      callback(-1, u"", BaseEvaluationInfo());
    }
    return;
  }
  const ApiParams params = {{"page", IntToString(page)},
                            {"pagesize", IntToString(page_size)},
                            {"score", IntToString(score)}};
  SendApiRequest(HomepageGet("/class-course-appraise/teacher/" + teacher_id, params),
                 [callback](const ApiResult& result) {
                   const std::u16string msg = UTF8ToUTF16(result.GetMsg());
                   if (result.code != 0) {
                     LOG_LINE(LV_ERR, u"Get Appraise List Failed int Homepage: {0}, msg: {1}")
                         .AppendInt64(result.code)
                         .Append(msg);
                   }
                   const BaseEvaluationInfo info = HomepageReplies::ReadAppraiseList(result);
                   if (callback) {
                     callback(result.code, msg, info);
                   }
                 });
}

std::string VideoPicPath(const std::string& video_url) {
  // The name is cut from the URL first and encoded afterwards, so that reserved characters in it
  // stay part of the name.
  return "/qiniu-vframe/get/" + PercentEncode(FileNameFromUrl(video_url, std::string()));
}

void ApiGetVideoPic(const std::string& video_url, VideoPicCallback callback) {
  SendApiRequest(HomepageGet(VideoPicPath(video_url)), [callback](const ApiResult& result) {
    // A failure is not logged here and no code is passed on; the callback sees only the URL text.
    const std::string url = HomepageReplies::ReadVideoPic(result);
    if (callback) {
      callback(url);
    }
  });
}
