#include "my_student/api/my_student_replies.h"

#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api_result.h"

namespace MyStudentReplies {

namespace {

using namespace ReplyMembers;

// A member the service sends either as {"name": ...} or as plain text.
std::u16string StudentNameOrTextOf(const Json::Value& object, const char* name) {
  const Json::Value member = object.isObject() ? object[name] : Json::Value();
  return member.isObject() ? WideOf(member, "name") : WideOf(object, name);
}

// The data of a successful reply, whatever its type. Read in place: a reply
// may hold a thousand rows.
const Json::Value& StudentListData(const ApiResult& result) {
  static const Json::Value kNoData;
  return result.IsSuccess() ? result.data : kNoData;
}

const Json::Value& StudentRows(const Json::Value& rows) {
  static const Json::Value kNoRows(Json::arrayValue);
  return rows.isArray() ? rows : kNoRows;
}

template <typename Record, typename Read>
std::vector<Record> StudentReadRows(const Json::Value& rows, Read read) {
  std::vector<Record> records;
  for (const Json::Value& row : StudentRows(rows)) {
    if (records.size() >= kMaxRows) {
      break;
    }
    if (row.isObject()) {
      records.push_back(read(row));
    }
  }
  return records;
}

StuCardInfo ReadCard(const Json::Value& row) {
  StuCardInfo card;
  card.msg = TextOf(row, "msg");
  card.buttonMsg = TextOf(row, "buttonMsg");
  card.code = TextOf(row, "code");
  card.hasButton = BoolOf(row, "hasButton");
  return card;
}

MyStudentInfo ReadListStudent(const Json::Value& row) {
  MyStudentInfo student;
  student.parentId = TextOf(row, "parent_id");
  student.parentName = WideOf(row, "parent_name");
  student.portraitUrl = TextOf(row, "portrait_url");
  student.grade = WideOf(row, "grade");
  student.subject = WideOf(row, "subject");
  student.province = StudentNameOrTextOf(row, "province");
  student.teachDuration = StudentNameOrTextOf(row, "teachDuration");
  student.price = DoubleOf(row, "price");
  student.parentStatus = Int32Of(row, "parent_status");
  student.remarkName = WideOf(row, "student_remark_name");
  student.accid = TextOf(row, "accid");
  student.gender = Int32Of(row, "gender");
  student.relBalance = DoubleOf(row, "relBalance");
  student.readCardInfo = BoolOf(row, "read_card_info");
  student.cardInfos = StudentReadRows<StuCardInfo>(row["card_infos"], &ReadCard);
  return student;
}

EvaluateInfo ReadCourse(const Json::Value& row) {
  EvaluateInfo course;
  course.gmtBegin = Int64Of(row, "gmtBegin");
  course.courseId = Int64Of(row, "courseId");
  const Json::Value score = row["appraiseScore"];
  course.appraiseScore = score.isNull() ? -1 : Int32Of(row, "appraiseScore");
  course.appraiseContent = WideOf(row, "appraiseContent");
  course.subject = WideOf(row, "subject");
  course.title = WideOf(row, "title");
  course.grade = WideOf(row, "grade");
  return course;
}

ErrorSubjectItem ReadErrorNote(const Json::Value& row) {
  ErrorSubjectItem note;
  note.id = Int64Of(row, "id");
  note.name = WideOf(row, "errorName");
  note.url = TextOf(row, "errorUrl");
  note.createTime = Int64Of(row, "createTime");
  return note;
}

}  // namespace

std::vector<MyStudentInfo> ReadMyStudents(const ApiResult& result) {
  return StudentReadRows<MyStudentInfo>(StudentListData(result), &ReadListStudent);
}

MyStudentInfo ReadStuInfo(const ApiResult& result) {
  MyStudentInfo student;
  const Json::Value data = SuccessData(result);
  if (!data.isObject()) {
    return student;
  }
  student.parentId = TextOf(data, "parent_id");
  student.parentName = WideOf(data, "parent_name");
  student.portraitUrl = TextOf(data, "parent_portrait");
  student.grade = WideOf(data, "grade");
  student.subject = WideOf(data, "subject");
  student.province = StudentNameOrTextOf(data, "province");
  student.teachDuration = StudentNameOrTextOf(data, "teachDuration");
  student.price = DoubleOf(data, "price");
  student.parentStatus = Int32Of(data, "parent_status");
  student.remarkName = WideOf(data, "student_remark_name");
  student.gender = static_cast<int>(Int64Of(data, "gender"));
  student.relBalance = DoubleOf(data, "relBalance");
  return student;
}

MyStudentInfo ReadStuDetail(const ApiResult& result, int64_t student_id) {
  MyStudentInfo student;
  const Json::Value data = SuccessData(result);
  if (!data.isObject()) {
    return student;
  }
  student.remarkName = WideOf(data, "remark_name");
  student.parentName = WideOf(data, "name");
  student.portraitUrl = TextOf(data, "portrait");
  student.province = StudentNameOrTextOf(data, "province");
  student.grade = WideOf(data, "grade");
  student.teachDuration = StudentNameOrTextOf(data, "teach_duration");
  student.price = DoubleOf(data, "price");
  student.parentId = Int64ToString(student_id);
  return student;
}

std::vector<EvaluateInfo> ReadStuCourses(const ApiResult& result) {
  return StudentReadRows<EvaluateInfo>(StudentListData(result), &ReadCourse);
}

int ReadTrialCourseRemain(const ApiResult& result) {
  return Int32Of(SuccessData(result), "remainTime");
}

std::vector<std::string> ReadCourseResources(const ApiResult& result) {
  std::vector<std::string> urls;
  const Json::Value data = SuccessData(result);
  for (const char* group : {"course-note", "course-pic", "course-ppt"}) {
    const Json::Value rows = StudentRows(data.isObject() ? data[group] : Json::Value());
    for (Json::ArrayIndex i = rows.size(); i > 0 && urls.size() < kMaxRows; --i) {
      urls.push_back(TextOf(rows[i - 1], "resContent"));
    }
  }
  return urls;
}

ErrorSubjectItemVector ReadStuErrorBook(const ApiResult& result) {
  return StudentReadRows<ErrorSubjectItem>(StudentListData(result), &ReadErrorNote);
}

}  // namespace MyStudentReplies
