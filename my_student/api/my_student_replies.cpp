/*
 * Turns the student service's replies into records. The list readers take the data in place
 * through StudentListData and hand it to StudentReadRows, which calls one row reader per object
 * row; the single-record readers work on SuccessData. A failed reply or data of the wrong shape
 * ends as an empty list or a default record and is not reported, so callers need the reply's code
 * to tell failure from no data.
 */
#include "my_student/api/my_student_replies.h"

#include <algorithm>
#include <string_view>

#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api_result.h"

namespace MyStudentReplies {

namespace {

using namespace ReplyMembers;

// A member the service sends either as {"name": ...} or as plain text.
std::u16string StudentNameOrText(const Json::Value& member) {
  return member.isObject() ? WideOf(member, "name") : WideOf(member);
}

std::u16string StudentNameOrTextOf(const Json::Value& object, const char* name) {
  // JsonCpp rejects a lookup by name on an array or a string, so anything but an object is
  // replaced by null first.
  return StudentNameOrText(object.isObject() ? object[name] : Json::Value());
}

// The data of a successful reply, whatever its type. Read in place: a reply
// may hold a thousand rows.
const Json::Value& StudentListData(const ApiResult& result) {
  // The function returns a reference, so the fallback has to outlive the call. In the success case
  // the reference points into result and is valid only as long as that is.
  static const Json::Value kNoData;
  return result.IsSuccess() ? result.data : kNoData;
}

const Json::Value& StudentRows(const Json::Value& rows) {
  // An empty array and not null, so that callers can size, loop over or copy the result as they
  // would real rows.
  static const Json::Value kNoRows(Json::arrayValue);
  return rows.isArray() ? rows : kNoRows;
}

// Reads each object row into a record made in place in the list: a reply may hold
// a thousand rows.
template <typename Record>
std::vector<Record> StudentReadRows(const Json::Value& rows,
                                    void (*read)(const Json::Value&, Record&)) {
  std::vector<Record> records;
  // Room for the rows is taken once, up to the cap, so records are not moved while the list grows.
  // It is an upper bound: of three rows with one that is no object, two become records.
  records.reserve(std::min<size_t>(StudentRows(rows).size(), kMaxRows));
  for (const Json::Value& row : StudentRows(rows)) {
    // The cap counts records made, not rows seen, so skipped rows do not use it up.
    if (records.size() >= kMaxRows) {
      break;
    }
    if (row.isObject()) {
      // The new record starts with its defaults, and the row reader fills it through the
      // reference.
      read(row, records.emplace_back());
    }
  }
  return records;
}

void ReadCard(const Json::Value& row, StuCardInfo& card) {
  card.msg = TextOf(row, "msg");
  card.buttonMsg = TextOf(row, "buttonMsg");
  card.code = TextOf(row, "code");
  card.hasButton = BoolOf(row, "hasButton");
}

using Row = MyStudentInfo;
using Member = Json::Value;

// One reply member and the function that stores it. Plain function pointers let the lambdas, which
// capture nothing, sit in a constexpr table.
struct StudentMember {
  std::string_view name;
  void (*read)(const Member& member, Row& student);
};

// The members a list row is read from. Each row's members are read in one pass,
// each found in this short table by its name's length first.
constexpr StudentMember kListStudentMembers[] = {
    {"parent_id", [](const Member& m, Row& s) { s.parentId = TextOf(m); }},
    {"parent_name", [](const Member& m, Row& s) { s.parentName = WideOf(m); }},
    {"portrait_url", [](const Member& m, Row& s) { s.portraitUrl = TextOf(m); }},
    {"grade", [](const Member& m, Row& s) { s.grade = WideOf(m); }},
    {"subject", [](const Member& m, Row& s) { s.subject = WideOf(m); }},
    {"province", [](const Member& m, Row& s) { s.province = StudentNameOrText(m); }},
    {"teachDuration", [](const Member& m, Row& s) { s.teachDuration = StudentNameOrText(m); }},
    {"price", [](const Member& m, Row& s) { s.price = DoubleOf(m); }},
    {"parent_status", [](const Member& m, Row& s) { s.parentStatus = Int32Of(m); }},
    {"student_remark_name", [](const Member& m, Row& s) { s.remarkName = WideOf(m); }},
    {"accid", [](const Member& m, Row& s) { s.accid = TextOf(m); }},
    {"gender", [](const Member& m, Row& s) { s.gender = Int32Of(m); }},
    {"relBalance", [](const Member& m, Row& s) { s.relBalance = DoubleOf(m); }},
    {"read_card_info", [](const Member& m, Row& s) { s.readCardInfo = BoolOf(m); }},
    {"card_infos",
     [](const Member& m, Row& s) { s.cardInfos = StudentReadRows<StuCardInfo>(m, &ReadCard); }},
};

// Goes through the members the row has, not those the table knows: an unknown member is ignored,
// and a field whose member is absent keeps its default. To read a further member, add it to
// kListStudentMembers.
void ReadListStudent(const Json::Value& row, MyStudentInfo& student) {
  ForEachMember(row, [&](std::string_view name, const Json::Value& member) {
    for (const StudentMember& known : kListStudentMembers) {
      if (known.name == name) {
        known.read(member, student);
        // Leaves only the lambda, so the pass goes on with the row's next member.
        return;
      }
    }
  });
}

void ReadCourse(const Json::Value& row, EvaluateInfo& course) {
  course.gmtBegin = Int64Of(row, "gmtBegin");
  course.courseId = Int64Of(row, "courseId");
  const Json::Value score = row["appraiseScore"];
  // A missing or null score becomes -1, which keeps "not scored" apart from a score of 0.
  course.appraiseScore = score.isNull() ? -1 : Int32Of(row, "appraiseScore");
  course.appraiseContent = WideOf(row, "appraiseContent");
  course.subject = WideOf(row, "subject");
  course.title = WideOf(row, "title");
  course.grade = WideOf(row, "grade");
}

void ReadErrorNote(const Json::Value& row, ErrorSubjectItem& note) {
  note.id = Int64Of(row, "id");
  note.name = WideOf(row, "errorName");
  note.url = TextOf(row, "errorUrl");
  note.createTime = Int64Of(row, "createTime");
}

}  // namespace

std::vector<MyStudentInfo> ReadMyStudents(const ApiResult& result) {
  return StudentReadRows<MyStudentInfo>(StudentListData(result), &ReadListStudent);
}

// Some names differ from those of a list row: the portrait is "parent_portrait" here and
// "portrait_url" there. The accid, the card infos and their read flag are not filled, so a record
// from here cannot stand in for a list row.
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

// This reply has its own member names again, such as "remark_name" and "teach_duration".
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
  // Filled from the request's id, and only after the data proved to be an object; on failure
  // parentId keeps its default.
  student.parentId = Int64ToString(student_id);
  return student;
}

std::vector<EvaluateInfo> ReadStuCourses(const ApiResult& result) {
  return StudentReadRows<EvaluateInfo>(StudentListData(result), &ReadCourse);
}

int ReadTrialCourseRemain(const ApiResult& result) {
  // A reply without the member reads as 0, the same value as nothing remaining.
  return Int32Of(SuccessData(result), "remainTime");
}

std::vector<std::string> ReadCourseResources(const ApiResult& result) {
  std::vector<std::string> urls;
  const Json::Value data = SuccessData(result);
  // The groups come out in this fixed order, notes, then pictures, then slides, whatever their
  // order in the reply.
  for (const char* group : {"course-note", "course-pic", "course-ppt"}) {
    const Json::Value rows = StudentRows(data.isObject() ? data[group] : Json::Value());
    // Walks each group backwards, so rows a, b, c give c, b, a. The index is unsigned, hence the
    // count from size down to 1 and the read at i - 1; a test for i >= 0 would never end the loop.
    // The cap covers the three groups together, so a long first group can leave no room for the
    // others.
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
