/*
 * Checks that the names RegisterMetaTypes registers let Qt find each record type by name, which
 * queued signals rely on when their arguments cross threads. One test compares a table of names
 * with the ids from qMetaTypeId, two emit real signals from a std::thread and take them in on the
 * test's own event loop, and the last scans the headers under VEXA_SOURCE_DIR for signal argument
 * types and looks each one up. Every test calls RegisterMetaTypes itself, so each can run alone
 * and repeated registration has to be harmless. The sender and receiver classes are declared in
 * this .cpp, hence the .moc include at its end.
 */
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QMetaType>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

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
#include "foundation/records/heart_data_check.h"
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
#include "shell/startup/meta_type_list.h"
#include "tests/support/wait_until.h"

namespace {

// Declared names register themselves on first use of qMetaTypeId, so every
// name is resolved before any id is asked for.
TEST(MetaTypeListTest, RegisteredNamesResolveToTheRecords) {
  RegisterMetaTypes();
  // Pairs a registered spelling with the type it must stand for. A spelling with a trailing & is
  // expected to give the id of the plain record, and two spellings may share one id, as
  // ErrorSubjectItemVector and std::vector<ErrorSubjectItem> do.
  const struct {
    const char* name;
    // A function pointer and not an id, because filling the table with ids would already call
    // qMetaTypeId for each record.
    int (*id)();
  } names[] = {
      {"AgoraNimAccount", &qMetaTypeId<AgoraNimAccount>},
      {"BannerInfo", &qMetaTypeId<BannerInfo>},
      {"HeartDataCheck", &qMetaTypeId<HeartDataCheck>},
      {"BannerInfo&", &qMetaTypeId<BannerInfo>},
      {"BaseCoursewareInfo", &qMetaTypeId<BaseCoursewareInfo>},
      {"BaseEvaluationInfo", &qMetaTypeId<BaseEvaluationInfo>},
      {"BillBasicInfo", &qMetaTypeId<BillBasicInfo>},
      {"BillClassCourse", &qMetaTypeId<BillClassCourse>},
      {"BillInfo", &qMetaTypeId<BillInfo>},
      {"std::vector<BillInfo>", &qMetaTypeId<std::vector<BillInfo>>},
      {"BillOne2One", &qMetaTypeId<BillOne2One>},
      {"ChannelLineInfo", &qMetaTypeId<ChannelLineInfo>},
      {"ChannelLineInfo&", &qMetaTypeId<ChannelLineInfo>},
      {"std::vector<ChannelLineInfo>", &qMetaTypeId<std::vector<ChannelLineInfo>>},
      {"std::vector<ChannelLineInfo>&", &qMetaTypeId<std::vector<ChannelLineInfo>>},
      {"ClassCourseDetailInfo", &qMetaTypeId<ClassCourseDetailInfo>},
      {"ClassCourseDetailInfoVec", &qMetaTypeId<ClassCourseDetailInfoVec>},
      {"ClassMemberInfo", &qMetaTypeId<ClassMemberInfo>},
      {"std::vector<ClassMemberInfo>", &qMetaTypeId<std::vector<ClassMemberInfo>>},
      {"ClassroomInfo", &qMetaTypeId<ClassroomInfo>},
      {"CourseCondition", &qMetaTypeId<CourseCondition>},
      {"CourseCondition&", &qMetaTypeId<CourseCondition>},
      {"CourseVideoItemInfo", &qMetaTypeId<CourseVideoItemInfo>},
      {"CourseVideoItemInfo&", &qMetaTypeId<CourseVideoItemInfo>},
      {"CoursewareBoardInfo", &qMetaTypeId<CoursewareBoardInfo>},
      {"CpuResult", &qMetaTypeId<CpuResult>},
      {"CreateCourseSuccessInfo", &qMetaTypeId<CreateCourseSuccessInfo>},
      {"DirInfo", &qMetaTypeId<DirInfo>},
      {"DirInfo&", &qMetaTypeId<DirInfo>},
      {"DirInfoVec", &qMetaTypeId<DirInfoVec>},
      {"DownloadThamnailsInfo", &qMetaTypeId<DownloadThamnailsInfo>},
      {"DownloadThamnailsInfo&", &qMetaTypeId<DownloadThamnailsInfo>},
      {"ErrorBookItem", &qMetaTypeId<ErrorBookItem>},
      {"IncomeDetailInfo", &qMetaTypeId<IncomeDetailInfo>},
      {"MyStudentInfo", &qMetaTypeId<MyStudentInfo>},
      {"MyStudentInfo&", &qMetaTypeId<MyStudentInfo>},
      {"std::vector<MyStudentInfo>", &qMetaTypeId<std::vector<MyStudentInfo>>},
      {"NewFriendsInfo", &qMetaTypeId<NewFriendsInfo>},
      {"NewFriendsInfoVec", &qMetaTypeId<NewFriendsInfoVec>},
      {"One2OneCallInfo", &qMetaTypeId<One2OneCallInfo>},
      {"PeerCallBasicInfo", &qMetaTypeId<PeerCallBasicInfo>},
      {"SearchStudentInfo", &qMetaTypeId<SearchStudentInfo>},
      {"SearchStudentInfo&", &qMetaTypeId<SearchStudentInfo>},
      {"std::vector<SearchStudentInfo>", &qMetaTypeId<std::vector<SearchStudentInfo>>},
      {"std::vector<SearchStudentInfo>&", &qMetaTypeId<std::vector<SearchStudentInfo>>},
      {"StartCourseInfo", &qMetaTypeId<StartCourseInfo>},
      {"TeacherBasicInfo", &qMetaTypeId<TeacherBasicInfo>},
      {"UpdateInfo", &qMetaTypeId<UpdateInfo>},
      {"std::vector<BillBannerInfo>", &qMetaTypeId<std::vector<BillBannerInfo>>},
      {"BillClassCourseStudentVec", &qMetaTypeId<BillClassCourseStudentVec>},
      {"BillDetailInfoVec", &qMetaTypeId<BillDetailInfoVec>},
      {"ExclusiveBillInfoVec", &qMetaTypeId<ExclusiveBillInfoVec>},
      {"ClassCourseIntentStudentInfoVec", &qMetaTypeId<ClassCourseIntentStudentInfoVec>},
      {"CommonCommandInfoVec", &qMetaTypeId<CommonCommandInfoVec>},
      {"std::vector<UploadImage>", &qMetaTypeId<std::vector<UploadImage>>},
      {"ErrorSubjectItemVector", &qMetaTypeId<ErrorSubjectItemVector>},
      {"std::vector<ErrorSubjectItem>", &qMetaTypeId<ErrorSubjectItemVector>},
      {"std::vector<EvaluateInfo>", &qMetaTypeId<std::vector<EvaluateInfo>>},
      {"H5DocItemInfo", &qMetaTypeId<H5DocItemInfo>},
      {"H5DocItemInfoVec", &qMetaTypeId<H5DocItemInfoVec>},
      {"std::map<int, H5DocItemInfo>", &qMetaTypeId<H5DocItemInfoMap>},
      {"VideoItemInfoVec", &qMetaTypeId<VideoItemInfoVec>},
      {"__int64", &qMetaTypeId<int64_t>},
      {"uint32_t", &qMetaTypeId<uint32_t>},
  };
  std::vector<int> resolved;
  for (const auto& entry : names) {
    // An unregistered name gives QMetaType::UnknownType, which cannot equal the id of a declared
    // type, so the loop below reports it by name.
    resolved.push_back(QMetaType::type(entry.name));
  }
  for (size_t i = 0; i < resolved.size(); ++i) {
    EXPECT_EQ(resolved[i], names[i].id()) << names[i].name;
  }
}

// Emits records as a task thread's manager would.
class RecordSender : public QObject {
  Q_OBJECT
signals:
  // Both arguments are passed by value and are copied into the queued event, so they need a meta
  // type that can copy and destroy them.
  void SignalRecords(ClassCourseDetailInfo course, ErrorSubjectItemVector notes);
};

TEST(MetaTypeListTest, RecordsCrossThreadsThroughQueuedSignals) {
  RegisterMetaTypes();
  RecordSender sender;
  QObject receiver;
  ClassCourseDetailInfo received_course;
  ErrorSubjectItemVector received_notes;
  bool received = false;
  // The receiver lives on the test's thread, so the lambda runs there, inside processEvents. That
  // is why plain locals can be written and read without a lock.
  QObject::connect(
      &sender, &RecordSender::SignalRecords, &receiver,
      [&](ClassCourseDetailInfo course, ErrorSubjectItemVector notes) {
        received_course = course;
        received_notes = notes;
        received = true;
      },
      Qt::QueuedConnection);

  // The records are locals of the task, so what arrives later can only be the copies held by the
  // queued event.
  std::thread task([&sender] {
    ClassCourseDetailInfo course;
    course.title = u"代数";
    course.itemList.resize(2);
    ErrorSubjectItem note;
    note.name = u"错题";
    emit sender.SignalRecords(course, {note});
  });
  // The thread has ended before any event is processed: the call is already waiting in the
  // receiver's queue, and sender is no longer in use elsewhere.
  task.join();

  // Limits the wait to 5000 ms, so a signal that is never delivered fails at the assertion below
  // and does not hang the run.
  const QDeadlineTimer deadline(5000);
  while (!received && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_TRUE(received);
  EXPECT_EQ(received_course.title, u"代数");
  EXPECT_EQ(received_course.itemList.size(), 2u);
  // The task never sets discount, so 1.0 must be the record's own default, carried over together
  // with the fields that were set.
  EXPECT_DOUBLE_EQ(received_course.discount, 1.0);
  // An assertion and not an expectation, since the next line indexes element 0.
  ASSERT_EQ(received_notes.size(), 1u);
  EXPECT_EQ(received_notes[0].name, u"错题");
}

// Carries a record by non-const reference, the written form some signals use.
class DirSender : public QObject {
  Q_OBJECT
signals:
  void SignalDirs(DirInfoVec& dirs);
};

// A real class with a moc-generated slot, because SLOT() finds its target by signature and could
// not name a lambda.
class DirReceiver : public QObject {
  Q_OBJECT
public:
  DirInfoVec received;
  bool called = false;
public slots:
  void SlotDirs(DirInfoVec& dirs) {
    // The reference points at the queued event's own copy, which is destroyed after delivery, so
    // the contents have to be copied out here.
    received = dirs;
    called = true;
  }
};

// Qt's normalized signatures drop a const reference but keep a plain &, so the name needed here is
// "DirInfoVec&" and not just "DirInfoVec". With an explicit queued type, connect itself fails when
// that name is unknown, and the assertion around it stops the test before a thread starts.
TEST(MetaTypeListTest, ReferenceNameCarriesItsRecordThroughAQueuedCall) {
  RegisterMetaTypes();
  DirSender sender;
  DirReceiver receiver;
  // A connection by signature looks the argument up by its written name.
  ASSERT_TRUE(QObject::connect(&sender, SIGNAL(SignalDirs(DirInfoVec&)), &receiver,
                               SLOT(SlotDirs(DirInfoVec&)), Qt::QueuedConnection));
  std::thread task([&sender] {
    DirInfoVec dirs(1);
    dirs[0].folder_name = u"讲义";
    emit sender.SignalDirs(dirs);
  });
  task.join();
  ASSERT_TRUE(WaitUntil([&receiver] {
    // The condition runs the event loop itself, since the queued slot is called only from there.
    QCoreApplication::processEvents();
    return receiver.called;
  }));
  ASSERT_EQ(receiver.received.size(), 1u);
  EXPECT_EQ(receiver.received[0].folder_name, u"讲义");
}

TEST(MetaTypeListTest, EveryNameIsListedOnceAndResolves) {
  RegisterMetaTypes();
  QSet<QByteArray> seen;
  for (const char* name : MetaTypeNames()) {
    // Spellings are compared in Qt's normalized form, so "std::map<int, X>" and "std::map<int,X>"
    // count as one name, while "X" and "X&" stay two.
    const QByteArray normalized = QMetaObject::normalizedType(name);
    EXPECT_FALSE(seen.contains(normalized)) << name;
    seen.insert(normalized);
    EXPECT_NE(QMetaType::type(normalized), QMetaType::UnknownType) << name;
  }
}

// The argument types of every signal declared in the tree's headers, as
// written (the parameter names dropped).
QSet<QByteArray> SignalArgumentTypes() {
  const QString root = QString::fromLocal8Bit(qgetenv("VEXA_SOURCE_DIR"));
  // Captures the text after "signals:" up to the nearest access label or closing "};". The [^:]*:
  // part lets "public slots:" end a section as well as "public:". The dot has to match line breaks
  // because a section spans several lines.
  const QRegularExpression section(
      R"(\bsignals\s*:(.*?)(?:\b(?:public|protected|private)\b[^:]*:|\};))",
      QRegularExpression::DotMatchesEverythingOption);
  // The capture is the raw parameter list between the parentheses, which may be empty.
  const QRegularExpression signal(R"(\bvoid\s+\w+\s*\(([^)]*)\))");
  // Splits off a trailing parameter name: "DirInfoVec& dirs" gives "DirInfoVec&". A lone "int" or
  // "std::vector<BillInfo>" does not match and is then used whole.
  const QRegularExpression name(R"(^(.*[\w>&*\s])\s+\w+$)");
  QSet<QByteArray> types;
  QDirIterator it(root, {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // A plain prefix test, so it skips whatever path starts with root/build or root/tests; signals
    // declared for tests are not part of the program being checked.
    if (path.startsWith(root + "/build") || path.startsWith(root + "/tests")) {
      continue;
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    for (auto s = section.globalMatch(text); s.hasNext();) {
      const QString body = s.next().captured(1);
      for (auto m = signal.globalMatch(body); m.hasNext();) {
        // Turns line breaks and runs of blanks into single spaces, so a parameter list written
        // over several lines reads as one.
        QString params = m.next().captured(1).simplified();
        // Commas inside template brackets must not split a parameter. In "std::map<int, X> m, int
        // id" the first comma is met at depth 1 and is swapped for the 0x1f character, the second
        // at depth 0 stays, and the split gives two parameters.
        int depth = 0;
        for (QChar& c : params) {
          // Adds 1 for '<', takes 1 off for '>' and leaves the depth alone for other characters.
          depth += (c == '<') - (c == '>');
          if (c == ',' && depth > 0) {
            c = QChar(0x1f);
          }
        }
        for (QString param : params.split(',', Qt::SkipEmptyParts)) {
          // Puts the hidden commas back and cuts a default value at the first '=', so "int sub =
          // 0" becomes "int sub" and then "int" below.
          param = param.replace(QChar(0x1f), ',').section('=', 0, 0).trimmed();
          const auto named = name.match(param);
          const QString type = named.hasMatch() ? named.captured(1).trimmed() : param;
          // Normalizing gives the form Qt looks up, so "const QString&" is stored as "QString",
          // and the set merges repeats across headers.
          types.insert(QMetaObject::normalizedType(type.toUtf8().constData()));
        }
      }
    }
  }
  return types;
}

// A queued signal whose argument type name is not registered is dropped with
// only a warning; pointers to QObject classes register themselves.
TEST(MetaTypeListTest, EverySignalArgumentTypeOfTheProgramIsRegistered) {
  RegisterMetaTypes();
  const QSet<QByteArray> types = SignalArgumentTypes();
  // A scan that found no signals, for example with a wrong root, would otherwise pass with nothing
  // checked.
  ASSERT_FALSE(types.isEmpty());
  for (const QByteArray& type : types) {
    if (type.endsWith('*')) {
      continue;
    }
    EXPECT_NE(QMetaType::type(type), QMetaType::UnknownType) << type.constData();
  }
}

}  // namespace

#include "meta_type_list_test.moc"
