#include <gtest/gtest.h>

#include <QPushButton>
#include <json/value.h>

#include <memory>
#include <string>

#include "class_course/ui/base_course_item.h"
#include "class_course/ui/class_course_entrance.h"
#include "class_course/ui/class_course_list_form_ex.h"
#include "class_course/ui/class_detail_form.h"
#include "classroom/api/classroom_api.h"
#include "classroom/classroom_command.h"
#include "classroom/classroom_manager.h"
#include "classroom/classroom_member_manager.h"
#include "classroom/ui/board/left_classroom_form_ex.h"
#include "classroom/ui/chat/right_classroom_form_ex.h"
#include "classroom/ui/frame/classroom_frame.h"
#include "classroom/ui/frame/classroom_panel_set.h"
#include "classroom/ui/main_classroom_form_ex.h"
#include "classroom/ui/members/class_student_item_form_ex.h"
#include "classroom/ui/members/classroom_member_form_ex.h"
#include "classroom_hub_test.h"
#include "im/service/callback/chatroom_ui_callback.h"
#include "im/ui/list/chat_room_bubble_list_form.h"
#include "lesson/window/ui/mission_box.h"

namespace {

constexpr int kWindowStudents = 3;
constexpr int kClassStartedCommand = 20;

// Counts a student's speak-state answers once the window handled each: the
// count's slot is queued after the window's own.
class SpeakStateAnswers {
public:
  SpeakStateAnswers(MainClassroomFormEx* window, const std::string& student)
      : count_(std::make_shared<int>(0)) {
    UIChatroomCallback* room = window->findChild<UIChatroomCallback*>();
    EXPECT_NE(room, nullptr);
    auto count = count_;
    connection_ =
        QObject::connect(room, &UIChatroomCallback::SignalReceiveMsgTypeMeeting, window,
                         [count, student](const std::string& text, const std::string& sender) {
                           ReceivedClassroomCommand command;
                           if (sender == student && ClassroomCommand::Read(text, &command) &&
                               command.command == ClassroomCommand::kSpeakState) {
                             ++*count;
                           }
                         });
  }
  ~SpeakStateAnswers() { QObject::disconnect(connection_); }
  SpeakStateAnswers(const SpeakStateAnswers&) = delete;
  SpeakStateAnswers& operator=(const SpeakStateAnswers&) = delete;

  int Count() const { return *count_; }

private:
  std::shared_ptr<int> count_;
  QMetaObject::Connection connection_;
};

// The group-class window as the program opens it, with its real panels, in
// the demo course's class room on the hub.
class ClassroomWindowE2eTest : public ClassroomHubTest {
protected:
  void SetUp() override {
    ClassroomHubTest::SetUp();
    // The fixture's window has panels that only note calls; this one has the
    // program's own.
    delete window_.data();
    window_ = new MainClassroomFormEx(MakeClassroomWindowPorts(), [this](MainClassroomFormEx* w) {
      panels_ = new ClassroomPanelSet(w);
      return static_cast<ClassroomPanels*>(panels_);
    });
    window_->Create();
    window_->resize(ClassroomFrame::kMinimumWidth, ClassroomFrame::kMinimumHeight);
    window_->show();
  }

  void TearDown() override {
    ClassroomManager::GetInstance()->SetWindowPort({});
    ClassroomHubTest::TearDown();
  }

  // Enters the demo room, joins its channels and lets the class students in;
  // the chat room's id, 0 when any step failed.
  int64_t EnterDemoRoom() {
    Awaited<ClassroomInfo> entered;
    ClassroomApi::EnterRoom(
        kDemoRoom, kDemoCourse,
        [entered](int, const std::u16string&, const ClassroomInfo& info) { entered.Set(info); });
    const auto info = entered.Wait();
    if (!info) {
      ADD_FAILURE() << "the service refused the demo room";
      return 0;
    }
    window_->RequestEnter(kDemoRoom, *info);
    return LetStudentsIn(*info);
  }

  // Once the window entered the room: waits for its channels and lets the class
  // students in; the chat room's id, 0 when any step failed.
  int64_t LetStudentsIn(const ClassroomInfo& info) {
    if (!WaitUntil([this] { return window_->ChannelsJoined(); })) {
      ADD_FAILURE() << "the channels were not joined";
      return 0;
    }
    const int64_t room_id = static_cast<int64_t>(info.neteaseRoomId);
    EnterStudents(room_id, kWindowStudents);
    ClassroomMemberManager* members = ClassroomMemberManager::GetInstance();
    if (!WaitUntil([members] { return members->GetMembers().size() == kWindowStudents; })) {
      ADD_FAILURE() << members->GetMembers().size() << " students entered";
      return 0;
    }
    return room_id;
  }

  // The student rows of the strip that hold a student, by account.
  int FilledRows() const {
    ClassroomMemberFormEx* strip = panels_->BoardPanel()->GetMemberForm();
    int filled = 0;
    for (int row = 0; strip && row < strip->RowCount(); ++row) {
      filled += strip->RowAt(row)->GetAccountId().empty() ? 0 : 1;
    }
    return filled;
  }

  ClassroomPanelSet* panels_ = nullptr;
};

TEST_F(ClassroomWindowE2eTest, TheWholeWindowTeachesADemoRoomWithStudents) {
  const int64_t room_id = EnterDemoRoom();
  ASSERT_GT(room_id, 0);
  LeftClassroomFormEx* board = panels_->BoardPanel();
  RightClassroomFormEx* chat = panels_->ChatPanel();
  ClassroomMemberFormEx* strip = board->GetMemberForm();
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(WaitUntil([this] { return FilledRows() == kWindowStudents; })) << FilledRows();
  EXPECT_GE(strip->RowCount(), kWindowStudents);

  auto started_everywhere = [] {
    int count = 0;
    for (const Json::Value& student : ClassStudents()) {
      for (const Json::Value& command : student["commands"]) {
        count += command["data"]["command"].asInt() == kClassStartedCommand ? 1 : 0;
      }
    }
    return count;
  };
  // The teacher's own welcome and one for each student are chat notices.
  EXPECT_TRUE(WaitUntil([chat] { return chat->BubbleList()->GetEntryCount() >= 4; }))
      << chat->BubbleList()->GetEntryCount();
  const int lines_before = chat->BubbleList()->GetEntryCount();
  const int before = started_everywhere();
  ASSERT_TRUE(chat->StartButton()->isEnabled());
  chat->StartButton()->click();
  ASSERT_TRUE(WaitUntil([this] { return window_ && window_->IsClassStarted(); }));
  // The class start is said in the chat.
  EXPECT_EQ(chat->BubbleList()->GetEntryCount(), lines_before + 1);
  EXPECT_TRUE(chat->EndButton()->isVisible());
  EXPECT_TRUE(WaitUntil([&] { return started_everywhere() == before + kWindowStudents; }))
      << ToCompactJson(ClassStudents());

  EXPECT_TRUE(panels_->Frame()->Mission() && panels_->Frame()->Mission()->isVisible());
  for (QWidget* panel :
       {static_cast<QWidget*>(board), static_cast<QWidget*>(chat), static_cast<QWidget*>(strip)}) {
    EXPECT_TRUE(panel->isVisible());
  }
  EXPECT_EQ(chat->width(), ClassroomFrame::kChatPanelWidth);
  EXPECT_EQ(board->width(), window_->width() - 2 - ClassroomFrame::kChatPanelWidth);
}

TEST_F(ClassroomWindowE2eTest, ARaisedHandShowsInTheStudentStrip) {
  const int64_t room_id = EnterDemoRoom();
  ASSERT_GT(room_id, 0);
  ClassroomMemberFormEx* strip = panels_->BoardPanel()->GetMemberForm();
  ASSERT_NE(strip, nullptr);
  ASSERT_TRUE(WaitUntil([this] { return FilledRows() == kWindowStudents; }));
  const std::string student = ClassroomMemberManager::GetInstance()->GetMembers().begin()->first;
  auto hand_raised = [&] {
    for (int row = 0; row < strip->RowCount(); ++row) {
      if (strip->RowAt(row)->GetAccountId() == student) {
        return strip->RowAt(row)->GetSpeakState() == ClassroomMemberManager::kHandRaised;
      }
    }
    return false;
  };
  Act(student, room_id, "hand_up");
  ASSERT_TRUE(WaitUntil(hand_raised));
  // The teacher asks the room's speak states again; the student's answer keeps
  // the hand it raised.
  const SpeakStateAnswers answers(window_, student);
  ClassroomManager::GetInstance()->SendStateQuery(room_id);
  ASSERT_TRUE(WaitUntil([&] { return answers.Count() > 0; }));
  EXPECT_TRUE(hand_raised());
}

// The teacher's road from page 3: the ongoing demo course's detail enters its
// class room, and the window the manager opens fills with the class students.
TEST_F(ClassroomWindowE2eTest, TheCoursePageEntersTheClassRoomWithItsStudents) {
  ClassroomInfo entered;
  std::string entered_room;
  ClassroomManager::WindowPort port;
  port.open = [&](const std::string& room, const ClassroomInfo& info) {
    entered_room = room;
    entered = info;
    window_->RequestEnter(room, info);
  };
  port.is_open = [] { return false; };
  ClassroomManager::GetInstance()->SetWindowPort(port);

  ClassCourseEntrance entrance;
  ClassCourseListFormEx* list = entrance.ListPage();
  list->Reload(1);
  ASSERT_TRUE(WaitUntil([list] { return !list->Cards().empty(); }));
  BaseCourseItem* card = list->Cards().front();
  const std::string course = card->GetCourseId();
  ASSERT_EQ(course, kDemoCourse);
  emit card->SignalItemClicked(course);
  ClassDetailForm* detail = entrance.DetailPage();
  ASSERT_TRUE(WaitUntil([&] {
    return detail->Course().courseId == course && !detail->Child("btn_enter_continue")->isHidden();
  }));
  detail->Button("btn_enter_continue")->click();
  ASSERT_TRUE(WaitUntil([&] { return !entered_room.empty(); }));
  EXPECT_EQ(entered_room, kDemoRoom);
  ASSERT_GT(LetStudentsIn(entered), 0);
  EXPECT_TRUE(WaitUntil([this] { return FilledRows() == kWindowStudents; })) << FilledRows();
}

}  // namespace
