/*
 * Turns the service's JSON replies into the records behind the teacher homepage. Each public
 * reader takes the data member through SuccessData and returns a default record, or an empty text,
 * when that is null. Otherwise it copies members one by one with the typed ReplyMembers helpers,
 * and lists go through HomepageEachRow, which bounds their length. Nothing is kept between calls.
 */
#include "homepage/api/homepage_replies.h"

#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api_result.h"

namespace HomepageReplies {

namespace {

using namespace ReplyMembers;

// The first element of an array of texts, as a wide text.
std::u16string HomepageFirstText(const Json::Value& object, const char* name) {
  // Only element 0 counts: ["A", "B"] gives "A", while a missing or empty array gives an empty
  // text.
  const Json::Value rows = ArrayOf(object, name);
  std::string text;
  if (rows.empty() || !JsonToText(rows[0], text)) {
    return std::u16string();
  }
  return UTF8ToUTF16(text);
}

template <typename Read>
void HomepageEachRow(const Json::Value& rows, Read read) {
  size_t taken = 0;
  for (const Json::Value& row : rows) {
    // The old count is compared before it grows, so rows 0 to 999 are read and the 1001st ends the
    // loop.
    if (taken++ >= kMaxEntries) {
      break;
    }
    read(row);
  }
}

void ReadTeachingExperience(const Json::Value& data, TeacherBasicInfo& info) {
  const Json::Value experience = data["teachingExperience"];
  // The nested object is optional; without it teachAge and successCases keep the record's
  // defaults.
  if (!experience.isObject()) {
    return;
  }
  info.teachAge = Int32Of(experience, "teachAge");
  HomepageEachRow(ArrayOf(experience, "successCases"), [&info](const Json::Value& row) {
    SuccessCaseInfo item;
    item.title = WideOf(row, "title");
    item.detail = WideOf(row, "detail");
    item.date = WideOf(row, "date");
    info.successCases.push_back(std::move(item));
  });
}

void ReadShows(const Json::Value& data, TeacherBasicInfo& info) {
  HomepageEachRow(ArrayOf(data, "teachingResultPics"), [&info](const Json::Value& row) {
    std::string url;
    JsonToText(row, url);
    // One entry is added per row read, so positions in the list match those in the reply. Pictures
    // are plain texts here, while each video below is an object with a "video" member.
    info.teachingResultPics.push_back(url);
  });
  HomepageEachRow(ArrayOf(data, "teachingShowVideos"), [&info](const Json::Value& row) {
    info.teachingShowVideos.push_back(TextOf(row, "video"));
  });
}

AppraiseItemInfo ReadAppraiseItem(const Json::Value& row) {
  AppraiseItemInfo item;
  item.parentName = WideOf(row, "parentName");
  item.parentPortrait = TextOf(row, "parentPortrait");
  item.score = DoubleOf(row, "score");
  item.message = WideOf(row, "message");
  item.gmtAppraise = Int64Of(row, "gmtAppraise");
  return item;
}

}  // namespace

TeacherBasicInfo ReadScholarDetail(const ApiResult& result) {
  TeacherBasicInfo info;
  const Json::Value data = SuccessData(result);
  if (data.isNull()) {
    return info;
  }
  info.name = WideOf(data, "name");
  info.averScore = DoubleOf(data, "averScore");
  info.description = WideOf(data, "description");
  info.gender = TextOf(data, "gender");
  info.preferGrade = HomepageFirstText(data, "preferGrades");
  info.preferSubject = HomepageFirstText(data, "preferSubjects");
  ReadTeachingExperience(data, info);
  ReadShows(data, info);
  info.studentNum = Int32Of(data, "studentNum");
  info.provinceName = WideOf(data, "provinceName");
  info.portraitUrl = TextOf(data, "portraitUrl");
  info.priceOnline = DoubleOf(data, "priceOnline");
  info.totalTeach = Int32Of(data, "totalTeach");
  return info;
}

BaseEvaluationInfo ReadAppraiseList(const ApiResult& result) {
  BaseEvaluationInfo info;
  const Json::Value data = SuccessData(result);
  if (data.isNull()) {
    return info;
  }
  info.all = Int32Of(data, "all");
  info.perfect = Int32Of(data, "perfect");
  info.good = Int32Of(data, "good");
  info.bad = Int32Of(data, "bad");
  info.totalParent = Int32Of(data, "total_parent");
  HomepageEachRow(ArrayOf(data, "appraiseList"), [&info](const Json::Value& row) {
    info.appraiseList.push_back(ReadAppraiseItem(row));
  });
  return info;
}

std::string ReadVideoPic(const ApiResult& result) {
  const Json::Value data = SuccessData(result);
  // The data carries its own code besides the reply's. A missing code reads as 0, so such a reply
  // still gives its url.
  if (data.isNull() || Int32Of(data, "code") != 0) {
    return std::string();
  }
  return TextOf(data, "url");
}

}  // namespace HomepageReplies
