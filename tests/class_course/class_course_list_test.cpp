/*
 * Drives the course list page and its QR code box without a server: the test acts on the page,
 * looks at the request that went out, then hands back an answer of its own making. Since the test
 * decides when and in which order answers arrive, it can look at the page while a request is still
 * out and let an old answer come in late. Paging, tab changes, deletion and the QR code are all
 * checked through the cards, page number and widgets left afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "class_course/class_course_manager.h"
#include "class_course/ui/class_course_list_form_ex.h"
#include "class_course/ui/class_course_qrcode_box.h"
#include "class_course/ui/end_course_item.h"
#include "class_course/ui/going_course_item.h"
#include "class_course/ui/waiting_course_item.h"
#include "foundation/widgets/qr_code_renderer.h"
#include "tests/support/qr_symbol_reader.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/request_recorder.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/msg_confirm_box.h"

namespace {

// Ids run upward from first, so Courses(11, 2) holds 11 and 12. The array type is set at the
// start, so a count of 0 gives an empty list and not a null value.
Json::Value Courses(int first, int count, const char* phase = "") {
  Json::Value rows(Json::arrayValue);
  for (int i = 0; i < count; ++i) {
    Json::Value row(Json::objectValue);
    row["course_id"] = first + i;
    row["title"] = "course " + std::to_string(first + i);
    row["phase"] = phase;
    rows.append(row);
  }
  return rows;
}

// Keeps the order of the cards, so comparing the result checks order as well as content.
std::vector<std::string> Ids(const ClassCourseListFormEx& list) {
  std::vector<std::string> ids;
  for (BaseCourseItem* card : list.Cards()) {
    ids.push_back(card->GetCourseId());
  }
  return ids;
}

// The recorder is declared before the list, so it is in place while the list is built and is still
// there when the list is destroyed.
class ClassCourseList : public ::testing::Test {
protected:
  // The request sent last, as the list page asked it.
  void ExpectAsked(const std::string& status, const std::string& page) {
    const ApiRequest request = recorder.Last().request;
    EXPECT_EQ(request.path, "/course-plan/teacher-series/" + status);
    EXPECT_EQ(request.params.at("page"), page);
    EXPECT_EQ(request.params.at("pageSize"), "10");
  }

  GuiHeardRequests recorder;
  ClassCourseListFormEx list;
};

// PageNumber is the page to ask for next. It goes from 1 to 2 to 3 with the two filled pages, even
// though the second holds just two courses, and stays at 3 after the empty page and after the
// failure.
TEST_F(ClassCourseList, PagesAppendAndAnEmptyLaterPageChangesNothing) {
  list.Reload(1);
  EXPECT_TRUE(list.TabButton(1)->isChecked());
  ExpectAsked("1", "1");
  // Scrolling while the request is out sends no second one.
  list.SlotLoadMoreCourses(0);
  EXPECT_EQ(recorder.Count(), 1u);
  recorder.AnswerLast(RequestRecorder::Success(Courses(1, 10)));
  EXPECT_FALSE(list.IsBusy());
  EXPECT_EQ(list.PageNumber(), 2);
  EXPECT_EQ(list.Cards().size(), 10u);
  EXPECT_NE(dynamic_cast<GoingCourseItem*>(list.Cards()[0]), nullptr);

  list.SlotLoadMoreCourses(0);
  ExpectAsked("1", "2");
  recorder.AnswerLast(RequestRecorder::Success(Courses(11, 2)));
  EXPECT_EQ(Ids(list).back(), "12");
  EXPECT_EQ(list.PageNumber(), 3);
  list.SlotLoadMoreCourses(0);
  recorder.AnswerLast(RequestRecorder::Success(Courses(0, 0)));
  EXPECT_EQ(list.Cards().size(), 12u);
  EXPECT_EQ(list.PageNumber(), 3);
  // The list itself is never shown here, so isVisible would be false in any case; isVisibleTo
  // tells whether the widget would appear along with the list.
  EXPECT_FALSE(list.BlankPage()->isVisibleTo(&list));
  // A failure keeps the page, so the same page is asked again.
  list.SlotLoadMoreCourses(0);
  recorder.AnswerLast(RequestRecorder::Failure(5));
  list.SlotLoadMoreCourses(0);
  ExpectAsked("1", "3");
}

TEST_F(ClassCourseList, EachTabGetsItsCardsAndAnEmptyFirstPageShowsTheBlankPage) {
  struct Case {
    int status;
    std::function<void()> click;
    const char* kind;
  };
  const Case cases[] = {
      {0, [this] { list.TabButton(0)->click(); }, "waiting"},
      {2, [this] { list.TabButton(2)->click(); }, "end"},
      {1, [this] { list.TabButton(1)->click(); }, "going"},
  };
  for (const Case& c : cases) {
    c.click();
    ExpectAsked(std::to_string(c.status), "1");
    recorder.AnswerLast(RequestRecorder::Success(Courses(1, 1)));
    ASSERT_EQ(list.Cards().size(), 1u) << c.kind;
    BaseCourseItem* card = list.Cards()[0];
    // The status asked for decides the kind of card; the rows themselves carry no phase here.
    const bool right = c.status == 0   ? dynamic_cast<WaitingCourseItem*>(card) != nullptr
                       : c.status == 2 ? dynamic_cast<EndCourseItem*>(card) != nullptr
                                       : dynamic_cast<GoingCourseItem*>(card) != nullptr;
    EXPECT_TRUE(right) << c.kind;
    // Clicking the tab that is already chosen starts it over, so the empty answer is a first page
    // and removes the card, unlike an empty later page.
    c.click();
    recorder.AnswerLast(RequestRecorder::Success(Courses(0, 0)));
    EXPECT_TRUE(list.Cards().empty()) << c.kind;
    EXPECT_TRUE(list.BlankPage()->isVisibleTo(&list)) << c.kind;
    EXPECT_FALSE(list.CreateButton()->isVisibleTo(&list)) << c.kind;
  }
  int creates = 0;
  QObject::connect(&list, &ClassCourseListFormEx::SignalCreateClassCourse, [&] { ++creates; });
  // With the create button hidden, the blank page's own button has to offer the same action.
  list.BlankPage()->GetButton()->click();
  EXPECT_EQ(creates, 1);
}

// Covers a request that is still out when the tab changes. The cards go at once, but the new tab's
// request waits for the old answer, so the count stays at 2 until that answer arrives and then
// becomes 3.
TEST_F(ClassCourseList, ATabChangeWhileAskingDropsTheOldAnswerAndAsksForTheNewTab) {
  list.Reload(1);
  recorder.AnswerLast(RequestRecorder::Success(Courses(1, 10)));
  list.SlotLoadMoreCourses(0);
  ASSERT_EQ(recorder.Count(), 2u);
  list.TabButton(2)->click();
  EXPECT_TRUE(list.Cards().empty());
  EXPECT_EQ(recorder.Count(), 2u);
  // Page 2 of the ongoing tab arrives late: dropped, then the ended tab's page 1.
  recorder.Answer(1, RequestRecorder::Success(Courses(11, 3)));
  EXPECT_TRUE(list.Cards().empty());
  ASSERT_EQ(recorder.Count(), 3u);
  ExpectAsked("2", "1");
  recorder.AnswerLast(RequestRecorder::Success(Courses(50, 2, "end")));
  EXPECT_EQ(Ids(list), (std::vector<std::string>{"50", "51"}));
  // The three dropped courses left no trace in the paging: one page of the new tab has been read,
  // so page 2 is next.
  EXPECT_EQ(list.PageNumber(), 2);
}

TEST_F(ClassCourseList, DeletingACancelledCourseRemovesOnlyItsCard) {
  list.TabButton(2)->click();
  Json::Value rows = Courses(60, 3, "end");
  rows[1]["phase"] = "cancel";
  recorder.AnswerLast(RequestRecorder::Success(rows));
  EndCourseItem* cancelled = dynamic_cast<EndCourseItem*>(list.Cards()[1]);
  ASSERT_NE(cancelled, nullptr);
  // The click below opens a modal box and does not return until it closes, so the press on OK has
  // to be queued beforehand. The zero timer fires inside the box's own event loop.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<MsgConfirmBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->OkButton()->click();
  });
  cancelled->Button()->click();
  const ApiRequest request = recorder.Last().request;
  EXPECT_EQ(request.path, "/course-plan/deleteSeries/61");
  recorder.AnswerLast(RequestRecorder::Failure(3501));
  // A refused deletion leaves the card where it was; it goes when the service confirms.
  EXPECT_EQ(Ids(list), (std::vector<std::string>{"60", "61", "62"}));
  // Calls the slot directly, which sends the request without the confirmation box.
  list.SlotDeleteCourse("61");
  recorder.AnswerLast(RequestRecorder::Success(Json::Value()));
  EXPECT_EQ(Ids(list), (std::vector<std::string>{"60", "62"}));
  // Removing a card does not move the paging back.
  EXPECT_EQ(list.PageNumber(), 2);
}

// Whether the box's picture reads back as text.
std::vector<std::string> ReadBox(const ClassCourseQrcodeBox& box, const std::string& text) {
  // The text is rendered afresh to learn the number of modules a side, which is the width of that
  // image.
  QImage modules;
  QrCodeRenderer renderer;
  EXPECT_TRUE(renderer.RenderToImage(text, modules));
  const int n = modules.width();
  const QImage shown = box.QrcodeLabel()->pixmap(Qt::ReturnByValue).toImage();
  // Pixels per module in the shown picture. If 25 modules fill 200 pixels, the step is 8 and
  // column 2 is sampled at (2 + 0.5) * 8 = 20, the middle of the module, where scaled edges do not
  // disturb the reading.
  const double step = static_cast<double>(shown.width()) / n;
  return DecodeModules(
      [&](int column, int row) {
        const QPoint at(static_cast<int>((column + 0.5) * step), static_cast<int>((row + 0.5) * step));
        return qGray(shown.pixel(at)) < 128;
      },
      n);
}

// Both requests are out at once and are answered in reverse, so the box has to match each answer
// against the course it asked for last.
TEST_F(ClassCourseList, TheQrBoxDrawsOnlyTheCourseItAskedFor) {
  ClassCourseQrcodeBox& box = *list.QrcodeBox();
  box.ShowQrcode("a", true);
  box.ShowQrcode("b", false);
  ASSERT_EQ(recorder.Count(), 2u);
  EXPECT_EQ(recorder.At(1).request.path,
            "/share-class/get-share/b/%E4%BA%8C%E7%BB%B4%E7%A0%81");
  Json::Value url_b(Json::objectValue);
  url_b["course_url"] = "https://share.test/class/b";
  Json::Value url_a(Json::objectValue);
  url_a["course_url"] = "https://share.test/class/a";
  recorder.Answer(1, RequestRecorder::Success(url_b));
  // Course a's answer comes late and is not drawn over b.
  recorder.Answer(0, RequestRecorder::Success(url_a));
  ASSERT_FALSE(box.QrcodeLabel()->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_EQ(ReadBox(box, "https://share.test/class/b"),
            std::vector<std::string>{"https://share.test/class/b"});
  box.ShowQrcode("c", true);
  // The old picture is cleared as soon as another course is asked for, so b's code is never seen
  // under c.
  EXPECT_TRUE(box.QrcodeLabel()->pixmap(Qt::ReturnByValue).isNull());
}

}  // namespace
