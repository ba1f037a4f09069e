/*
 * Reads the JSON data of service replies into plain records. Replies holding a list go through
 * CourseRowsOf, which gives an empty array for a failed or non-array reply, so the loops simply
 * run zero times. Most replies holding an object go through SuccessData, and a null from it makes
 * the reader return its default record early. ReadCreated and ReadGroupCount take the data without
 * asking whether the reply succeeded. List entries and course details share ReadCourseCommon and
 * ReadLesson, but differ in several other keys, which is why each fills the rest itself.
 */
#include "class_course/api/class_course_replies.h"

#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api_result.h"

using ReplyMembers::ArrayOf;
using ReplyMembers::BoolOf;
using ReplyMembers::DoubleOf;
using ReplyMembers::Int32Of;
using ReplyMembers::Int64Of;
using ReplyMembers::TextOf;
using ReplyMembers::WideOf;

namespace ClassCourseReplies {

namespace {

// Data of a successful reply that is an array, else an empty array.
Json::Value CourseRowsOf(const ApiResult& result, const char* member = nullptr) {
  if (!result.IsSuccess()) {
    return Json::Value(Json::arrayValue);
  }
  // Without a member name the reply's data itself is the list. With one, the data must be an
  // object before it is indexed, since jsoncpp rejects a key lookup on other non-null types.
  Json::Value rows = member == nullptr ? result.GetData() : Json::Value();
  if (member != nullptr && result.GetData().isObject()) {
    rows = result.GetData()[member];
  }
  // The array check matters because iterating a JSON object would visit its member values as if
  // they were rows. The result is returned by value, which keeps it alive for the whole range-for
  // loop of the caller.
  return rows.isArray() ? rows : Json::Value(Json::arrayValue);
}

// A ratio given as a text holding a number; anything else keeps fallback.
double CourseRatioOf(const Json::Value& data, const char* name, double fallback) {
  double ratio = fallback;
  const std::string text = TextOf(data, name);
  // When the text does not parse, fallback itself is returned rather than ratio, so nothing a
  // failed conversion may have written gets through.
  return !text.empty() && StringToDouble(text, &ratio) ? ratio : fallback;
}

ClassCourseItemInfo ReadLesson(const Json::Value& item) {
  // The lesson's courseId is not filled in here; ReadListEntry sets it afterwards from the entry.
  ClassCourseItemInfo lesson;
  lesson.id = TextOf(item, "id");
  lesson.startTime = Int64Of(item, "startTime");
  lesson.endTime = Int64Of(item, "endTime");
  lesson.title = WideOf(item, "title");
  lesson.phase = TextOf(item, "phase");
  return lesson;
}

// Members both the list entry and the detail reply fill the same way.
void ReadCourseCommon(const Json::Value& data, ClassCourseDetailInfo& course) {
  // Only keys spelled the same in both replies belong here; the ones that differ are read by
  // ReadListEntry and ReadCourseDetail.
  course.title = WideOf(data, "title");
  course.startTime = Int64Of(data, "startTime");
  course.endTime = Int64Of(data, "endTime");
  course.price = DoubleOf(data, "price");
  course.grade = WideOf(data, "grade");
  course.description = WideOf(data, "description");
  course.canEnter = BoolOf(data, "canEnter");
  course.cntOfItem = Int32Of(data, "cntOfItem");
  course.phase = TextOf(data, "phase");
  course.serverTime = Int64Of(data, "serverTime");
  // Sent as a whole number of hundredths: 85 becomes 0.85. Dividing by 100.0 rather than 100 keeps
  // the fraction.
  course.discount = Int32Of(data, "discount") / 100.0;
  course.groupCount = Int32Of(data, "groupCount");
  course.groupCountDesc = WideOf(data, "groupCountDesc");
}

}  // namespace

ClassCourseDetailInfo ReadListEntry(const Json::Value& entry) {
  ClassCourseDetailInfo course;
  ReadCourseCommon(entry, course);
  course.courseId = TextOf(entry, "course_id");
  course.subject = WideOf(entry, "subject");
  // The list calls this number intent_count while the detail reply calls it enrollMent; both end
  // up in enrollCount.
  course.enrollCount = Int32Of(entry, "intent_count");
  // The same key totalIncome fills entryTotalIncome here and totalIncome in ReadCourseDetail, so
  // code using a course must know which reader produced it.
  course.entryTotalIncome = DoubleOf(entry, "totalIncome");
  course.minStu = Int32Of(entry, "minStu");
  course.password = BoolOf(entry, "password");
  // The key is spelled differently in the detail reply, so this read cannot move into
  // ReadCourseCommon.
  course.bookVersion = WideOf(entry, "bookVerson");
  course.ifNew = BoolOf(entry, "ifNew");
  course.courseType = TextOf(entry, "course_type");
  // An entry that is not an object gives a null item, which is then passed on to the member
  // readers instead of being indexed.
  const Json::Value item = entry.isObject() ? entry["item"] : Json::Value();
  course.currentItem = ReadLesson(item);
  course.currentItem.courseId = course.courseId;
  // The number sits two levels down, at item, ext, finishNum. The object check comes before the
  // lookup of ext for the same reason as above.
  course.finishNum = Int32Of(item.isObject() ? item["ext"] : Json::Value(), "finishNum");
  return course;
}

ClassCourseDetailInfoVec ReadCourseList(const ApiResult& result) {
  ClassCourseDetailInfoVec courses;
  for (const Json::Value& entry : CourseRowsOf(result)) {
    if (entry.isObject()) {
      courses.push_back(ReadListEntry(entry));
    }
  }
  return courses;
}

ClassCourseDetailInfo ReadCourseDetail(const ApiResult& result) {
  ClassCourseDetailInfo course;
  const Json::Value data = ReplyMembers::SuccessData(result);
  if (data.isNull()) {
    return course;
  }
  ReadCourseCommon(data, course);
  course.roomId = TextOf(data, "roomId");
  course.enrollCount = Int32Of(data, "enrollMent");
  course.cancel = BoolOf(data, "cancel");
  course.totalIncome = DoubleOf(data, "totalIncome");
  course.maxStu = Int32Of(data, "maxStu");
  course.bookVersion = WideOf(data, "bookVersion");
  course.lessonId = TextOf(data, "lessonId");
  course.teamId = TextOf(data, "teamId");
  // The key item means something else here than in a list entry: there it fills currentItem, here
  // it fills nextItem, and currentItem comes from itemInClass. As data is const, looking up an
  // absent key gives null and adds nothing.
  course.currentItem = ReadLesson(data["itemInClass"]);
  course.nextItem = ReadLesson(data["item"]);
  for (const Json::Value& item : ArrayOf(data, "itemList")) {
    if (item.isObject()) {
      course.itemList.push_back(ReadLesson(item));
    }
  }
  // In this reply timeDesc is an object whose title holds the text, whereas the create request
  // sends timeDesc as plain text.
  const Json::Value desc = data["timeDesc"];
  course.timeDesc = WideOf(desc, "title");
  return course;
}

ClassCourseIntentStudentInfoVec ReadStudentList(const ApiResult& result) {
  ClassCourseIntentStudentInfoVec students;
  for (const Json::Value& row : CourseRowsOf(result)) {
    if (!row.isObject()) {
      continue;
    }
    ClassCourseIntentStudentInfo student;
    student.studentId = TextOf(row, "studentId");
    student.accid = TextOf(row, "accid");
    student.gmtCreate = Int64Of(row, "gmtCreate");
    student.name = WideOf(row, "name");
    student.province = WideOf(row, "province");
    student.portraitUrl = TextOf(row, "portraitUrl");
    student.ifFriend = BoolOf(row, "ifFriend");
    student.studentNum = Int32Of(row, "studentNum");
    students.push_back(std::move(student));
  }
  return students;
}

BaseEvaluationInfo ReadAppraise(const ApiResult& result) {
  BaseEvaluationInfo info;
  const Json::Value data = ReplyMembers::SuccessData(result);
  if (data.isNull()) {
    return info;
  }
  info.all = Int32Of(data, "all");
  info.perfect = Int32Of(data, "perfect");
  info.good = Int32Of(data, "good");
  info.bad = Int32Of(data, "bad");
  info.title = WideOf(data, "title");
  info.endTime = Int64Of(data, "endTime");
  info.startTime = Int64Of(data, "startTime");
  info.averageScore = DoubleOf(data, "averageScore");
  info.goodRate = TextOf(data, "goodRate");
  for (const Json::Value& row : ArrayOf(data, "courseAppraiseList")) {
    if (!row.isObject()) {
      continue;
    }
    EvaluationInfo appraisal;
    appraisal.gmtAppraise = Int64Of(row, "gmtAppraise");
    appraisal.score = Int32Of(row, "score");
    appraisal.message = WideOf(row, "message");
    appraisal.parentName = WideOf(row, "parentName");
    appraisal.parentPortrait = TextOf(row, "parentPortrait");
    info.courseAppraiseList.push_back(std::move(appraisal));
  }
  return info;
}

IncomeDetailInfo ReadIncome(const ApiResult& result) {
  IncomeDetailInfo income;
  const Json::Value data = ReplyMembers::SuccessData(result);
  if (data.isNull()) {
    return income;
  }
  const double deal = DoubleOf(data, "dealPrice");
  income.totalPrice = DoubleOf(data, "totalPrice");
  // With a totalPrice of 100 and a dealPrice of 10, realIncome is 90 and deduction is -10, so
  // totalPrice plus deduction equals realIncome. The deduction is stored negative and must be
  // added, not subtracted.
  income.realIncome = income.totalPrice - deal;
  income.deduction = -deal;
  income.enrollNum = Int32Of(data, "enrollNum");
  for (const Json::Value& row : ArrayOf(data, "courseItems")) {
    if (!row.isObject()) {
      continue;
    }
    IncomeItemInfo item;
    item.title = WideOf(row, "title");
    // Item prices are divided by 100, so 1250 becomes 12.5, while the totals above are taken as
    // they come.
    item.price = DoubleOf(row, "price") / 100.0;
    item.startTime = Int64Of(row, "startTime");
    item.endTime = Int64Of(row, "endTime");
    item.id = TextOf(row, "id");
    item.courseId = TextOf(row, "courseId");
    income.courseItems.push_back(std::move(item));
  }
  return income;
}

std::vector<Grade> ReadGrades(const ApiResult& result) {
  std::vector<Grade> grades;
  for (const Json::Value& row : CourseRowsOf(result)) {
    if (row.isObject()) {
      // The id arrives as a number and is kept as text, so 7 becomes "7".
      grades.push_back({std::to_string(Int32Of(row, "id")), WideOf(row, "name")});
    }
  }
  return grades;
}

std::map<std::string, std::u16string> ReadDiscounts(const ApiResult& result) {
  std::map<std::string, std::u16string> discounts;
  for (const Json::Value& row : CourseRowsOf(result)) {
    if (row.isObject()) {
      // When an id repeats, the later row's name replaces the earlier one. The map sorts by id as
      // text, so "10" comes before "9" and the reply's own order is not kept.
      discounts[TextOf(row, "id")] = WideOf(row, "name");
    }
  }
  return discounts;
}

CourseCondition ReadCondition(const ApiResult& result) {
  CourseCondition condition;
  const Json::Value data = ReplyMembers::SuccessData(result);
  if (data.isNull()) {
    return condition;
  }
  condition.authorization = BoolOf(data, "authorization");
  condition.message = TextOf(data, "message");
  condition.minStartTime = Int64Of(data, "minStartTime");
  condition.maxStartTime = Int64Of(data, "maxStartTime");
  condition.maxEverydayItem = Int32Of(data, "maxEverydayItem");
  condition.defaultGrade = TextOf(data, "defaultGrade");
  condition.minPrice = DoubleOf(data, "minPrice");
  // Passing the field's current value as the fallback keeps the record's default when the text is
  // missing or not a number.
  condition.techRatio = CourseRatioOf(data, "techRatio", condition.techRatio);
  condition.stuNumRatio = CourseRatioOf(data, "stuNumRatio", condition.stuNumRatio);
  condition.discount = BoolOf(data, "discount");
  for (const Json::Value& price : ArrayOf(data, "priceList")) {
    double number = 0.0;
    // Entries that do not convert are dropped, so priceList can be shorter than the list sent.
    if (JsonToDouble(price, number)) {
      condition.priceList.push_back(number);
    }
  }
  // Pairs each key with the list it fills so that one loop serves both. The pointers lead into the
  // local condition and are used up before it is returned. Each list drops its unreadable entries
  // on its own, so equal positions in the two lists need not belong together.
  const std::pair<const char*, std::vector<int>*> counts[] = {{"minStuNum", &condition.minStuNum},
                                                              {"maxStuNum", &condition.maxStuNum}};
  for (const auto& [name, list] : counts) {
    for (const Json::Value& count : ArrayOf(data, name)) {
      int number = 0;
      if (JsonToInt32(count, number)) {
        list->push_back(number);
      }
    }
  }
  // Set past the null check, the one early way out, so a record returned from there never gets
  // this mark.
  condition.valid = true;
  return condition;
}

CreateCourseSuccessInfo ReadCreated(const ApiResult& result) {
  CreateCourseSuccessInfo created;
  const Json::Value data = result.GetData();
  // Read as a number here, while ReadListEntry reads the same key as text.
  created.courseId = Int64Of(data, "course_id");
  created.title = WideOf(data, "title");
  created.coursePhase = TextOf(data, "coursePhase");
  return created;
}

std::string ReadShareUrl(const ApiResult& result) {
  return TextOf(ReplyMembers::SuccessData(result), "course_url");
}

// Does not look at the reply's success, so the count alone cannot tell a caller whether the
// request worked.
int ReadGroupCount(const ApiResult& result) { return Int32Of(result.GetData(), "groupCount"); }

}  // namespace ClassCourseReplies
