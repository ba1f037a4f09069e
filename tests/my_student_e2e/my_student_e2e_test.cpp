/*
 * Runs the student pages against the development service: the list with its details, lesson notes,
 * the search and the making of an error book. A test drives the widgets of a page, waits until the
 * page's own state shows that the reply has come, and where the service stores something compares
 * it with the control interface. The demo data are reset before each test, because some tests
 * delete a student or create records.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include "e2e_environment.h"
#include "foundation/records/one2one_call_info.h"
#include "im/model/base_session_info.h"
#include "foundation/json_parse.h"
#include "my_student/ui/error_book_image_item.h"
#include "my_student/ui/main_stu_homepage_form.h"
#include "my_student/ui/my_stu_eva_form_ex.h"
#include "my_student/ui/search_empty_widget.h"
#include "my_student/ui/search_stu_item.h"
#include "my_student/ui/search_student_form.h"
#include "my_student/ui/error_book_item_form_ex.h"
#include "my_student/ui/error_note_form_ex.h"
#include "my_student/ui/msg_tip_form_ex.h"
#include "my_student/ui/my_student_item_form_ex.h"
#include "my_student/ui/my_student_main_form_ex.h"
#include "my_student/ui/student_list_entry.h"
#include "ui_kit/hint_form_ex.h"
#include "ui_kit/msg_box.h"
#include "ui_kit/windowed_row_list.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "my_student/ui/view_note_form_ex.h"
#include "platform/nim/nim_http.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/fresh_data_home.h"

namespace {

class StudentE2eTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterMetaTypes();
    nim_http_init();
    nim_http_set_ca_file(Service().caFile().c_str());
    ASSERT_TRUE(UseDemoSessionOnResetData());
  }

  // The first demo student as the student list gives it.
  static MyStudentInfo DemoStudent() {
    // These values must agree with the demo data: the service looks the student up by them, and
    // the picture folder is named after parentId.
    MyStudentInfo student;
    student.parentId = "2001";
    student.parentName = u"林小雨";
    student.accid = "s_lin_xiaoyu";
    return student;
  }
};

TEST_F(StudentE2eTest, ADemoStudentLoadsBothListsWithTheirPictures) {
  StuItemDetailFormEx panel;
  // Delayed work runs at once, so the test need not sit through the delays. It is set before
  // LoadStudent so that the loading is covered too.
  panel.SetDelayedPoster([](std::function<void()> closure, int64_t) { closure(); });
  panel.resize(560, 760);
  panel.show();
  panel.LoadStudent(DemoStudent());
  ASSERT_TRUE(WaitUntil([&] { return panel.findChildren<MyStuEvaFormEx*>().size() == 10; }));
  panel.ErrorBookTab()->click();
  ASSERT_TRUE(WaitUntil([&] { return panel.findChildren<ErrorBookImageItem*>().size() == 10; }));
  // Tiles exist before their pictures, which are still to be downloaded and read, so this is a
  // second wait. With no tiles the loop would return true at once, which is why the count of 10 is
  // awaited first.
  ASSERT_TRUE(WaitUntil([&] {
    for (ErrorBookImageItem* tile : panel.findChildren<ErrorBookImageItem*>()) {
      if (tile->Picture()->pixmap(Qt::ReturnByValue).isNull()) {
        return false;
      }
    }
    return true;
  })) << "every error note shows its picture";
  const std::string folder = panel.findChildren<ErrorBookImageItem*>()[0]->Item().localPath;
  // Pictures are kept in one folder per student, named by the parent's id.
  EXPECT_NE(folder.find("/stu_errornote/2001/"), std::string::npos) << folder;
  EXPECT_FALSE(panel.findChildren<ErrorBookImageItem*>()[0]->NewMark()->isHidden());
}

TEST_F(StudentE2eTest, ALessonsNotesArriveThroughTheRepeatedResourceTypes) {
  ViewNoteFormEx* viewer = ShowViewNoteForm("200101", "online-course");
  ASSERT_TRUE(WaitUntil([&] {
    return !viewer->ImageLabel()->pixmap(Qt::ReturnByValue).isNull();
  })) << "the first note picture is shown";
  EXPECT_FALSE(viewer->RightButton()->isHidden());
  viewer->RightButton()->click();
  // The index changes within the click itself, whether or not the second picture is there, so no
  // wait is needed.
  EXPECT_EQ(viewer->CurrentIndex(), 1);
  viewer->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(StudentE2eTest, ASearchFindsTheStudentWhoseCardOpensHerDetails) {
  SearchStudentForm page;
  page.resize(900, 600);
  page.show();
  page.StartSearch(QString::fromUtf8("林"));
  // This wait relies on the page being busy as soon as StartSearch returns; otherwise it could end
  // before the reply.
  ASSERT_TRUE(WaitUntil([&] { return !page.IsBusy(); }));
  ASSERT_EQ(page.Cards().size(), 1u);
  SearchStuItem* card = page.Cards()[0];
  EXPECT_EQ(card->Student().parent_name, u"林小雨");
  // Destroyed before the search page, whose card keeps an opener that refers to it, so no press
  // may reach the card after that.
  MainStuHomepageForm homepage;
  card->SetHomepageOpener(
      [&homepage](int64_t id, const std::string& accid) { homepage.ShowStudent(id, accid); });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The press goes to a label inside the card, and the card has to react to it although a child
  // was hit. No release is needed.
  QApplication::sendEvent(card->ProvinceLabel(), &press);
  // The opener passed on just the id and the accid, so the name and the province below have to
  // come from the service.
  ASSERT_TRUE(WaitUntil([&] { return homepage.Student().parentName == u"林小雨"; }));
  EXPECT_EQ(homepage.Student().parentId, "2001");
  EXPECT_EQ(homepage.Student().accid, "s_lin_xiaoyu");
  EXPECT_EQ(homepage.DetailForm()->Student().province, u"浙江");
}

TEST_F(StudentE2eTest, ReservedCharactersReachTheSearchAsTypedAndFindNobody) {
  // The four escaped bytes are one emoji in UTF-8. In an unescaped query & and = would split the
  // text, + would read as a space and % would begin an escape.
  const std::string typed = "a&b=c+d%\xF0\x9F\x98\x80";
  SearchStudentForm page;
  page.StartSearch(QString::fromStdString(typed));
  ASSERT_TRUE(WaitUntil([&] { return !page.IsBusy(); }));
  EXPECT_TRUE(page.Cards().empty());
  EXPECT_FALSE(page.EmptyState()->isHidden());
  Json::Value searches;
  ASSERT_TRUE(ParseJson(Control().Get("/_control/students/searches"), &searches));
  // Exactly one entry also shows that the search was not sent twice.
  ASSERT_EQ(searches["searches"].size(), 1u);
  EXPECT_EQ(searches["searches"][0].asString(), typed);
}

// The ids of the students the list holds, top to bottom.
std::vector<std::string> ListedIds(const MyStudentMainFormEx& page) {
  std::vector<std::string> ids;
  for (size_t i = 0; i < page.List()->EntryCount(); ++i) {
    // The cast is unchecked and relies on this list holding StudentListEntry objects.
    ids.push_back(static_cast<StudentListEntry*>(page.List()->EntryAt(i))->student.parentId);
  }
  return ids;
}

// Kept in the service's own order, since the tests compare whole vectors and so check the order as
// well.
std::vector<std::string> ServiceIds() {
  std::vector<std::string> ids;
  const Json::Value state = Control().GetJson("/_control/students/state");
  for (const Json::Value& student : state["students"]) {
    ids.push_back(student["parent_id"].asString());
  }
  return ids;
}

TEST_F(StudentE2eTest, PageOneListsTheDemoStudentsAndDeletesOne) {
  MyStudentMainFormEx page;
  page.resize(1000, 640);
  page.show();
  page.ReloadStudentList();
  const std::vector<std::string> demo = ServiceIds();
  // The second student is deleted, so three are needed to leave a neighbour on both sides and show
  // that the right one went.
  ASSERT_GE(demo.size(), 3u);
  ASSERT_TRUE(WaitUntil([&] { return ListedIds(page) == demo; }));
  EXPECT_EQ(page.SelectedEntry()->student.parentId, demo[0]);
  ASSERT_TRUE(WaitUntil([&] { return page.DetailForm()->Student().parentId == demo[0]; }));

  // Lays the rows out now instead of on a later event, so that RowOf has a widget to return for
  // the second student.
  page.List()->LayOut();
  emit page.RowOf(demo[1])->SignalStudentItemSelected();
  // The panel takes the chosen student while the signal is handled, so this is checked without
  // waiting.
  EXPECT_EQ(page.DetailForm()->Student().parentId, demo[1]);
  EXPECT_EQ(page.DetailForm()->NameLabel()->text().isEmpty(), false);

  QMetaObject::invokeMethod(page.RowOf(demo[1]), "SlotDeleteStudent");
  // The slot has returned with its question still open, so the box is looked for among the
  // top-level windows. The student is deleted only after OK.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<MsgBox*>(widget); box && box->isVisible()) {
      box->OkButton()->click();
    }
  }
  std::vector<std::string> left = demo;
  // With ids A, B and C the list must end as A, C.
  left.erase(left.begin() + 1);
  ASSERT_TRUE(WaitUntil([&] { return ListedIds(page) == left; })) << "the list reloads without it";
  // Asking the service as well shows that the page did not merely drop the row on its own side.
  EXPECT_EQ(ServiceIds(), left);
}

TEST_F(StudentE2eTest, TwoTickedNotesBecomeAnErrorBookOfTheLibrary) {
  // Lets the hint window build the form with the name field, and has to be set before
  // SlotCreateErrorNote opens that window.
  HintTipForm::SetMaker([] { return new MsgTipFormEx(); });
  ErrorNoteFormEx page;
  int turns = 0;
  QObject::connect(&page, &ErrorNoteFormEx::SignalTurnToErrorBookPage, [&] { ++turns; });
  page.ShowStudent(DemoStudent());
  ASSERT_TRUE(WaitUntil([&] { return page.Tiles().size() == 10; }));
  page.Tiles()[2]->CheckButton()->click();
  // One click makes two ticks because the first tile comes ticked already; the ids checked at the
  // end are those of tiles 0 and 2.
  ASSERT_EQ(page.TickedCount(), 2);
  page.SlotCreateErrorNote();
  auto* form = qobject_cast<MsgTipFormEx*>(page.NameWindow()->TipForm());
  ASSERT_NE(form, nullptr);
  form->Input()->setText(QString::fromUtf8("期中 错题&复习"));
  form->ConfirmButton()->click();
  // The service is read below without further waiting, so the page may send this signal only once
  // the book and the inserted ids are stored.
  ASSERT_TRUE(WaitUntil([&] { return turns == 1; }));
  const Json::Value books = Control().GetJson("/_control/courseware/state")["error_books"];
  ASSERT_GT(books.size(), 0u);
  // The new book is expected at the front of the list, ahead of any the demo data hold.
  EXPECT_EQ(books[0]["error_book_name"].asString(), "期中 错题&复习");
  EXPECT_EQ(books[0]["pages"].size(), 2u);
  const Json::Value inserted = Control().GetJson("/_control/students/state")["inserted"];
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0]["ids"][0].asInt64(), page.Tiles()[0]->GetId());
  EXPECT_EQ(inserted[0]["ids"][1].asInt64(), page.Tiles()[2]->GetId());
  // The maker is static and would outlast the test, so it is emptied again.
  HintTipForm::SetMaker({});
}

}  // namespace
