/*
 * Checks the income box of a course and the small tip box that cancels a class. The income box
 * sends one request when it opens and fills its amounts, count and rows from the answer, which the
 * tests supply through the recorder. The tip box is tried without a main window, once by pressing
 * its button and once by taking its focus away.
 */
#include <QDateTime>
#include <QFocusEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "boxes_fixture.h"
#include "class_course/ui/boxes/cancel_tip_box.h"
#include "class_course/ui/boxes/class_income_item.h"
#include "class_course/ui/boxes/income_list_box.h"
#include "class_course/ui/boxes/lesson_time_text.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"

namespace {

constexpr char kIncome[] = "/class-course/getSerieIncomeDetails/";

// The expected count line is put together from the same literal texts around the number, so a
// change of wording does not break the tests.
QString CountText(int count) {
  return GetLiteralText("account_detail") + QString::number(count) + GetLiteralText("pay_count");
}

class IncomeListBoxTest : public BoxesTest {
protected:
  struct Shown {
    QString real;
    QString total;
    QString fee;
    QString count;
  };
  static Shown ShownOf(const IncomeListBox* box) {
    return {box->RealIncomeLabel()->text(), box->IncomeLabel()->text(), box->ServiceLabel()->text(),
            box->BuyCountLabel()->text()};
  }
};

// The large amount is totalPrice minus dealPrice, and the fee is dealPrice with its sign turned
// round. For 30 and 5 that gives +25.00 and -5.00. A dealPrice of -2 gives 0.126 + 2 = 2.126,
// shown as +2.13, with a fee of 2.00 that has no plus sign. A zero fee has no sign either.
TEST_F(IncomeListBoxTest, AmountsShowTwoDecimalsWithTheirSigns) {
  const struct {
    const char* data;
    const char* real;
    const char* total;
    const char* fee;
    int count;
  } cases[] = {
      {R"({"totalPrice":30,"dealPrice":5,"enrollNum":5})", "+25.00", "+30.00元", "-5.00元", 5},
      {R"({"totalPrice":1999.5,"dealPrice":0,"enrollNum":1})", "+1999.50", "+1999.50元", "0.00元",
       1},
      {R"({"totalPrice":0.126,"dealPrice":-2,"enrollNum":0})", "+2.13", "+0.13元", "2.00元", 0},
  };
  for (const auto& c : cases) {
    IncomeListBox* box = IncomeListBox::Open("7");
    Answer(kIncome, Requests(kIncome).size() - 1, c.data);
    const Shown shown = ShownOf(box);
    EXPECT_EQ(shown.real, c.real) << c.data;
    EXPECT_EQ(shown.total, QString::fromUtf8(c.total)) << c.data;
    EXPECT_EQ(shown.fee, QString::fromUtf8(c.fee)) << c.data;
    EXPECT_EQ(shown.count, CountText(c.count)) << c.data;
    EXPECT_TRUE(box->Items().empty()) << "income without items: amounts, count, no rows";
    box->SlotClose();
    // Delivers the deletion of this case's box before the next one opens.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Item prices come in hundredths of a yuan, unlike the totals: 1500 is shown as 15.00 and 1250 as
// 12.50. The second item has no times, yet it still gets its row.
TEST_F(IncomeListBoxTest, RowsFollowTheItemsInOrder) {
  const qint64 start = QDateTime(QDate(2027, 3, 2), QTime(19, 0)).toSecsSinceEpoch();
  const qint64 end = QDateTime(QDate(2027, 3, 2), QTime(20, 30)).toSecsSinceEpoch();
  IncomeListBox* box = IncomeListBox::Open("7");
  Answer(kIncome, 0,
         R"({"totalPrice":30,"dealPrice":5,"enrollNum":2,"courseItems":[)"
         R"({"title":"第一讲","price":1500,"startTime":)" +
             std::to_string(start) + R"(,"endTime":)" + std::to_string(end) +
             R"(},{"title":"第二讲","price":1250})"
             "]}");
  const std::vector<ClassIncomeItem*> rows = box->Items();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->TitleLabel()->text(), QString::fromUtf8("第一讲"));
  EXPECT_EQ(rows[0]->IncomeLabel()->text().toStdU16String(),
            FormatWString(GetLiteralTextW("2f_yuan"), 15.0));
  EXPECT_EQ(rows[0]->TimeLabel()->text().toStdU16String(), LessonTimeText(start, end));
  EXPECT_EQ(rows[1]->TitleLabel()->text(), QString::fromUtf8("第二讲"));
  EXPECT_EQ(rows[1]->IncomeLabel()->text().toStdU16String(),
            FormatWString(GetLiteralTextW("2f_yuan"), 12.5));
  EXPECT_EQ(rows[0]->size(), QSize(ClassIncomeItem::kWidth, ClassIncomeItem::kHeight));
}

TEST_F(IncomeListBoxTest, BeforeOrWithoutAGoodAnswerTheAmountsStayEmpty) {
  QPointer<IncomeListBox> box = IncomeListBox::Open("7");
  EXPECT_TRUE(CoverShown());
  EXPECT_FALSE(CoverTransparent());
  EXPECT_EQ(box->pos(), QPoint((window_->width() - IncomeListBox::kWidth) / 2,
                               (window_->height() - IncomeListBox::kHeight) / 2));
  // Until an answer arrives the amounts are blank rather than 0.00, which would read as a real
  // result, while the count line already shows 0.
  const Shown before = ShownOf(box);
  EXPECT_TRUE(before.real.isEmpty() && before.total.isEmpty() && before.fee.isEmpty());
  EXPECT_EQ(before.count, CountText(0));
  ASSERT_EQ(Requests(kIncome).size(), 1u);
  EXPECT_EQ(recorder_.At(Requests(kIncome)[0]).request.path, std::string(kIncome) + "7");

  Fail(kIncome, 0);
  // The failure shows one message box and leaves the labels as they were before the answer.
  EXPECT_EQ(TakeMsgBoxTexts(), std::vector<QString>{"failed"});
  EXPECT_TRUE(ShownOf(box).real.isEmpty());
  EXPECT_EQ(ShownOf(box).count, CountText(0));

  box->CloseButton()->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(box.isNull());
  EXPECT_FALSE(CoverShown());
}

TEST_F(IncomeListBoxTest, OnlyTheAnswerForTheCourseAskedFillsTheBoxOnce) {
  IncomeListBox* first = IncomeListBox::Open("7");
  first->SlotClose();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  IncomeListBox* box = IncomeListBox::Open("8");
  // One empty item is enough to tell how often rows were added: a second fill would leave two.
  const std::string paid = R"({"totalPrice":30,"dealPrice":5,"enrollNum":2,"courseItems":[{}]})";
  // Its total of 99 differs from the 30 of the course asked for, so a mix-up would be visible in
  // the label.
  Answer(kIncome, 0, R"({"totalPrice":99,"dealPrice":1,"enrollNum":9,"courseItems":[{}]})");
  EXPECT_TRUE(ShownOf(box).total.isEmpty()) << "the closed box's course";
  Answer(kIncome, 1, paid);
  Answer(kIncome, 1, paid);
  EXPECT_EQ(ShownOf(box).total, QString::fromUtf8("+30.00元"));
  EXPECT_EQ(box->Items().size(), 1u) << "rows added once";
}

TEST(CancelTipBoxTest, CancelSignalsOnceAndClosesWhileLosingTheFocusOnlyCloses) {
  for (bool press : {true, false}) {
    // The box is deleted by its own close, so nothing here deletes it. The QPointer shows whether
    // that happened.
    QPointer<CancelTipBox> box = new CancelTipBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    int cancelled = 0;
    QObject::connect(box, &CancelTipBox::SignalCancelClass, [&cancelled] { ++cancelled; });
    box->show();
    EXPECT_EQ(box->size(), QSize(CancelTipBox::kWidth, CancelTipBox::kHeight));
    // Qt::Tool is made of several bits, some shared with other window types, so the masked flags
    // are compared with the whole value instead of just with zero.
    EXPECT_EQ(box->windowFlags() & (Qt::Tool | Qt::FramelessWindowHint),
              Qt::Tool | Qt::FramelessWindowHint);
    if (press) {
      box->CancelButton()->click();
    } else {
      // The event is sent straight to the box, so the test does not depend on the desktop really
      // moving the focus.
      QFocusEvent lost(QEvent::FocusOut, Qt::MouseFocusReason);
      QApplication::sendEvent(box, &lost);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Pressing the button signals exactly once, although the closing that follows could take the
    // focus away too.
    EXPECT_EQ(cancelled, press ? 1 : 0) << press;
    EXPECT_TRUE(box.isNull()) << press;
  }
}

}  // namespace
