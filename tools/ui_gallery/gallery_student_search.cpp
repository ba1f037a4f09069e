/*
 * Builds the student search page twice, once with four found students and once with none.
 * SearchPage installs a sender that answers inside the request call, starts the search, and
 * removes the sender once StartSearch has returned.
 */
#include "gallery.h"
#include "my_student/ui/search_stu_item.h"
#include "my_student/ui/search_student_form.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace {

// Four demo students as the search finds them, or none.
void AnswerSearches(bool empty) {
  // The flag is captured by value because the sender outlives this function's parameter.
  SetApiRequestSender([empty](const ApiRequest&, const ApiResultCallback& callback) {
    ApiResult result;
    result.code = 0;
    result.parsed = true;
    result.data = Json::Value(Json::arrayValue);
    // The arrays are read in parallel, one index per student, so a new student needs an entry in
    // each and a higher loop limit. Index 3, for example, gives parent_id 2004 with status 2 and
    // price 75.5.
    const char* names[] = {"林小雨", "林浩然", "林一诺", "林子涵"};
    const char* remarks[] = {"小雨（周二晚）", "", "", ""};
    const char* grades[] = {"初二", "高一", "初三", "初一"};
    const char* subjects[] = {"数学", "物理", "英语", "数学"};
    const char* provinces[] = {"浙江", "江苏", "上海", "北京"};
    const char* durations[] = {"长期辅导", "考前冲刺", "", "单次答疑"};
    const int states[] = {0, 1, 3, 2};
    const double prices[] = {80, 60, 0, 75.5};
    // With empty set, the loop never starts and the reply is a successful one with an empty array,
    // not a failed search.
    for (int i = 0; i < 4 && !empty; ++i) {
      Json::Value row;
      row["parent_id"] = 2001 + i;
      row["parent_name"] = names[i];
      row["student_remark_name"] = remarks[i];
      row["grade"] = grades[i];
      row["subject"] = subjects[i];
      row["province"] = provinces[i];
      row["teachDuration"] = durations[i];
      row["parent_status"] = states[i];
      row["price"] = prices[i];
      result.data.append(row);
    }
    callback(result);
  });
}

QWidget* SearchPage(bool empty, const char* query) {
  AnswerSearches(empty);
  auto* page = new SearchStudentForm;
  page->resize(1000, 640);
  page->StartSearch(QString::fromUtf8(query));
  SetApiRequestSender({});
  return page;
}

QWidget* MakeSearchResults() { return SearchPage(false, "林"); }
// The query holds characters with a meaning of their own in URLs; the sender ignores the request,
// so they do not affect the result.
QWidget* MakeSearchEmpty() { return SearchPage(true, "a&b=c+d%"); }

const bool kRegistered = RegisterGalleryPage("student_search", &MakeSearchResults) &&
                         RegisterGalleryPage("student_search_empty", &MakeSearchEmpty);

}  // namespace
