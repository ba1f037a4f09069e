/*
 * Hands the record types to RegisterRecordMetaType, each with the text under which Qt is to find
 * it at run time. RegisterRecordMetaTypes is the way in and runs five private helpers, which split
 * the list by area and do not use each other's results. A queued connection looks an argument's
 * type up by the name spelled in the signal's signature, so the strings here have to agree with
 * those spellings, whether alias or full template. The registration has to run before the first
 * queued signal that carries one of these types.
 */
#include "foundation/records/record_meta_types.h"

#include "foundation/meta_types.h"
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
#include "foundation/records/evaluate_info.h"
#include "foundation/records/exclusive_bill_info.h"
#include "foundation/records/h5_doc_item_info.h"
#include "foundation/records/income_detail_info.h"
#include "foundation/records/my_student_info.h"
#include "foundation/records/new_friends_info.h"
#include "foundation/records/one2one_call_info.h"
#include "foundation/records/peer_call_basic_info.h"
#include "foundation/records/search_student_info.h"
#include "foundation/records/start_course_info.h"
#include "foundation/records/teacher_basic_info.h"
#include "foundation/records/update_info.h"
#include "foundation/records/upload_image.h"

namespace {

// A record and a list of it are two separate types to Qt, so BillInfo and its vector each need a
// line. Where Qt finds no type under a name, a queued connection cannot copy the argument and the
// slot does not run.
void RegisterCallAndLessonRecords() {
  RegisterRecordMetaType<AgoraNimAccount>("AgoraNimAccount");
  RegisterRecordMetaType<One2OneCallInfo>("One2OneCallInfo");
  RegisterRecordMetaType<PeerCallBasicInfo>("PeerCallBasicInfo");
  RegisterRecordMetaType<BillInfo>("BillInfo");
  RegisterRecordMetaType<std::vector<BillInfo>>("std::vector<BillInfo>");
  // The text is the alias, because Qt compares names as written in a signature and does not look
  // through a C++ alias.
  RegisterRecordMetaType<CommonCommandInfoVec>("CommonCommandInfoVec");
  RegisterRecordMetaType<std::vector<UploadImage>>("std::vector<UploadImage>");
  RegisterRecordMetaType<CoursewareBoardInfo>("CoursewareBoardInfo");
  RegisterRecordMetaType<CpuResult>("CpuResult");
  RegisterRecordMetaType<UpdateInfo>("UpdateInfo");
  // The second name serves signatures that take a plain reference: Qt strips "const &" when it
  // normalizes a signature but keeps a lone "&", so that spelling is looked up as a name of its
  // own.
  RegisterRecordMetaType<ChannelLineInfo>("ChannelLineInfo", "ChannelLineInfo&");
  RegisterRecordMetaType<std::vector<ChannelLineInfo>>("std::vector<ChannelLineInfo>",
                                                       "std::vector<ChannelLineInfo>&");
}

// Mixes single records, lists under their alias and one map; a signal that changes its parameter's
// spelling needs the matching text here.
void RegisterCoursewareRecords() {
  RegisterRecordMetaType<BaseCoursewareInfo>("BaseCoursewareInfo");
  RegisterRecordMetaType<H5DocItemInfo>("H5DocItemInfo");
  RegisterRecordMetaType<H5DocItemInfoVec>("H5DocItemInfoVec");
  // The template argument is the alias but the text is the written-out map, so signatures are
  // expected to spell the map in full.
  RegisterRecordMetaType<H5DocItemInfoMap>("std::map<int, H5DocItemInfo>");
  RegisterRecordMetaType<CourseVideoItemInfo>("CourseVideoItemInfo", "CourseVideoItemInfo&");
  RegisterRecordMetaType<VideoItemInfoVec>("VideoItemInfoVec");
  RegisterRecordMetaType<DirInfo>("DirInfo", "DirInfo&");
  RegisterRecordMetaType<DirInfoVec>("DirInfoVec");
  RegisterRecordMetaType<DownloadThamnailsInfo>("DownloadThamnailsInfo", "DownloadThamnailsInfo&");
  RegisterRecordMetaType<ErrorBookItem>("ErrorBookItem");
  // One type under two names, so signatures may use either the alias or the written-out vector.
  RegisterRecordMetaType<ErrorSubjectItemVector>("ErrorSubjectItemVector",
                                                 "std::vector<ErrorSubjectItem>");
}

// ClassCourseIntentStudentInfo is registered as a list only; a signal carrying a single one would
// need its own line.
void RegisterClassRecords() {
  RegisterRecordMetaType<ClassMemberInfo>("ClassMemberInfo");
  RegisterRecordMetaType<std::vector<ClassMemberInfo>>("std::vector<ClassMemberInfo>");
  RegisterRecordMetaType<ClassroomInfo>("ClassroomInfo");
  RegisterRecordMetaType<StartCourseInfo>("StartCourseInfo");
  RegisterRecordMetaType<ClassCourseDetailInfo>("ClassCourseDetailInfo");
  RegisterRecordMetaType<ClassCourseDetailInfoVec>("ClassCourseDetailInfoVec");
  RegisterRecordMetaType<ClassCourseIntentStudentInfoVec>("ClassCourseIntentStudentInfoVec");
  RegisterRecordMetaType<CourseCondition>("CourseCondition", "CourseCondition&");
  RegisterRecordMetaType<CreateCourseSuccessInfo>("CreateCourseSuccessInfo");
  RegisterRecordMetaType<BaseEvaluationInfo>("BaseEvaluationInfo");
  RegisterRecordMetaType<IncomeDetailInfo>("IncomeDetailInfo");
}

// The reference names follow the signals' parameters, not the records, which is why MyStudentInfo
// has one and NewFriendsInfo does not.
void RegisterStudentAndHomeRecords() {
  RegisterRecordMetaType<MyStudentInfo>("MyStudentInfo", "MyStudentInfo&");
  RegisterRecordMetaType<std::vector<MyStudentInfo>>("std::vector<MyStudentInfo>");
  RegisterRecordMetaType<NewFriendsInfo>("NewFriendsInfo");
  RegisterRecordMetaType<NewFriendsInfoVec>("NewFriendsInfoVec");
  RegisterRecordMetaType<SearchStudentInfo>("SearchStudentInfo", "SearchStudentInfo&");
  RegisterRecordMetaType<std::vector<SearchStudentInfo>>("std::vector<SearchStudentInfo>",
                                                         "std::vector<SearchStudentInfo>&");
  RegisterRecordMetaType<std::vector<EvaluateInfo>>("std::vector<EvaluateInfo>");
  RegisterRecordMetaType<BannerInfo>("BannerInfo", "BannerInfo&");
  RegisterRecordMetaType<TeacherBasicInfo>("TeacherBasicInfo");
}

// Details, exclusive bills, class students and banners are registered here as lists, without their
// single elements.
void RegisterBillRecords() {
  RegisterRecordMetaType<BillBasicInfo>("BillBasicInfo");
  RegisterRecordMetaType<BillDetailInfoVec>("BillDetailInfoVec");
  RegisterRecordMetaType<ExclusiveBillInfoVec>("ExclusiveBillInfoVec");
  RegisterRecordMetaType<BillClassCourse>("BillClassCourse");
  RegisterRecordMetaType<BillClassCourseStudentVec>("BillClassCourseStudentVec");
  RegisterRecordMetaType<BillOne2One>("BillOne2One");
  RegisterRecordMetaType<std::vector<BillBannerInfo>>("std::vector<BillBannerInfo>");
}

}  // namespace

// The helpers are local to this source file, so a new one takes effect only once it is called
// here.
void RegisterRecordMetaTypes() {
  RegisterCallAndLessonRecords();
  RegisterCoursewareRecords();
  RegisterClassRecords();
  RegisterStudentAndHomeRecords();
  RegisterBillRecords();
}
