/*
 * Drives the student list page, and single rows of it, against recorded requests. The fixture
 * finds requests by path and answers the newest list request with numbered students, so a test
 * steers paging, selection, deletion and renaming through the order of its answers. An entry holds
 * a student whether or not a row widget exists for it; rows exist only near the view, so tests lay
 * the list out before they look a row up by id. Further tests cover how rows paint, the unread
 * count and which messages count as new applications.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QLineEdit>
#include <QWheelEvent>

#include "foundation/literal_text.h"
#include "my_student/ui/my_stu_empty_form_ex.h"
#include "my_student/ui/my_student_item_form_ex.h"
#include "my_student/ui/friend_apply_list_form_ex.h"
#include "my_student/ui/my_student_main_form_ex.h"
#include "my_student/ui/remark_name_form_ex.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "my_student/ui/student_list_entry.h"
#include "platform/nim/nim_msg_def.h"
#include "student_fixture.h"
#include "tests/support/program_style_sheets.h"
#include "tests/support/request_recorder.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/msg_box.h"
#include "ui_kit/windowed_row_list.h"
#include "tests/support/fresh_data_home.h"

namespace {

// Students numbered from first, count of them, as the list reply carries them.
Json::Value StudentRows(int first, int count) {
  Json::Value rows(Json::arrayValue);
  for (int i = first; i < first + count; ++i) {
    Json::Value row;
    // Student i gets id 2000 + i, name 学生i and account s_i, so a test can work out what to expect
    // from the index.
    row["parent_id"] = std::to_string(2000 + i);
    row["parent_name"] = "学生" + std::to_string(i);
    row["accid"] = "s_" + std::to_string(i);
    // Runs through 0 to 3, so neighbouring rows differ in their presence text.
    row["parent_status"] = i % 4;
    // The cards start unread, so selecting a student sends a read_card_info request.
    row["read_card_info"] = false;
    rows.append(row);
  }
  return rows;
}

class StudentListPage : public ::testing::Test {
protected:
  StudentListPage() {
    page_.SetCallStarter([this](const One2OneCallInfo& call) { calls_.push_back(call); });
    page_.SetUnreadBadge([this](int count) { badge_.push_back(count); });
    // A fixed size keeps the number of rows near the view the same from run to run.
    page_.resize(1000, 600);
  }
  // Takes what message texts are left, so that they don't turn up in the next test.
  ~StudentListPage() override { TakeMsgBoxTexts(); }

  // Requests of one kind, by path, in order.
  std::vector<ApiRequest> Requests(const std::string& path) const {
    std::vector<ApiRequest> found;
    for (size_t i = 0; i < recorder_.Count(); ++i) {
      // rfind from position 0 matches a prefix only, so paths that end in an id are found too. The
      // short "/v3/relation/s" matches whatever starts that way.
      if (recorder_.At(i).request.path.rfind(path, 0) == 0) {
        found.push_back(recorder_.At(i).request);
      }
    }
    return found;
  }
  // Answers the newest list request.
  void AnswerList(int first, int count) {
    // Searches backwards because a selection or a count may have sent other requests after the
    // list request, and AnswerLast would then answer the wrong one.
    for (size_t i = recorder_.Count(); i > 0; --i) {
      if (recorder_.At(i - 1).request.path == "/v3/relation/s") {
        recorder_.Answer(i - 1, RequestRecorder::Success(StudentRows(first, count)));
        return;
      }
    }
    ADD_FAILURE() << "no list request";
  }
  // A missing key gives an empty string, so the comparison fails with a readable message instead
  // of an exception.
  std::string Param(const ApiRequest& request, const std::string& key) const {
    const auto it = request.params.find(key);
    return it == request.params.end() ? std::string() : it->second;
  }
  std::string SelectedId() const {
    return page_.SelectedEntry() ? page_.SelectedEntry()->student.parentId : std::string();
  }

  // Both recorders stand before the page, so they catch what it asks for while it is built and
  // outlive it.
  StudentRequests recorder_;
  PictureRecorder pictures_;
  MyStudentMainFormEx page_;
  std::vector<One2OneCallInfo> calls_;
  std::vector<int> badge_;
};

TEST_F(StudentListPage, PagesTenAtATimeWithOneRequestInFlight) {
  page_.ReloadStudentList();
  page_.RequestStudentList();
  ASSERT_EQ(Requests("/v3/relation/s").size(), 1u) << "busy suppresses the second";
  EXPECT_EQ(Param(Requests("/v3/relation/s")[0], "page"), "1");
  EXPECT_EQ(Param(Requests("/v3/relation/s")[0], "pagesize"), "10");
  EXPECT_TRUE(page_.IsBusy());
  AnswerList(0, 10);
  EXPECT_FALSE(page_.IsBusy());
  EXPECT_EQ(page_.PageNumber(), 2);

  // The page number is the next page to ask for and moves only when a reply has rows: 10 rows take
  // it from 2 to 3, 5 rows from 3 to 4. Empty replies leave it at 4, so the same page is asked for
  // again.
  struct Step {
    int rows_in_reply;
    int page_after;
    size_t entries_after;
  } const steps[] = {{10, 3, 20}, {5, 4, 25}, {0, 4, 25}, {0, 4, 25}};
  int first = 10;
  for (const Step& step : steps) {
    page_.RequestStudentList();
    EXPECT_EQ(Param(Requests("/v3/relation/s").back(), "page"), std::to_string(page_.PageNumber()));
    AnswerList(first, step.rows_in_reply);
    first += step.rows_in_reply;
    EXPECT_EQ(page_.PageNumber(), step.page_after);
    EXPECT_EQ(page_.List()->EntryCount(), step.entries_after);
    EXPECT_EQ(SelectedId(), "2000") << "later pages keep the selection";
  }
}

// While the list changes the service may list a student again on a later
// page (one was added before it): the student keeps one line.
TEST_F(StudentListPage, AStudentListedAgainOnALaterPageKeepsOneLine) {
  page_.ReloadStudentList();
  AnswerList(0, 10);
  page_.RequestStudentList();
  // Students 8 to 17, of whom 8 and 9 are already listed: 20 rows give 18 lines. The page number
  // still moves on to 3, since the reply had rows.
  AnswerList(8, 10);
  EXPECT_EQ(page_.PageNumber(), 3);
  std::vector<std::string> ids;
  for (size_t i = 0; i < page_.List()->EntryCount(); ++i) {
    // EntryAt gives the base type; the page's entries are StudentListEntry objects, which the cast
    // relies on.
    ids.push_back(static_cast<StudentListEntry*>(page_.List()->EntryAt(i))->student.parentId);
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 18; ++i) {
    expected.push_back(std::to_string(2000 + i));
  }
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(SelectedId(), "2000");
}

TEST_F(StudentListPage, FirstRowSelectedWithItsPanelAndCardsRead) {
  page_.ReloadStudentList();
  AnswerList(0, 3);
  EXPECT_EQ(SelectedId(), "2000");
  EXPECT_EQ(page_.DetailForm()->Student().parentId, "2000");
  EXPECT_EQ(page_.RightSide()->currentWidget(), page_.DetailForm());
  EXPECT_TRUE(page_.EmptyLabel()->isHidden());
  // The page selects the first row by itself, and that reads the student's cards just as a click
  // does.
  ASSERT_EQ(Requests("/v3/relation/read_card_info/").size(), 1u);
  EXPECT_EQ(Requests("/v3/relation/read_card_info/")[0].path, "/v3/relation/read_card_info/2000");

  // RowOf has nothing to return for an entry without a row widget, so the list is laid out first.
  page_.List()->LayOut();
  MyStudentItemFormEx* second = page_.RowOf("2001");
  ASSERT_NE(second, nullptr);
  emit second->SignalStudentItemSelected();
  EXPECT_EQ(SelectedId(), "2001");
  EXPECT_FALSE(page_.RowOf("2000")->IsSelected());
  EXPECT_TRUE(second->IsSelected());
  EXPECT_TRUE(second->UnreadDot()->isHidden());
  // Selecting 2001 again sends nothing: the 2 requests are one for 2000 and one for 2001.
  emit second->SignalStudentItemSelected();
  EXPECT_EQ(Requests("/v3/relation/read_card_info/").size(), 2u) << "read once per student";
}

TEST_F(StudentListPage, EmptyFirstPageShowsTheEmptyState) {
  page_.ReloadStudentList();
  AnswerList(0, 0);
  EXPECT_FALSE(page_.EmptyLabel()->isHidden());
  EXPECT_EQ(page_.EmptyLabel()->text(), GetLiteralText("text_stu_empty"));
  EXPECT_EQ(page_.RightSide()->currentWidget(), page_.EmptyForm());
  EXPECT_EQ(page_.List()->EntryCount(), 0u);
  EXPECT_EQ(page_.SelectedEntry(), nullptr);
  // No row arrived, so the number stays at 1 and a later request asks for the first page again.
  EXPECT_EQ(page_.PageNumber(), 1);
  EXPECT_FALSE(page_.IsBusy());
}

TEST_F(StudentListPage, FailedPageKeepsTheListAndAsksTheSamePageAgain) {
  page_.ReloadStudentList();
  AnswerList(0, 10);
  page_.RequestStudentList();
  // A failure must clear the busy state, or no later page could be requested, and must leave the
  // page number at 2, or ten students would be skipped.
  recorder_.AnswerLast(RequestRecorder::Failure(500));
  EXPECT_FALSE(page_.IsBusy());
  EXPECT_EQ(TakeMsgBoxTexts(), std::vector<QString>{"failed"});
  EXPECT_EQ(page_.List()->EntryCount(), 10u);
  page_.RequestStudentList();
  EXPECT_EQ(Param(Requests("/v3/relation/s").back(), "page"), "2");
}

TEST_F(StudentListPage, ReloadDropsAPageOfTheEarlierList) {
  page_.ReloadStudentList();
  AnswerList(0, 10);
  page_.RequestStudentList();
  // Remembered before the reload, whose own request will be the newest. The reload must go out
  // although page 2 is still in flight; the busy state holds back only a further page.
  const size_t late = recorder_.Count() - 1;
  page_.ReloadStudentList();
  recorder_.Answer(late, RequestRecorder::Success(StudentRows(10, 10)));
  EXPECT_EQ(page_.List()->EntryCount(), 10u) << "a late page 2 is not added";
  // The old lines stay until the new first page arrives and are then replaced, not added to: 10
  // become 4.
  AnswerList(0, 4);
  EXPECT_EQ(page_.List()->EntryCount(), 4u);
  EXPECT_EQ(SelectedId(), "2000");
}

TEST_F(StudentListPage, TenThousandStudentsMakeRowsOnlyNearTheView) {
  page_.show();
  page_.ReloadStudentList();
  AnswerList(0, 10);
  // Another 999 pages. Each is answered before the next is asked for, as only one request may be
  // in flight.
  for (int first = 10; first < 10000; first += 10) {
    page_.RequestStudentList();
    AnswerList(first, 10);
  }
  ASSERT_EQ(page_.List()->EntryCount(), 10000u);
  QScrollBar* bar = page_.List()->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  page_.List()->LayOut();
  // The bound is loose on purpose. What matters is that the number of rows depends on the view and
  // not on the 10000 entries.
  EXPECT_LT(page_.List()->LiveEntries().size(), 60u);
  // The selection belongs to the entry, so it survives while the view is halfway down and far from
  // student 2000.
  EXPECT_EQ(SelectedId(), "2000");
}

TEST_F(StudentListPage, RowsKeptForScrollingShowOnlyTheirNewStudent) {
  page_.show();
  page_.ReloadStudentList();
  AnswerList(0, 10);
  for (int first = 10; first < 200; first += 10) {
    page_.RequestStudentList();
    AnswerList(first, 10);
  }
  // A status that leaves the label: a kept row must not carry an earlier student's text.
  for (size_t i = 0; i < page_.List()->EntryCount(); i += 5) {
    // Every fifth student gets status 5, for which there is no presence text. The value goes
    // straight into the entry, without telling the row.
    static_cast<StudentListEntry*>(page_.List()->EntryAt(i))->student.parentStatus = 5;
  }
  QScrollBar* bar = page_.List()->verticalScrollBar();
  const MyStudentItemFormEx* hovered = page_.RowOf("2001");
  ASSERT_NE(hovered, nullptr);
  QEvent enter(QEvent::Enter);
  // Hovering shows the close button of this row. The row may serve another student later, so it is
  // remembered as the one row that may still show the button.
  QApplication::sendEvent(const_cast<MyStudentItemFormEx*>(hovered), &enter);
  // Middle, end and back to the top, so rows filled for one stretch are used again in another, and
  // the selected student comes back into view.
  for (int value : {bar->maximum() / 2, bar->maximum(), 0}) {
    bar->setValue(value);
    page_.List()->LayOut();
    for (RowListEntry* base : page_.List()->LiveEntries()) {
      const auto* entry = static_cast<StudentListEntry*>(base);
      const auto* row = qobject_cast<MyStudentItemFormEx*>(base->Row());
      ASSERT_NE(row, nullptr);
      const MyStudentInfo& student = entry->student;
      const QString presence = MyStudentItemFormEx::PresenceText(student.parentStatus);
      EXPECT_EQ(row->GetStudentInfo().parentId, student.parentId);
      EXPECT_EQ(row->NameLabel()->text(), QString::fromStdU16String(student.parentName));
      EXPECT_EQ(row->PresenceLabel()->text(), presence.isNull() ? QString() : presence)
          << student.parentId;
      // The selected look must follow the student: a row that once showed 2000 has to drop it, and
      // the row that shows 2000 now has to have it.
      EXPECT_EQ(row->IsSelected(), student.parentId == "2000");
      EXPECT_TRUE(row->CloseButton()->isHidden() || row == hovered) << student.parentId;
    }
  }
}

TEST_F(StudentListPage, WheelOnTheScrollBarMovesThirtyFivePixels) {
  page_.show();
  page_.ReloadStudentList();
  AnswerList(0, 10);
  page_.RequestStudentList();
  AnswerList(10, 10);
  QScrollBar* bar = page_.List()->verticalScrollBar();
  // Leaves enough room for the steps from 50 to 85 not to be cut off by the end of the range.
  ASSERT_GT(bar->maximum(), 100);
  const int max = bar->maximum();
  // A positive delta takes 35 off, 50 to 15, and stops at 0, as from 20. A negative one adds 35,
  // 50 to 85, and stops at the maximum. The size of the delta isn't used as the step, and 0 counts
  // as downwards.
  struct Case {
    int start;
    int delta;
    int expected;
  } const cases[] = {{50, 120, 15},         {20, 120, 0},     {0, 120, 0}, {50, -120, 85},
                     {max - 10, -120, max}, {max, -120, max}, {50, 0, 85}};
  for (const Case& c : cases) {
    bar->setValue(c.start);
    // Only the angle delta is filled in; the pixel delta stays empty.
    QWheelEvent wheel(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    EXPECT_EQ(bar->value(), c.expected) << c.start << " " << c.delta;
  }
}

TEST_F(StudentListPage, RowPresenceTexts) {
  struct Case {
    int status;
    const char* key;
  } const cases[] = {
      {0, "stu_online"}, {2, "stu_online"}, {1, "stu_inclass"}, {3, "stu_offline"}, {5, nullptr}};
  // Declared before the rows, which are given its address, so that it outlives them.
  StudentRowPorts ports;
  for (const Case& c : cases) {
    MyStudentItemFormEx row(&ports);
    MyStudentInfo student;
    student.parentName = u"林小雨";
    student.parentStatus = c.status;
    row.SetStudentInfo(student);
    // A null key marks a status without a text. The label must then be empty, and the key isn't
    // looked up.
    EXPECT_EQ(row.PresenceLabel()->text(), c.key ? GetLiteralText(c.key) : QString()) << c.status;
  }
}

// Selecting and hovering pick the row's look while it paints; its style stays
// as polished.
TEST_F(StudentListPage, RowLooksFollowSelectionAndHoverWithoutARestyle) {
  ScopedProgramLooks looks;
  // The colours below come from the loaded style sheets, so without them the test stops here and
  // doesn't report wrong pixels.
  ASSERT_TRUE(looks.Loaded()) << "VEXA_SOURCE_DIR must name the source folder";
  StudentRowPorts ports;
  MyStudentItemFormEx row(&ports);
  row.setFixedSize(MyStudentItemFormEx::kWidth, MyStudentItemFormEx::kHeight);
  row.SetStudentInfo(MyStudentInfo());
  row.ensurePolished();
  const QString style_name = row.objectName();
  struct Case {
    bool selected;
    bool under_mouse;
    QColor background;
    QColor left_edge;
  } const cases[] = {{false, false, "#ffffff", "#ffffff"},
                     {false, true, "#f5f9fc", "#f5f9fc"},
                     {true, false, "#e8f4fd", "#1e96e6"},
                     {true, true, "#e8f4fd", "#1e96e6"}};
  for (const Case& c : cases) {
    row.SetSelected(c.selected);
    // No real pointer is over the row, so the attribute is set by hand. grab then paints the row
    // without its being on screen.
    row.setAttribute(Qt::WA_UnderMouse, c.under_mouse);
    const QImage drawn = row.grab().toImage();
    // The pixel at x = 200 is background and the one at x = 1 lies on the left edge, which has its
    // own colour only in a selected row. Selection wins over hover: the last two cases expect the
    // same colours.
    EXPECT_EQ(QColor(drawn.pixel(200, 3)), c.background) << c.selected << c.under_mouse;
    EXPECT_EQ(QColor(drawn.pixel(1, 3)), c.left_edge) << c.selected << c.under_mouse;
    // A look switched by a new object name would need the style to be polished again, so the name
    // must not change.
    EXPECT_EQ(row.objectName(), style_name);
  }
}

TEST_F(StudentListPage, RowStaysStillWhileHovered) {
  StudentRowPorts ports;
  MyStudentItemFormEx row(&ports);
  row.setFixedSize(MyStudentItemFormEx::kWidth, MyStudentItemFormEx::kHeight);
  row.SetStudentInfo(MyStudentInfo());
  row.show();
  QApplication::processEvents();
  // Taken after the events have run, so the first layout is done and these are settled positions.
  const QRect head = row.Head()->geometry();
  const QRect name = row.NameLabel()->geometry();
  for (const QEvent::Type hover : {QEvent::Enter, QEvent::Leave}) {
    QEvent event(hover);
    QApplication::sendEvent(&row, &event);
    // Layout changes are applied through posted events, so a shift of the head or the name would
    // show only after this.
    QApplication::processEvents();
    EXPECT_EQ(row.CloseButton()->isVisible(), hover == QEvent::Enter);
    EXPECT_EQ(row.Head()->geometry(), head) << hover;
    EXPECT_EQ(row.NameLabel()->geometry(), name) << hover;
  }
  EXPECT_LT(row.CloseButton()->geometry().right(), head.left()) << "the button stays clear";
}

TEST_F(StudentListPage, RowShowsTheRemarkNameAndCallsWithItsRecord) {
  page_.ReloadStudentList();
  Json::Value rows = StudentRows(0, 2);
  rows[0]["student_remark_name"] = "小雨";
  // The second row has an id that can't be turned into a user number, for the check at the end
  // that it starts no call.
  rows[1]["parent_id"] = "not-a-number";
  recorder_.AnswerLast(RequestRecorder::Success(rows));
  page_.List()->LayOut();
  MyStudentItemFormEx* row = page_.RowOf("2000");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->NameLabel()->text(), QString::fromUtf8("小雨"));
  // Called by name through the meta-object, so the method must keep its name and remain a slot or
  // invokable; a rename fails only at run time.
  QMetaObject::invokeMethod(row, "SlotStartRts");
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].launchFrom, "pc_stu_item");
  EXPECT_EQ(calls_[0].calleeId, 2000);
  EXPECT_EQ(calls_[0].peerAccid, "s_0");
  // The call carries the student's own name, although the row shows the remark name.
  EXPECT_EQ(calls_[0].peerName, "学生0");
  EXPECT_FALSE(calls_[0].isTrialCourse);
  QMetaObject::invokeMethod(page_.RowOf("not-a-number"), "SlotStartRts");
  EXPECT_EQ(calls_.size(), 1u) << "no call to user 0";
}

// Answers the delete confirmation box on screen.
void AnswerDeleteBox(bool ok) {
  // The box is looked up among the top-level windows after the slot that opened it has returned,
  // so it must not block in a loop of its own.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<MsgBox*>(widget); box && box->isVisible()) {
      (ok ? box->OkButton() : box->CancelButton())->click();
    }
  }
  // Gets rid of the answered box before the next case searches for a visible one.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(StudentListPage, DeleteAsksFirstAndReloadsAfterSuccess) {
  page_.ReloadStudentList();
  AnswerList(0, 3);
  page_.List()->LayOut();
  // The delete and list counts are running totals over the three cases. Cancelling sends nothing;
  // a refusal adds the first delete, no reload and one message; a success adds the second delete
  // and the second list request.
  struct Case {
    const char* name;
    bool ok;
    int code;
    size_t deletes_after;
    size_t lists_after;
    size_t boxes_left;
  } const cases[] = {{"cancel", false, 0, 0, 1, 0},
                     {"refused by the service", true, 7, 1, 1, 1},
                     {"deleted", true, 0, 2, 2, 0}};
  for (const Case& c : cases) {
    // The row is looked up again for each case instead of being kept, since a reload may replace
    // it.
    QMetaObject::invokeMethod(page_.RowOf("2001"), "SlotDeleteStudent");
    AnswerDeleteBox(c.ok);
    if (c.ok) {
      recorder_.AnswerLast(c.code == 0 ? RequestRecorder::Success(Json::Value())
                                       : RequestRecorder::Failure(c.code));
    }
    EXPECT_EQ(Requests("/v3/relation/del/").size(), c.deletes_after) << c.name;
    EXPECT_EQ(Requests("/v3/relation/s").size(), c.lists_after) << c.name;
    EXPECT_EQ(TakeMsgBoxTexts().size(), c.boxes_left) << c.name;
  }
  EXPECT_EQ(Requests("/v3/relation/del/").back().path, "/v3/relation/del/2001");
  EXPECT_EQ(page_.List()->EntryCount(), 3u) << "the old rows stay until page 1 arrives";
  AnswerList(0, 1);
  EXPECT_EQ(page_.List()->EntryCount(), 1u);
  EXPECT_EQ(SelectedId(), "2000");
}

TEST_F(StudentListPage, RemarkNameReachesTheLineItsRowAndThePanel) {
  page_.ReloadStudentList();
  AnswerList(0, 3);
  page_.List()->LayOut();
  // The window is opened from a row twice and from the panel once. The expected text differs from
  // the remark only in the last case, where an empty remark brings back the student's own name.
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* student;
    QString remark;
    QString shown;
  } const cases[] = {
      {"row menu", [&] { page_.RowOf("2001")->SlotRemarkName(); }, "2001", "小赵", "小赵"},
      {"panel button on the selected student", [&] { page_.DetailForm()->SlotDoRemarkName(); },
       "2000", "小林", "小林"},
      {"an empty name shows the name again", [&] { page_.RowOf("2001")->SlotRemarkName(); }, "2001",
       "", "学生1"}};
  for (const Case& c : cases) {
    c.open();
    RemarkNameFormEx* window = nullptr;
    // The window isn't handed back by the slot, so it is found by its type among the visible
    // top-level windows.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<RemarkNameFormEx*>(widget); found && found->isVisible()) {
        window = found;
      }
    }
    ASSERT_NE(window, nullptr) << c.name;
    window->NameEdit()->setText(c.remark);
    window->OkButton()->click();
    recorder_.AnswerLast(RequestRecorder::Success(Json::Value()));
    // Delivers what the reply has queued. The deferred deletes after it remove the closed window,
    // so that the next case finds its own.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* entry = static_cast<StudentListEntry*>(page_.List()->Find(c.student));
    EXPECT_EQ(QString::fromStdU16String(entry->student.remarkName), c.remark) << c.name;
    EXPECT_EQ(page_.RowOf(c.student)->NameLabel()->text(), c.shown) << c.name;
  }
  // Renaming 2001 from its row does not select it.
  EXPECT_EQ(SelectedId(), "2000");
  // Still the name from the second case: the later change to 2001 must not reach a panel that
  // shows 2000.
  EXPECT_EQ(page_.DetailForm()->Student().remarkName, u"小林");
}

TEST_F(StudentListPage, ApplicationDropDownOpensFromEitherButton) {
  page_.show();
  page_.ApplyButton()->click();
  page_.CountButton()->click();
  const QList<FriendApplyListFormEx*> drop_downs = page_.findChildren<FriendApplyListFormEx*>();
  // Each button opens a drop-down of its own, so two exist side by side, and each has sent its
  // request for the applications.
  ASSERT_EQ(drop_downs.size(), 2);
  EXPECT_EQ(Requests("/relation/getRelationApplyList/").size(), 2u);
  // Totals before the signal, so the checks below see only what the refresh adds: one list request
  // and one count request.
  const size_t lists = Requests("/v3/relation/s").size();
  const size_t counts = Requests("/relation/appending/cnt").size();
  emit drop_downs[0]->SignalRefreshUnread();
  EXPECT_EQ(Requests("/v3/relation/s").size(), lists + 1);
  EXPECT_EQ(Requests("/relation/appending/cnt").size(), counts + 1);
  for (FriendApplyListFormEx* drop_down : drop_downs) {
    drop_down->close();
  }
  // Closing a drop-down only schedules its deletion; after this the page must have none left as a
  // child.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(page_.findChildren<FriendApplyListFormEx*>().isEmpty());
}

TEST_F(StudentListPage, NewApplicationNoticeFilter) {
  // Sender and type must both fit. The type may be the string "2" or the number 2, and it is also
  // found in the body when the attachment is empty. A 2.5, another key, broken JSON, an array
  // around the object or an ordinary account as sender doesn't count.
  struct Case {
    const char* from;
    const char* attach;
    const char* body;
    bool counts;
  } const cases[] = {
      {"vexa@vexa_admin", R"({"type":"2"})", "", true},
      {"vexa@vexa_admin", R"({"type":2})", "", true},
      {"vexa@vexa_admin", "", R"({"type":"2","msg":"x"})", true},
      {"vexa@vexa_admin", R"({"type":"3"})", "", false},
      {"vexa@vexa_admin", R"({"kind":"2"})", "", false},
      {"vexa@vexa_admin", R"({"type":2.5})", "", false},
      {"vexa@vexa_admin", "type 2", "2", false},
      {"vexa@vexa_admin", R"({"type":"2")", "", false},
      {"vexa@vexa_admin", R"([{"type":"2"}])", "", false},
      {"t_wang_demos", R"({"type":"2"})", "", false},
      {"s_lin_xiaoyu", R"({"type":2})", "", false},
  };
  for (const Case& c : cases) {
    nim::IMMessage message;
    message.from_id = c.from;
    message.msg_attach = c.attach;
    message.msg_body = c.body;
    EXPECT_EQ(MyStudentMainFormEx::IsNewApplyMessage(message), c.counts)
        << c.from << " " << c.attach << " " << c.body;
  }
}

TEST_F(StudentListPage, CountIsAskedAtStartAndForEachNewApplication) {
  // One request is already there before the test does anything, so the signal below has to bring
  // the total to 2.
  ASSERT_EQ(Requests("/relation/appending/cnt").size(), 1u);
  emit page_.SignalRcvNewApply();
  ASSERT_EQ(Requests("/relation/appending/cnt").size(), 2u);
  Json::Value count;
  // This number from the reply must reach both the button's text and the badge hook.
  count["stuApplying"] = 4;
  recorder_.AnswerLast(RequestRecorder::Success(count));
  QApplication::processEvents();
  EXPECT_EQ(page_.CountButton()->text(), "4");
  EXPECT_EQ(badge_, std::vector<int>{4});
}

TEST_F(StudentListPage, UnreadCountOnTheButtonAndTheBadge) {
  // The badge lists each value passed to the hook so far. The failed answer with code 500 changes
  // neither button nor badge, although it carries a 9. Zero is a real count: it is shown as "0"
  // and passed on, which gives {3, 0}.
  struct Case {
    int code;
    int unread;
    QString button;
    std::vector<int> badge;
  } const cases[] = {{0, 3, "3", {3}}, {500, 9, "3", {3}}, {0, 0, "0", {3, 0}}};
  for (const Case& c : cases) {
    page_.SlotSetUnreadEnd(c.code, u"", c.unread);
    EXPECT_EQ(page_.CountButton()->text(), c.button);
    EXPECT_EQ(badge_, c.badge);
  }
}

}  // namespace
