/*
 * Pins down the values a freshly made record holds and checks that a copied record shares nothing
 * with its source. The first tests build records with no arguments and compare the members that
 * callers can read before any real data arrives. The copy checks are written once, as a typed
 * test, and run for each struct listed in CopyCases. Such a struct names a record type and
 * supplies Fill, Change and Key; the test fills a source, copies it in two ways, changes the
 * copies and compares keys. Fill has to run before Change or Key, because several of these read
 * the first element of a list.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

#include "foundation/literal_text.h"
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

// The name comes from the text table, while the other members have fixed defaults.
TEST(RecordsTest, DefaultMemberIsAMutedEmptyPlace) {
  const ClassMemberInfo member;
  EXPECT_EQ(member.nickName, GetLiteralTextW("empty_position"));
  // The comparison above would also hold if both sides were empty, so this line demands that a
  // text was really found.
  EXPECT_FALSE(member.nickName.empty());
  EXPECT_EQ(member.speakState, 2);
  EXPECT_EQ(member.videoSlot, -1);
  EXPECT_EQ(member.identity, 0);
  EXPECT_TRUE(member.accountId.empty());
}

// The text table is loaded once per process, so a table without the key is
// only seen by a fresh process started where no table lies.
TEST(RecordsTest, MemberNameIsEmptyWithoutTheEmptyPlaceText) {
  // The threadsafe style starts the test program anew for the child. A plain fork would inherit a
  // text table that an earlier test had already loaded, and the name would not be empty.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto name_is_empty = [] {
    QTemporaryDir empty_folder;
    // This runs inside the statement given to EXPECT_EXIT, so the child alone changes its working
    // folder and later tests keep theirs. It must come before the first ClassMemberInfo, whose
    // construction looks up the text.
    QDir::setCurrent(empty_folder.path());
    return ClassMemberInfo().nickName.empty();
  };
  // The child reports through its exit code: 0 for an empty name, 1 for a name that was found.
  EXPECT_EXIT(std::exit(name_is_empty() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The prices are already non-zero here, so a positive minPrice does not show that an answer has
// arrived; valid is the member that stays false.
TEST(RecordsTest, DefaultConditionUntilTheServiceAnswers) {
  const CourseCondition condition;
  EXPECT_DOUBLE_EQ(condition.minPrice, 10.0);
  EXPECT_DOUBLE_EQ(condition.techRatio, 1.0);
  EXPECT_DOUBLE_EQ(condition.stuNumRatio, 0.3);
  EXPECT_FALSE(condition.valid);
  EXPECT_TRUE(condition.priceList.empty());
}

// The index and coursewareId start at -1 but kind starts at 0, so clearing the record to zeros
// would not give the same state.
TEST(RecordsTest, DefaultBoardIsFourHundredByThreeHundredWithoutUploader) {
  const CoursewareBoardInfo board;
  EXPECT_EQ(board.width, 400);
  EXPECT_EQ(board.height, 300);
  EXPECT_EQ(board.uploadSource, 2);
  EXPECT_EQ(board.index, -1);
  EXPECT_EQ(board.kind, 0);
  EXPECT_EQ(board.coursewareId, -1);
  EXPECT_TRUE(board.drawEnabled);
  EXPECT_FALSE(board.centreImage);
  EXPECT_TRUE(board.isNew);
  EXPECT_EQ(board.board, nullptr);
  EXPECT_TRUE(board.boards.empty());
}

// The discount is a factor, so 1.0 leaves a price as it is, where 0.0 would wipe it out. The
// course id is the text "-1", so a test for an empty id does not find an unfilled course.
TEST(RecordsTest, DefaultClassCourseIsFullPriceAndUnfilled) {
  const ClassCourseDetailInfo course;
  EXPECT_DOUBLE_EQ(course.discount, 1.0);
  EXPECT_EQ(course.courseId, "-1");
  EXPECT_DOUBLE_EQ(course.price, 0.0);
  EXPECT_TRUE(course.title.empty());
  EXPECT_TRUE(course.currentItem.id.empty());
  EXPECT_EQ(course.nextItem.startTime, 0);
  EXPECT_TRUE(course.itemList.empty());
}

TEST(RecordsTest, OtherDefaultsThatAreNotEmpty) {
  EXPECT_EQ(BannerInfo().index, -1);
  EXPECT_EQ(BaseCoursewareInfo().id, -1);
  EXPECT_EQ(CourseVideoItemInfo().persistent_code, -1);
  EXPECT_EQ(IncomeDetailInfo().courseId, "-1");
  EXPECT_EQ(BillDetailInfo().recordId, -1);
  EXPECT_EQ(BillBannerInfo().showType, 1);
  EXPECT_EQ(H5DocItemInfo().page_layout, 1);
  EXPECT_EQ(H5DocItemInfo().state, -5);

  // A const object without an initializer compiles only if the class has its own default
  // constructor or gives its plain members default values. Removing such a default can therefore
  // stop this line from building.
  const ClassroomInfo room;
  EXPECT_EQ(room.maxUserCnt, 200);
  EXPECT_FALSE(room.canStartCourse);
  EXPECT_TRUE(room.course.id.empty());

  const One2OneCallInfo call;
  EXPECT_TRUE(call.isCaller);
  EXPECT_FALSE(call.isTrialCourse);
  EXPECT_EQ(call.inviteMethod, 1);
  EXPECT_EQ(call.audioService, 1);
  EXPECT_EQ(call.dataService, 1);

  const ErrorSubjectItem note;
  EXPECT_EQ(note.spareInt1, -1);
  EXPECT_EQ(note.spareInt2, -1);
  EXPECT_EQ(note.id, 0);
}

// Each record with a text and a list that a copy must not share.
struct MemberCase {
  using Record = ClassMemberInfo;
  static void Fill(Record& r) { r.nickName = u"Li"; }
  static void Change(Record& r) { r.nickName += u" Wang"; }
  // make_tuple copies the fields, so a key is a snapshot. With std::tie the key taken before the
  // changes would refer to the source itself, and comparing the two would succeed whatever
  // happened.
  static auto Key(const Record& r) { return std::make_tuple(r.nickName); }
};
// Both a text and a list change: the key goes from "m" with {30.0} to "mn" with {30.0, 40.0}.
struct ConditionCase {
  using Record = CourseCondition;
  static void Fill(Record& r) {
    r.message = "m";
    r.priceList = {30.0};
  }
  static void Change(Record& r) {
    r.message += "n";
    r.priceList.push_back(40.0);
  }
  static auto Key(const Record& r) { return std::make_tuple(r.message, r.priceList); }
};
struct BoardCase {
  using Record = CoursewareBoardInfo;
  static void Fill(Record& r) {
    r.title = u"deck";
    r.pageUrls = {"p1"};
  }
  static void Change(Record& r) {
    r.title += u"2";
    r.pageUrls.push_back("p2");
  }
  static auto Key(const Record& r) { return std::make_tuple(r.title, r.pageUrls); }
};
// Covers a text in a nested record and texts inside list elements. The key goes from "one", 1,
// "first" to "one!", 2, "first!".
struct ClassCourseCase {
  using Record = ClassCourseDetailInfo;
  static void Fill(Record& r) {
    r.currentItem.title = u"one";
    r.itemList.resize(1);
    r.itemList[0].title = u"first";
  }
  static void Change(Record& r) {
    r.currentItem.title += u"!";
    // The existing element is edited before the list grows. Growing may move the elements to new
    // storage, and an edit made after that could miss storage shared with the source.
    r.itemList[0].title += u"!";
    r.itemList.emplace_back();
  }
  static auto Key(const Record& r) {
    // Reading itemList[0] needs a filled record; on a default one the list is empty and the access
    // is undefined.
    return std::make_tuple(r.currentItem.title, r.itemList.size(), r.itemList[0].title);
  }
};
struct CallCase {
  using Record = One2OneCallInfo;
  static void Fill(Record& r) {
    r.peerName = "Li";
    r.errorBookItems.resize(1);
    r.errorBookItems[0].title = u"note";
  }
  static void Change(Record& r) {
    r.peerName += "!";
    r.errorBookItems[0].title += u"!";
    r.errorBookItems.emplace_back();
  }
  static auto Key(const Record& r) {
    return std::make_tuple(r.peerName, r.errorBookItems.size(), r.errorBookItems[0].title);
  }
};
// The record's own text is not touched here; the check rests on the list length and a text within
// its first element.
struct StudentCase {
  using Record = MyStudentInfo;
  static void Fill(Record& r) {
    r.cardInfos.resize(1);
    r.cardInfos[0].msg = "card";
  }
  static void Change(Record& r) {
    r.cardInfos[0].msg += "!";
    r.cardInfos.emplace_back();
  }
  static auto Key(const Record& r) {
    return std::make_tuple(r.cardInfos.size(), r.cardInfos[0].msg);
  }
};
struct ErrorNoteCase {
  using Record = ErrorSubjectItem;
  static void Fill(Record& r) {
    r.name = u"note";
    r.pages = {"a"};
  }
  static void Change(Record& r) {
    r.name += u"!";
    r.pages.push_back("b");
  }
  static auto Key(const Record& r) { return std::make_tuple(r.name, r.pages); }
};
struct BillCase {
  using Record = BillClassCourse;
  static void Fill(Record& r) {
    r.listenRecords.resize(1);
    r.listenRecords[0].studentName = u"Li";
  }
  static void Change(Record& r) {
    r.listenRecords[0].studentName += u"!";
    r.listenRecords.emplace_back();
  }
  static auto Key(const Record& r) {
    return std::make_tuple(r.listenRecords.size(), r.listenRecords[0].studentName);
  }
};

template <typename Case>
class RecordCopyTest : public ::testing::Test {};

using CopyCases = ::testing::Types<MemberCase, ConditionCase, BoardCase, ClassCourseCase, CallCase,
                                   StudentCase, ErrorNoteCase, BillCase>;
// A new case struct takes part only once it is listed in CopyCases; left out, it compiles but is
// not run.
TYPED_TEST_SUITE(RecordCopyTest, CopyCases);

TYPED_TEST(RecordCopyTest, ChangingACopyLeavesTheSourceAlone) {
  using Record = typename TypeParam::Record;
  Record source;
  TypeParam::Fill(source);
  const auto before = TypeParam::Key(source);

  Record constructed = source;
  TypeParam::Change(constructed);
  // Declaring first and assigning on the next line uses copy assignment. Written as one statement
  // it would be copy construction again.
  Record assigned;
  assigned = source;
  TypeParam::Change(assigned);

  EXPECT_EQ(TypeParam::Key(source), before);
  // Shows that Change really alters the key; without this, a Change that did nothing would let the
  // check on the source pass.
  EXPECT_NE(TypeParam::Key(constructed), before);
  // Both copies started from the same source and had the same change, so equal keys show that
  // assignment carries over the same fields as construction.
  EXPECT_EQ(TypeParam::Key(assigned), TypeParam::Key(constructed));
}
