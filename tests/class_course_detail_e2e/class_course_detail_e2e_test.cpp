/*
 * Runs the class course pages against a live demo service: a test picks the first card of a tab,
 * waits for its detail and then acts as the teacher would, entering the room, contacting students
 * or cancelling the course. Answers arrive asynchronously, so results are polled with WaitUntil
 * before they are checked. The classroom window is replaced by a port that notes the room, and the
 * tests depend on the demo data being reset before each of them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "class_course/ui/base_course_item.h"
#include "class_course/ui/boxes/cancel_tip_box.h"
#include "class_course/ui/boxes/child_course_item.h"
#include "class_course/ui/boxes/class_stu_item.h"
#include "class_course/ui/boxes/stu_list_box.h"
#include "class_course/ui/class_course_entrance.h"
#include "class_course/ui/class_course_list_form_ex.h"
#include "class_course/ui/class_detail_form.h"
#include "classroom/classroom_manager.h"
#include "e2e_environment.h"
#include "foundation/literal_text.h"
#include "im/model/base_session_info.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/navigation/transfer_station.h"
#include "shell/startup/meta_type_list.h"
#include "shell/startup/student_hooks.h"
#include "tests/support/test_set_up.h"
#include "ui_kit/msg_confirm_box.h"
#include "ui_kit/windowed_row_list.h"
#include "tests/support/demo_data.h"

namespace {

// The manager's answers cross from the task threads as queued signals.
const bool kDetailMetaTypes =
    RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] { RegisterMetaTypes(); });

// Page 3 against the service, with the group class's window opener noted.
class ClassDetailE2eTest : public ::testing::Test {
protected:
  // The reset comes first because one test cancels a course and the others need the data as it
  // was.
  void SetUp() override {
    ASSERT_TRUE(UseDemoSessionOnResetData());
    ClassroomManager::WindowPort port;
    port.open = [this](const std::string& room, const ClassroomInfo&) { opened_.push_back(room); };
    ClassroomManager::GetInstance()->SetWindowPort(port);
  }
  // The port holds a pointer to this fixture, so it must not outlive the test.
  void TearDown() override { ClassroomManager::GetInstance()->SetWindowPort({}); }

  ClassDetailForm* Detail() const { return entrance_.DetailPage(); }

  // Opens the first card of a tab as the teacher's click does; its id.
  std::string OpenFirstCard(int tab) {
    ClassCourseListFormEx* list = entrance_.ListPage();
    list->Reload(tab);
    EXPECT_TRUE(WaitUntil([list] { return !list->Cards().empty(); }));
    // The expectation above does not stop the function, and front() on an empty list is undefined.
    // Callers compare the returned id with the page's course and stop there.
    if (list->Cards().empty()) {
      return "";
    }
    BaseCourseItem* card = list->Cards().front();
    const std::string id = card->GetCourseId();
    emit card->SignalItemClicked(id);
    EXPECT_EQ(entrance_.CurrentSubPage(), ClassCourseEntrance::kDetail);
    // The sub-page switches at once, but the course id changes only with the service's reply.
    EXPECT_TRUE(WaitUntil([this, id] { return Detail()->Course().courseId == id; })) << id;
    return id;
  }

  ClassCourseEntrance entrance_;
  std::vector<std::string> opened_;
};

TEST_F(ClassDetailE2eTest, TheOngoingDemoCourseShowsItsRunningLessonAndEntersItsRoom) {
  const std::string id = OpenFirstCard(1);
  ASSERT_EQ(Detail()->Course().courseId, id);
  ClassDetailForm* detail = Detail();
  EXPECT_EQ(detail->Label("lb_course_title")->text(), QString::fromUtf8("初二数学·一次函数精讲"));
  EXPECT_EQ(detail->Label("lb_course_count")->text(), GetLiteralText("state_classing"));
  EXPECT_FALSE(detail->Child("btn_enter_continue")->isHidden());
  EXPECT_FALSE(detail->Child("btn_end")->isHidden());
  EXPECT_EQ(detail->Outline()->findChildren<ChildCourseItem*>().size(), 8);
  // The QR code comes from a request of its own, after the detail, so it needs a separate wait.
  EXPECT_TRUE(WaitUntil(
      [detail] { return !detail->Label("lb_qrcode")->pixmap(Qt::ReturnByValue).isNull(); }));

  detail->Button("btn_enter_continue")->click();
  EXPECT_TRUE(WaitUntil([this] { return !opened_.empty(); }));
  EXPECT_EQ(opened_, std::vector<std::string>{kDemoRoom});
  // Asks the service itself, so the test covers the entry as registered there and not just the
  // window request noted here.
  const Json::Value rooms = Control().GetJson("/_control/classroom/state")["rooms"];
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0]["course_id"].asString(), id);
  EXPECT_TRUE(rooms[0]["entered"].asBool());
}

TEST_F(ClassDetailE2eTest, ItsStudentsChatWithFriendsAndAskTheOthers) {
  const std::string id = OpenFirstCard(1);
  ASSERT_EQ(Detail()->Course().courseId, id);
  const ClassCourseDetailInfo& course = Detail()->Course();
  std::vector<std::string> chats;
  std::vector<std::string> asked;
  const StudentHooks saved = GetStudentHooks();
  // The hooks are global, so the saved set is put back once the clicks are done.
  GetStudentHooks().show_add_friend.Set([&asked](const std::string& student) {
    asked.push_back(student);
  });
  // A friend's chat opens as the messages page with her conversation.
  const QMetaObject::Connection opening = QObject::connect(
      TransferStation::GetInstance(), &TransferStation::SignalSwitchWidget,
      [&chats](int page, int, void* data) {
        // The signal hands over a raw pointer; taking it before looking at the page frees it for
        // other pages too.
        std::unique_ptr<BaseSessionInfo> session(static_cast<BaseSessionInfo*>(data));
        if (page == kPageMessages && session) {
          chats.push_back(session->GetSessionId());
        }
      });
  StuListBox box;
  box.ShowStuList({course.teamId, course.title, course.enrollCount, id});
  box.show();
  const auto rows = [&box] {
    // The list is windowed, so it is laid out on every poll before its row widgets are collected.
    box.List()->LayOut();
    return box.List()->findChildren<ClassStuItem*>();
  };
  ASSERT_TRUE(WaitUntil([&] { return rows().size() >= 10; }));
  for (ClassStuItem* row : rows()) {
    // One friend and one student who is not: the same button opens a chat for the first and asks
    // to add the second. The hook gets the student id "2101", not the account name "s_class_2101".
    if (row->StuInfo().accid == "s_lin_xiaoyu" || row->StuInfo().accid == "s_class_2101") {
      row->ActionButton()->click();
    }
  }
  GetStudentHooks() = saved;
  QObject::disconnect(opening);
  EXPECT_EQ(chats, std::vector<std::string>{"s_lin_xiaoyu"});
  EXPECT_EQ(asked, std::vector<std::string>{"2101"});
}

TEST_F(ClassDetailE2eTest, CancellingACourseNotStartedReloadsItAsCancelled) {
  const std::string id = OpenFirstCard(0);
  ASSERT_EQ(Detail()->Course().courseId, id);
  ClassDetailForm* detail = Detail();
  ASSERT_FALSE(detail->Child("btn_cancel_tip")->isHidden());
  detail->Button("btn_cancel_tip")->click();
  auto* tip = detail->findChild<CancelTipBox*>();
  ASSERT_NE(tip, nullptr);
  // Queued before the signal because the confirmation is modal and would otherwise wait for a
  // click that never comes.
  QTimer::singleShot(0, [] {
    if (auto* box = qobject_cast<MsgConfirmBox*>(QApplication::activeModalWidget())) {
      box->OkButton()->click();
    }
  });
  emit tip->SignalCancelClass();
  // Cancelling takes two round trips, the delete and the reload, so the wait is for the reloaded
  // phase together with its text.
  EXPECT_TRUE(WaitUntil([detail] {
    return detail->Course().phase == "cancel" &&
           detail->Label("lb_text_end")->text() == GetLiteralText("classroom_cancel");
  }));
  EXPECT_TRUE(detail->Child("btn_cancel_tip")->isHidden());
  EXPECT_EQ(detail->Label("lb_text_tip")->text(), GetLiteralText("classroom_cancel"));
}

}  // namespace
