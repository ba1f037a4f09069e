/*
 * Checks the box that lists the students of a course and leads to chats and friend requests.
 * Opening it asks for the first page, and the answers supplied by the tests become rows whose
 * button depends on whether the student is already a friend. What leaves the box is caught at
 * three places: a replaced chat starter for single chats, a student hook for friend requests and
 * the messages page's activation for the team chat. Paging follows one rule throughout: one
 * request at a time, and a page that brought nothing is asked for again.
 */
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include "boxes_fixture.h"
#include "class_course/ui/boxes/class_stu_item.h"
#include "class_course/ui/boxes/stu_list_box.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "im/model/base_session_info.h"
#include "im/model/session_type.h"
#include "shell/startup/student_hooks.h"
#include "tests/support/program_style_sheets.h"
#include "tests/support/wait_until.h"
#include "ui_kit/windowed_row_list.h"

namespace {

constexpr char kStudents[] = "/series-course/getClassStudentList/";

// A student as the service lists it.
std::string StudentRow(const std::string& id, bool friend_of_teacher) {
  // The account id is the student id with "s_" in front, so a test can tell the two apart: student
  // 2001 has the account s_2001.
  return R"({"studentId":")" + id + R"(","accid":"s_)" + id + R"(","name":"学生)" + id +
         R"(","province":"浙江","gmtCreate":1552010700,"ifFriend":)" +
         (friend_of_teacher ? "true" : "false") + "}";
}

// A page of count students, numbered from first.
std::string StudentPage(int first, int count) {
  // Student i gets the id 2000 + i and is a friend if i is even. StudentPage(1, 10) lists 2001 to
  // 2010 with 2002, 2004 and so on as friends.
  std::string rows;
  for (int i = first; i < first + count; ++i) {
    rows += (rows.empty() ? "" : ",") + StudentRow(std::to_string(2000 + i), i % 2 == 0);
  }
  return "[" + rows + "]";
}

// The team id is made from the course id, so course 31 has the team team_31, which the team chat
// test expects.
ClassStudentListInfo Course(const std::string& id) {
  ClassStudentListInfo info;
  info.teamId = "team_" + id;
  info.title = u"初二数学暑期班";
  info.enrollCount = 12;
  info.courseId = id;
  return info;
}

class StuListBoxTest : public BoxesTest {
protected:
  // The hooks are copied before one is replaced. They are shared by the whole program, and the
  // replacement holds a pointer to this fixture, so the destructor has to put the old ones back.
  StuListBoxTest() : saved_hooks_(GetStudentHooks()) {
    GetStudentHooks().show_add_friend.Set(
        [this](const std::string& id) { add_friend_.push_back(id); });
    GetMainWindowPages()[kPageMessages].activate = [this](QWidget*, int sub, void* data) {
      // The session arrives as an untyped pointer and is owned from here on, so it is freed on
      // return. A null pointer is recorded as a default session, which keeps the call itself
      // visible to the test.
      std::unique_ptr<BaseSessionInfo> session(static_cast<BaseSessionInfo*>(data));
      team_chats_.push_back({sub, session ? *session : BaseSessionInfo()});
    };
  }
  ~StuListBoxTest() override { GetStudentHooks() = saved_hooks_; }

  StuListBox* Open(const std::string& course_id) {
    StuListBox* box = StuListBox::Open(Course(course_id));
    // Set after the box is open and before any row exists to be clicked, so each friend chat ends
    // up in chats_.
    box->SetChatStarter([this](const BaseSessionInfo& session) { chats_.push_back(session); });
    return box;
  }
  static std::vector<ClassStuItem*> Rows(const StuListBox* box) {
    // Lays the list out first, so that the row widgets looked up next match its present entries.
    box->List()->LayOut();
    const QList<ClassStuItem*> rows = box->List()->findChildren<ClassStuItem*>();
    return std::vector<ClassStuItem*>(rows.begin(), rows.end());
  }
  static ClassStuItem* RowOf(const StuListBox* box, const std::string& id) {
    for (ClassStuItem* row : Rows(box)) {
      if (row->StuInfo().studentId == id) {
        return row;
      }
    }
    // Null means that no laid out row carries this id.
    return nullptr;
  }
  static void ScrollToEnd(StuListBox* box) {
    box->SlotLoadMoreStu(box->List()->verticalScrollBar()->maximum());
  }
  std::string PageAsked(size_t n) const {
    // Both at() calls throw if the request or its page parameter is missing, so a wrong index
    // fails the test instead of reading past the end.
    return recorder_.At(Requests(kStudents).at(n)).request.params.at("page");
  }

  StudentHooks saved_hooks_;
  std::vector<std::string> add_friend_;
  std::vector<BaseSessionInfo> chats_;
  std::vector<std::pair<int, BaseSessionInfo>> team_chats_;
};

TEST_F(StuListBoxTest, OpensOverTheTransparentCoverWithTitleCountAndFirstPage) {
  QPointer<StuListBox> box = Open("31");
  EXPECT_TRUE(CoverShown());
  // This box asks for the transparent form of the cover. Closing must reset that as well as hide
  // the cover, as checked at the end.
  EXPECT_TRUE(CoverTransparent());
  EXPECT_EQ(box->pos(), QPoint((window_->width() - StuListBox::kWidth) / 2,
                               (window_->height() - StuListBox::kHeight) / 2));
  EXPECT_EQ(box->CourseTitleLabel()->text(), QString::fromUtf8("初二数学暑期班"));
  EXPECT_EQ(box->CountLabel()->text(),
            GetLiteralText("already_have") + "12" + GetLiteralText("join_classroom"));
  ASSERT_EQ(Requests(kStudents).size(), 1u);
  const ApiRequest asked = recorder_.At(Requests(kStudents)[0]).request;
  EXPECT_EQ(asked.path, std::string(kStudents) + "31");
  EXPECT_EQ(asked.params.at("page"), "1");
  // The parameter is spelled pageSize here, with a capital S, and the names are matched exactly.
  EXPECT_EQ(asked.params.at("pageSize"), "10");

  box->CloseButton()->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(box.isNull());
  EXPECT_FALSE(CoverShown());
  EXPECT_FALSE(CoverTransparent());
}

// A full page scrolled to its end: the last row is cut inside the white frame, clear of
// its rounded bottom edge, never at the edge where the page under the box begins.
TEST_F(StuListBoxTest, ListEndsInsideTheFrameAboveItsBottomEdge) {
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded());
  StuListBox* box = Open("31");
  Answer(kStudents, 0, StudentPage(1, 10));
  ASSERT_EQ(Rows(box).size(), 10u);
  box->List()->verticalScrollBar()->setValue(box->List()->verticalScrollBar()->maximum());
  // Moving the bar changes which part of the list is shown, so the rows are laid out again before
  // they are measured.
  box->List()->LayOut();
  const QWidget* frame = box->List()->parentWidget();
  const QRect list = box->List()->geometry();
  EXPECT_TRUE(box->rect().contains(frame->geometry()));
  EXPECT_TRUE(frame->rect().contains(list));
  // bottom() is the last row inside the list. In a frame 400 high the list may end at 393 at the
  // latest, since 400 - 1 - 393 = 6.
  EXPECT_GE(frame->height() - 1 - list.bottom(), 6) << "the frame's corner radius";
  for (const ClassStuItem* row : Rows(box)) {
    // The row is brought into the frame's coordinates and cut to the list's area, which leaves the
    // part that can be seen. For a row scrolled out of view that part is empty.
    const QRect shown = QRect(row->mapTo(frame, QPoint(0, 0)), row->size()) & list;
    EXPECT_TRUE(shown.isEmpty() || frame->rect().contains(shown));
  }
}

// The numeric user id is read from the leading digits of the student id: "2001" gives 2001, "12ab"
// gives 12 and "x9" gives 0. The chat still starts with 0, since the session goes by the account
// id.
TEST_F(StuListBoxTest, RowsChatWithFriendsAndAskOthersToBeFriends) {
  const struct {
    const char* id;
    bool friend_of_teacher;
    const char* button_key;
    int64_t chat_user_id;  // -1: no chat
    bool box_closes;
  } cases[] = {{"2001", true, "send_msg", 2001, true},
               {"12ab", true, "send_msg", 12, true},
               {"x9", true, "send_msg", 0, true},
               {"2002", false, "add_friend", -1, false}};
  for (const auto& c : cases) {
    chats_.clear();
    add_friend_.clear();
    QPointer<StuListBox> box = Open("31");
    // Answers the newest request, because those of the earlier cases stay recorded.
    Answer(kStudents, Requests(kStudents).size() - 1,
           "[" + StudentRow(c.id, c.friend_of_teacher) + "]");
    ClassStuItem* row = RowOf(box, c.id);
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_EQ(row->ActionButton()->text(), GetLiteralText(c.button_key)) << c.id;
    EXPECT_EQ(row->NameLabel()->text(), QString::fromUtf8("学生") + c.id);
    EXPECT_EQ(row->ProvinceLabel()->text(), QString::fromUtf8("浙江"));
    const QDateTime signed_up = QDateTime::fromSecsSinceEpoch(1552010700);
    EXPECT_EQ(
        row->TimeLabel()->text().toStdU16String(),
        FormatWString(GetLiteralTextW("month_day_time"), signed_up.date().month(),
                      signed_up.date().day(), signed_up.time().hour(), signed_up.time().minute()));
    row->ActionButton()->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Zero is a valid expectation here, so the test for a chat is >= 0 and -1 alone stands for
    // none.
    if (c.chat_user_id >= 0) {
      ASSERT_EQ(chats_.size(), 1u) << c.id;
      EXPECT_EQ(chats_[0].peer_user_id, c.chat_user_id) << c.id;
      EXPECT_EQ(chats_[0].session_id, std::string("s_") + c.id);
      EXPECT_EQ(chats_[0].session_type, kSessionTypeP2P);
      EXPECT_TRUE(add_friend_.empty());
    } else {
      EXPECT_TRUE(chats_.empty());
      EXPECT_EQ(add_friend_, std::vector<std::string>{c.id});
    }
    EXPECT_EQ(box.isNull(), c.box_closes) << c.id;
    EXPECT_EQ(CoverShown(), !c.box_closes) << c.id;
    // Asking for friendship leaves the box open, so it is closed here before the next case opens
    // its own. After a chat the pointer is already null.
    if (box) {
      box->SlotClose();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

TEST_F(StuListBoxTest, PagesComeOneAtATimeAndAnEmptyOrFailedPageIsAskedAgain) {
  StuListBox* box = Open("31");
  ScrollToEnd(box);
  // The scroll comes before the first answer, so it must not ask for anything more.
  EXPECT_EQ(Requests(kStudents).size(), 1u) << "page 1 is on its way";
  Answer(kStudents, 0, StudentPage(0, 10));
  EXPECT_EQ(Rows(box).size(), 10u);
  // A full page is more than the box shows: the teacher can scroll to its end.
  EXPECT_TRUE(WaitUntil([box] { return box->List()->verticalScrollBar()->maximum() > 0; }));
  ScrollToEnd(box);
  ScrollToEnd(box);
  ASSERT_EQ(Requests(kStudents).size(), 2u);
  EXPECT_EQ(PageAsked(1), "2");
  Answer(kStudents, 1, StudentPage(10, 3));
  Answer(kStudents, 1, StudentPage(10, 3));
  // Ten entries and three make 13. Had the repeated answer been taken, there would be 16.
  EXPECT_EQ(box->List()->EntryCount(), 13u) << "a repeated answer is not awaited";

  ScrollToEnd(box);
  Answer(kStudents, 2, "[]");
  EXPECT_EQ(box->List()->EntryCount(), 13u);
  ScrollToEnd(box);
  // Request 2 asked for page 3 and came back empty, so request 3 asks for page 3 again. After its
  // failure request 4 does the same, and the 13 entries stay throughout.
  EXPECT_EQ(PageAsked(3), "3");
  Fail(kStudents, 3);
  EXPECT_EQ(TakeMsgBoxTexts(), std::vector<QString>{"failed"});
  EXPECT_EQ(box->List()->EntryCount(), 13u);
  ScrollToEnd(box);
  EXPECT_EQ(PageAsked(4), "3");
}

// Both cases end in the same empty list, with the count line still visible and no request pending.
// The failure differs only by its one message box.
TEST_F(StuListBoxTest, ACourseWithoutStudentsOrAFailedFirstPageShowsAnEmptyList) {
  for (bool fails : {false, true}) {
    StuListBox* box = Open("31");
    const size_t n = Requests(kStudents).size() - 1;
    if (fails) {
      Fail(kStudents, n);
    } else {
      Answer(kStudents, n, "[]");
    }
    EXPECT_EQ(box->List()->EntryCount(), 0u) << fails;
    EXPECT_EQ(TakeMsgBoxTexts().size(), fails ? 1u : 0u);
    EXPECT_TRUE(box->CountLabel()->isVisible());
    EXPECT_FALSE(box->IsRequesting());
    box->SlotClose();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(StuListBoxTest, AnAnswerForAnotherCourseNeverFillsTheBox) {
  StuListBox* first = Open("31");
  first->SlotClose();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  StuListBox* box = Open("32");
  // Request 0 was sent by the closed box for course 31. Its four students must be dropped, and the
  // box for course 32 must go on waiting for request 1.
  Answer(kStudents, 0, StudentPage(0, 4));
  EXPECT_EQ(box->List()->EntryCount(), 0u);
  EXPECT_TRUE(box->IsRequesting());
  Answer(kStudents, 1, StudentPage(50, 2));
  ASSERT_EQ(box->List()->EntryCount(), 2u);
  // StudentPage(50, 2) holds the students 2050 and 2051, so finding 2050 shows that the rows came
  // from the right answer.
  EXPECT_NE(RowOf(box, "2050"), nullptr);
}

// The button switches the main window to the messages page and hands it a team session with the
// course's team id. The page's activation was replaced by the fixture, so the session is recorded
// there.
TEST_F(StuListBoxTest, TeamChatOpensOnTheMessagesPageAndClosesTheBox) {
  QPointer<StuListBox> box = Open("31");
  box->EnterGroupButton()->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(team_chats_.size(), 1u);
  EXPECT_EQ(team_chats_[0].first, 0);
  EXPECT_EQ(team_chats_[0].second.session_id, "team_31");
  EXPECT_EQ(team_chats_[0].second.session_type, kSessionTypeTeam);
  EXPECT_EQ(window_->CurrentPage(), kPageMessages);
  EXPECT_TRUE(box.isNull());
  EXPECT_FALSE(CoverShown());
}

}  // namespace
