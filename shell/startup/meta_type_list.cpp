/*
 * Builds one table that pairs each written type name with a function that registers a C++ type
 * under it, and walks that table in two ways. RegisterMetaTypes calls each row's function with the
 * row's own name, while MetaTypeNames only copies the names out, so the two can't drift apart and
 * share one order. The table is constant and nothing else is kept here; the registrations
 * themselves live in Qt's own registry. ShellStartUp gives RegisterMetaTypes to the first step of
 * the start-up plan, so the names are known before later steps start threads or open windows.
 */
#include "shell/startup/meta_type_list.h"

#include <QMetaType>
#include <QString>
#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "foundation/client_log_event.h"
#include "foundation/records/agora_nim_account.h"
#include "foundation/records/banner_info.h"
#include "foundation/records/base_courseware_info.h"
#include "foundation/records/base_evaluation_info.h"
#include "foundation/records/bill_banner_info.h"
#include "foundation/records/bill_basic_info.h"
#include "foundation/records/bill_class_course.h"
#include "foundation/records/bill_detail_info.h"
#include "foundation/records/bill_info.h"
#include "foundation/records/bill_one2one.h"
#include "foundation/records/channel_line_info.h"
#include "foundation/records/class_course_detail_info.h"
#include "foundation/records/class_course_intent_student_info.h"
#include "foundation/records/class_member_info.h"
#include "foundation/records/classroom_info.h"
#include "foundation/records/common_command_info.h"
#include "foundation/records/course_condition.h"
#include "foundation/records/course_video_item_info.h"
#include "foundation/records/courseware_board_info.h"
#include "foundation/records/cpu_result.h"
#include "foundation/records/create_course_success_info.h"
#include "foundation/records/dir_info.h"
#include "foundation/records/download_thamnails_info.h"
#include "foundation/records/error_book_item.h"
#include "foundation/records/error_subject_item.h"
#include "foundation/records/heart_data_check.h"
#include "foundation/records/evaluate_info.h"
#include "foundation/records/exclusive_bill_info.h"
#include "foundation/records/h5_doc_item_info.h"
#include "foundation/records/income_detail_info.h"
#include "foundation/records/my_student_info.h"
#include "foundation/records/new_friends_info.h"
#include "foundation/records/one2one_call_info.h"
#include "foundation/records/one2one_courseware_type.h"
#include "foundation/records/peer_call_basic_info.h"
#include "foundation/records/search_student_info.h"
#include "foundation/records/start_course_info.h"
#include "foundation/records/student_case_info.h"
#include "foundation/records/teacher_basic_info.h"
#include "foundation/records/update_info.h"
#include "foundation/records/upload_image.h"
#include "foundation/widgets/draw_op_info.h"
#include "platform/nim/nim_msg_def.h"
#include "platform/nim/nim_session_def.h"
#include "platform/nim/nim_team_def.h"
#include "service/api_result.h"
#include "service/global_config.h"

namespace {

// Registers T under name as it is written, reference names included: a
// queued call looks its argument up by the signal's written form.
template <typename T>
void Value(const char* name) {
  // The id that Qt returns is dropped, because a queued call finds the type by name. Several names
  // may lead to one type: the rows "DirInfo" and "DirInfo&" both run Value<DirInfo>, so both names
  // resolve to the same type. T must be copyable, since a queued call keeps its own copy of the
  // argument until the receiving thread handles it.
  qRegisterMetaType<T>(name);
}

// One row of the table. Value<T> has the same signature for every T, so rows for unrelated types
// fit in one plain array without a common base class. The compiler doesn't compare the name with
// the template argument: a row that names one type and registers another still builds, so check
// both halves when adding or copying a row.
struct MetaTypeEntry {
  // Spelled the way a signal declares its parameter, with namespace, alias and reference sign. An
  // alias therefore has rows of its own: ErrorSubjectItemVector stands beside
  // std::vector<ErrorSubjectItem>, and "std::vector<__int64>" beside "std::vector<int64_t>". The
  // names are string literals, so the pointer stays valid for the whole run.
  const char* name;
  // Points at the Value<T> made for this row. Taking that address makes the compiler generate the
  // function, which needs the full definition of T; a new row therefore needs the header that
  // defines its type, as a forward declaration isn't enough. For a reference name T is the plain
  // type, because a queued argument is stored as a value.
  void (*registrar)(const char* name);
};

// In the order of the program's list; a type joins it at its place when the
// subsystem that owns it exists.
const MetaTypeEntry kEntries[] = {
    {"uint64_t", &Value<uint64_t>},
    {"uint32_t", &Value<uint32_t>},
    {"time_t", &Value<time_t>},
    {"int64_t", &Value<int64_t>},
    {"__int64", &Value<int64_t>},
    {"std::wstring", &Value<std::wstring>},
    {"std::string", &Value<std::string>},
    {"nim::TeamInfo", &Value<nim::TeamInfo>},
    {"TeacherBasicInfo", &Value<TeacherBasicInfo>},
    {"BaseEvaluationInfo", &Value<BaseEvaluationInfo>},
    {"One2OneCallInfo", &Value<One2OneCallInfo>},
    {"BillBasicInfo", &Value<BillBasicInfo>},
    {"BillDetailInfoVec", &Value<BillDetailInfoVec>},
    {"ExclusiveBillInfoVec", &Value<ExclusiveBillInfoVec>},
    {"BillClassCourse", &Value<BillClassCourse>},
    {"BillClassCourseStudentVec", &Value<BillClassCourseStudentVec>},
    {"ClassCourseDetailInfo", &Value<ClassCourseDetailInfo>},
    {"ClassCourseIntentStudentInfoVec", &Value<ClassCourseIntentStudentInfoVec>},
    {"std::vector<Grade>", &Value<std::vector<Grade>>},
    {"nim::SessionDataList", &Value<nim::SessionDataList>},
    {"nim::IMMessage", &Value<nim::IMMessage>},
    {"AgoraNimAccount", &Value<AgoraNimAccount>},
    {"HeartDataCheck", &Value<HeartDataCheck>},
    {"std::list<nim::IMMessage>", &Value<std::list<nim::IMMessage>>},
    {"std::list<DrawOpInfo>", &Value<std::list<DrawOpInfo>>},
    {"One2OneCoursewareType", &Value<One2OneCoursewareType>},
    {"std::vector<ErrorSubjectItem>", &Value<std::vector<ErrorSubjectItem>>},
    {"std::vector<ErrorSubjectItem>&", &Value<std::vector<ErrorSubjectItem>>},
    {"ErrorSubjectItemVector", &Value<ErrorSubjectItemVector>},
    {"ErrorSubjectItemVector&", &Value<ErrorSubjectItemVector>},
    {"ErrorBookItem", &Value<ErrorBookItem>},
    {"std::vector<EvaluateInfo>", &Value<std::vector<EvaluateInfo>>},
    {"std::vector<std::string>", &Value<std::vector<std::string>>},
    {"BaseCoursewareInfo", &Value<BaseCoursewareInfo>},
    {"std::vector<BaseCoursewareInfo>", &Value<std::vector<BaseCoursewareInfo>>},
    {"ClassroomInfo", &Value<ClassroomInfo>},
    {"StartCourseInfo", &Value<StartCourseInfo>},
    {"std::vector<ClassMemberInfo>", &Value<std::vector<ClassMemberInfo>>},
    {"CpuResult", &Value<CpuResult>},
    {"ApiResult", &Value<ApiResult>},
    {"BillInfo", &Value<BillInfo>},
    {"std::vector<H5DocItemInfo>", &Value<std::vector<H5DocItemInfo>>},
    {"H5DocItemInfoVec", &Value<H5DocItemInfoVec>},
    {"H5DocItemInfoVec&", &Value<H5DocItemInfoVec>},
    {"std::map<int, H5DocItemInfo>", &Value<std::map<int, H5DocItemInfo>>},
    {"PeerCallBasicInfo", &Value<PeerCallBasicInfo>},
    {"std::vector<BillInfo>", &Value<std::vector<BillInfo>>},
    {"nim::SessionData", &Value<nim::SessionData>},
    {"std::list<nim::TeamMemberProperty>", &Value<std::list<nim::TeamMemberProperty>>},
    {"nim::SendMessageArc", &Value<nim::SendMessageArc>},
    {"BillOne2One", &Value<BillOne2One>},
    {"UpdateInfo", &Value<UpdateInfo>},
    {"NewFriendsInfoVec", &Value<NewFriendsInfoVec>},
    {"NewFriendsInfo", &Value<NewFriendsInfo>},
    {"std::vector<CourseVideoItemInfo>", &Value<std::vector<CourseVideoItemInfo>>},
    {"VideoItemInfoVec", &Value<VideoItemInfoVec>},
    {"VideoItemInfoVec&", &Value<VideoItemInfoVec>},
    {"CourseVideoItemInfo", &Value<CourseVideoItemInfo>},
    {"CourseVideoItemInfo&", &Value<CourseVideoItemInfo>},
    {"CoursewareBoardInfo", &Value<CoursewareBoardInfo>},
    {"ClassCourseDetailInfoVec", &Value<ClassCourseDetailInfoVec>},
    {"DirInfo", &Value<DirInfo>},
    {"DirInfo&", &Value<DirInfo>},
    {"DirInfoVec", &Value<DirInfoVec>},
    {"DirInfoVec&", &Value<DirInfoVec>},
    {"CourseCondition&", &Value<CourseCondition>},
    {"CourseCondition", &Value<CourseCondition>},
    {"IncomeDetailInfo", &Value<IncomeDetailInfo>},
    {"CreateCourseSuccessInfo", &Value<CreateCourseSuccessInfo>},
    {"BannerInfo", &Value<BannerInfo>},
    {"BannerInfo&", &Value<BannerInfo>},
    {"StudentCaseInfoMap", &Value<StudentCaseInfoMap>},
    {"nim::QueryMsglogResult", &Value<nim::QueryMsglogResult>},
    {"std::vector<__int64>", &Value<std::vector<int64_t>>},
    {"std::vector<int64_t>", &Value<std::vector<int64_t>>},
    {"UploadImage", &Value<UploadImage>},
    {"std::vector<UploadImage>", &Value<std::vector<UploadImage>>},
    {"DownloadThamnailsInfo", &Value<DownloadThamnailsInfo>},
    {"DownloadThamnailsInfo&", &Value<DownloadThamnailsInfo>},
    {"CommonCommandInfoVec", &Value<CommonCommandInfoVec>},
    {"MyStudentInfo", &Value<MyStudentInfo>},
    {"MyStudentInfo&", &Value<MyStudentInfo>},
    {"std::vector<MyStudentInfo>", &Value<std::vector<MyStudentInfo>>},
    {"std::map<std::string, std::wstring>", &Value<std::map<std::string, std::wstring>>},
    {"ChannelLineInfo", &Value<ChannelLineInfo>},
    {"ChannelLineInfo&", &Value<ChannelLineInfo>},
    {"std::vector<ChannelLineInfo>&", &Value<std::vector<ChannelLineInfo>>},
    {"std::vector<ChannelLineInfo>", &Value<std::vector<ChannelLineInfo>>},
    {"std::vector<SearchStudentInfo>", &Value<std::vector<SearchStudentInfo>>},
    {"std::vector<SearchStudentInfo>&", &Value<std::vector<SearchStudentInfo>>},
    {"SearchStudentInfo&", &Value<SearchStudentInfo>},
    {"SearchStudentInfo", &Value<SearchStudentInfo>},
    {"ClassMemberInfo", &Value<ClassMemberInfo>},
    {"std::map<int64_t,double>", &Value<std::map<int64_t, double>>},
    {"std::vector<BillBannerInfo>", &Value<std::vector<BillBannerInfo>>},
    // Beyond that list: names our own signals write (wide strings are
    // std::u16string here).
    {"std::u16string", &Value<std::u16string>},
    {"std::map<std::string, std::u16string>", &Value<std::map<std::string, std::u16string>>},
    {"H5DocItemInfo", &Value<H5DocItemInfo>},
    {"ClientLogEvent", &Value<ClientLogEvent>},
    {"QString&", &Value<QString>},
    {"Country", &Value<Country>},
};

}  // namespace

// Handed to the start-up plan as a plain function, so it takes no arguments and reports nothing
// back. Running it again would pass the same pairs to Qt, which then finds the names already bound
// to the same types.
void RegisterMetaTypes() {
  // The loop takes its length from the array, so a new row is picked up here and in MetaTypeNames
  // without a count to keep in step.
  for (const MetaTypeEntry& entry : kEntries) {
    // The row's name is passed back into its own function, because Value<T> knows the type but not
    // the spelling. For the row "QString&" this runs Value<QString>("QString&"), which calls
    // qRegisterMetaType<QString>("QString&").
    entry.registrar(entry.name);
  }
}

// Reads the table and not Qt's registry, so the answer is the same before and after
// RegisterMetaTypes and is no proof that registration has run. To check that, look each name up in
// Qt.
std::vector<const char*> MetaTypeNames() {
  std::vector<const char*> names;
  for (const MetaTypeEntry& entry : kEntries) {
    // Only the pointer is copied. The text belongs to the program's literals, so a caller must not
    // free it, may keep it after the vector is gone, and should compare names by their characters
    // and not by address.
    names.push_back(entry.name);
  }
  return names;
}
