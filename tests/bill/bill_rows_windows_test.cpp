/*
 * Feeds made-up bills and service answers to the bill rows and windows and compares the label
 * texts they show. Row tests fill a widget directly. Window tests open forms through the Show
 * functions or Create, while RequestRecorder holds the requests so that a test picks which one is
 * answered, when and how. Other steps call a window's slot directly, with the result code first,
 * an error text next and the bill or account list last.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "bill/ui/bill_item_form_ex.h"
#include "bill/ui/bill_texts.h"
#include "bill/ui/bill_windows.h"
#include "bill/ui/class_course_bill_form_ex.h"
#include "bill/ui/exclusive_bill_form_ex.h"
#include "bill/ui/exclusive_item_form_ex.h"
#include "bill/ui/one2one_bill_form_ex.h"
#include "bill/ui/student_item_form_ex.h"
#include "foundation/widgets/text_measure.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/request_recorder.h"

namespace {

// QObject::tr returns the key itself when no translation is loaded, so expected texts are built
// from the lookup instead of a fixed unit.
QString Yuan() { return QObject::tr("COMMON_YUAN"); }
QString Minutes() { return QObject::tr("COMMON_MINUTES"); }

TEST(BillItemRows, TextsAndObjectNamesByKindAndStatus) {
  // The kinds are matched exactly: "class-course" puts the title first (A-B), while "class-course
  // " with a trailing space falls to the other order (B-A) and has no details button. The sign
  // comes from the amount before rounding: 0 gives "0.00" without a plus, but 0.004 gives "+0.00"
  // and the label name of an income.
  const struct {
    double amount;
    const char* kind;
    int status;
    const char* money;
    const char* money_name;
    const char16_t* name;
    const char* status_name;
    bool details;
  } cases[] = {
      {12.5, "class-course", 0, "+12.50", "lb_text_401", u"A-B", "lb_text_412", true},
      {0, "online-course", 1, "0.00", "lb_text_59", u"B-A", "lb_text_413", true},
      {-3, "withdraw", 2, "-3.00", "lb_text_59", u"B-A", "lb_text_4", false},
      {0.004, "class-course ", 3, "+0.00", "lb_text_401", u"B-A", "lb_text_3", false},
  };
  for (const auto& c : cases) {
    BillItemFormEx item;
    BillDetailInfo bill;
    bill.amount = c.amount;
    bill.courseType = c.kind;
    bill.statusCode = c.status;
    bill.title = u"A";
    bill.subTitle = u"B";
    bill.statusDesc = u"<b>已到账</b>";
    bill.execTime = 1552000000;
    item.SetBillItemInfo(bill);
    EXPECT_EQ(item.MoneyLabel()->text(), c.money) << c.kind;
    EXPECT_EQ(item.MoneyLabel()->objectName(), c.money_name) << c.kind;
    EXPECT_EQ(item.NameLabel()->text(), QString::fromStdU16String(c.name)) << c.kind;
    EXPECT_EQ(item.StatusLabel()->objectName(), c.status_name) << c.kind;
    EXPECT_EQ(item.StatusLabel()->text(), "<b>已到账</b>");
    // Plain text format keeps Qt from reading the tags in the status as markup, so a reader sees
    // them literally.
    EXPECT_EQ(item.StatusLabel()->textFormat(), Qt::PlainText);
    // 1552000000 is 23:06:40 UTC on 7 March 2019; the expected text is eight hours ahead, with the
    // seconds dropped.
    EXPECT_EQ(item.TimeLabel()->text(), "2019-03-08 07:06") << c.kind;
    EXPECT_EQ(item.DetailsButton()->isVisibleTo(&item), c.details) << c.kind;
    EXPECT_EQ(item.NullLabel()->isVisibleTo(&item), !c.details) << c.kind;
    EXPECT_EQ(item.height(), BillItemFormEx::kHeight);
  }
}

TEST(BillItemRows, LongNamesAreCutInsideTheWidth) {
  BillItemFormEx item;
  BillDetailInfo bill;
  bill.courseType = "class-course";
  bill.title = std::u16string(60, u'数');
  item.SetBillItemInfo(bill);
  const QString name = item.NameLabel()->text();
  EXPECT_TRUE(name.endsWith("..."));
  QString measured;
  // The width is taken of the cut name with its dots, so the ellipsis itself has to fit inside
  // kNameWidth too.
  EXPECT_LE(MeasureTextWidth(name.toStdU16String(), measured, 0, 13, false),
            BillItemFormEx::kNameWidth);
}

TEST(BillTextsTest, DifferencesInWholeFen) {
  EXPECT_EQ(BillTexts::Fixed(BillTexts::FenDifference(100, 80), 2), "20.00");
  // In fen this is 10010 - 8005 = 2005, which is 20.05 yuan.
  EXPECT_DOUBLE_EQ(BillTexts::FenDifference(100.1, 80.05), 20.05);
  EXPECT_DOUBLE_EQ(BillTexts::FenDifference(0.3, 0.1), 0.2);
  // An amount this large does not fit a 64-bit count of fen, yet the result must stay 1e300; the 1
  // is far below the precision of a double.
  EXPECT_DOUBLE_EQ(BillTexts::FenDifference(1e300, 1), 1e300);
}

class BillWindows : public ::testing::Test {
protected:
  void SetUp() override { RegisterMetaTypes(); }
  // Runs while recorder still exists, so the windows go before it. Deleting a null pointer does
  // nothing, which covers ids whose window was not opened; a window that a test has deleted itself
  // must no longer be returned by its getter.
  void TearDown() override {
    for (int64_t id : {kTrade, kOther}) {
      delete GetOne2OneBillForm(id);
      delete GetClassCourseBillForm(id);
    }
  }
  // This is 2^32 + 1. Cut to 32 bits it would become 1, the value of kOther, so the two windows
  // would be mixed up if an id were narrowed on its way.
  static constexpr int64_t kTrade = 4294967297LL;
  static constexpr int64_t kOther = 1;
  RequestRecorder recorder;
};

TEST_F(BillWindows, OneToOneOpensOnceAndFillsOnlyFromItsOwnAnswer) {
  ShowOne2OneBillForm(kTrade, u"数学", u"小林");
  ShowOne2OneBillForm(kTrade, u"数学", u"小林");
  ShowOne2OneBillForm(kOther, u"", u"小林");
  // Two requests for three calls: the second call with kTrade finds its window open and asks
  // nothing again.
  ASSERT_EQ(recorder.Count(), 2u);
  One2OneBillFormEx* window = GetOne2OneBillForm(kTrade);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "小林-数学");
  // An empty course name gives the default title, even though a person's name was passed.
  EXPECT_EQ(GetOne2OneBillForm(kOther)->TitleLabel()->text(), QObject::tr("ONE_2_ONE_LB_TITLE"));

  Json::Value data(Json::objectValue);
  data["teacherGet"] = 0;
  data["price"] = 120;
  data["add_teach_time"] = 1234567;
  data["totalFee"] = 150.5;
  data["dealCharge"] = 30.1;
  data["dealType"] = "辅导收入";
  data["createTime"] = 1552000000;
  // Request 1 belongs to the kOther window, so its answer must leave the kTrade window's amount
  // empty.
  recorder.Answer(1, RequestRecorder::Success(data));
  EXPECT_EQ(window->AmountLabel()->text(), "");
  recorder.Answer(0, RequestRecorder::Success(data));
  // Zero carries a plus here, unlike in the bill rows, where it is written "0.00".
  EXPECT_EQ(window->AmountLabel()->text(), "+0.00" + Yuan());
  EXPECT_EQ(window->PriceLabel()->text(), "120.0" + QObject::tr("COMMON_PRICE_UNIT"));
  // The minutes are written with six significant digits, so 1234567 turns into exponent form while
  // 45 below stays "45".
  EXPECT_EQ(window->DuringLabel()->text(), "1.23457e+06" + Minutes());
  EXPECT_EQ(window->FeeLabel()->text(), "150.50" + Yuan());
  EXPECT_EQ(window->ServiceLabel()->text(), "-30.10" + Yuan());
  EXPECT_EQ(window->TypeLabel()->text(), "辅导收入");
  EXPECT_EQ(window->GmtLabel()->text(), "2019-03-08 07:06");

  data["teacherGet"] = -2.5;
  data["add_teach_time"] = 45;
  // The lambda is called on the spot to build the argument. The slot is invoked without a request,
  // and the bill carries this window's trade number because answers for other trades are not
  // shown.
  window->SlotShowDetailBillInfo(0, u"", [&] {
    BillOne2One bill;
    bill.tradeNo = kTrade;
    bill.teacherGet = -2.5;
    bill.add_teach_time = 45;
    return bill;
  }());
  EXPECT_EQ(window->AmountLabel()->text(), "-2.50" + Yuan());
  EXPECT_EQ(window->DuringLabel()->text(), "45" + Minutes());

  // A failure for this window turns its titles into the defaults.
  recorder.Answer(0, RequestRecorder::Failure(500));
  EXPECT_EQ(window->windowTitle(), QObject::tr("ONE_2_ONE_WINDOW_TITLE"));
  // The failure touches the titles but leaves the figures of the last good bill.
  EXPECT_EQ(window->AmountLabel()->text(), "-2.50" + Yuan());
}

TEST_F(BillWindows, ClassCourseLabelsStudentsAndFailure) {
  ShowClassCourseBillForm(kTrade);
  ShowClassCourseBillForm(kTrade);
  ASSERT_EQ(recorder.Count(), 1u);
  // The path must hold the full 64-bit trade number.
  EXPECT_EQ(recorder.Last().request.path, "/trade/teacher/bill/4294967297");
  ClassCourseBillFormEx* window = GetClassCourseBillForm(kTrade);
  ASSERT_NE(window, nullptr);

  BillClassCourse bill;
  bill.tradeNo = kTrade;
  bill.teacherGet = 80.05;
  bill.totalFee = 100.1;
  bill.dealCharge = 99;
  // One second short of an hour: 3599 / 60 is rounded down, so the label reads 59 minutes.
  bill.duration = 3599;
  bill.startTime = 1552000000;
  bill.listenRecords = {{u"小林", 90, 50.5}, {u"赵明", 30, 49.6}};
  window->SlotShowDetailBillForms(0, u"", bill);
  EXPECT_EQ(window->IncomeLabel()->text(), "+80.05" + Yuan());
  EXPECT_EQ(window->PriceLabel()->text(), "99.0" + QObject::tr("COMMON_PRICE_UNIT"));
  EXPECT_EQ(window->TotalTimeLabel()->text(), "59" + Minutes());
  EXPECT_EQ(window->TotalIncomeLabel()->text(), "100.10" + Yuan());
  // The service cost is not a field of the bill but the total less the teacher's share, shown as a
  // deduction: 100.10 - 80.05 = 20.05.
  EXPECT_EQ(window->ServiceCostLabel()->text(), "-20.05" + Yuan());
  EXPECT_EQ(window->GmtTimeLabel()->text(), "2019-03-08 07:06");
  ASSERT_EQ(window->StudentRows().size(), 2);
  EXPECT_EQ(window->StudentRows()[0]->TimeLabel()->text(), "90" + Minutes());
  EXPECT_EQ(window->StudentRows()[1]->CostLabel()->text(), "49.60" + Yuan());

  // With 3600 seconds the label would read 60 minutes, so a text still at 59 proves that a bill
  // with another trade number was ignored.
  bill.duration = 3600;
  bill.tradeNo = kOther;
  window->SlotShowDetailBillForms(0, u"", bill);
  EXPECT_EQ(window->TotalTimeLabel()->text(), "59" + Minutes());

  // A failure brings no bill: the one shown stays.
  recorder.AnswerLast(RequestRecorder::Failure(500));
  EXPECT_EQ(window->IncomeLabel()->text(), "+80.05" + Yuan());
  EXPECT_EQ(window->TotalTimeLabel()->text(), "59" + Minutes());
  EXPECT_EQ(window->StudentRows().size(), 2);
}

// The first answer failing, whether refused, unanswered or cut off, must not
// show a zero bill of a made-up date: the labels keep their placeholders.
TEST_F(BillWindows, ClassCourseFirstAnswerFailingShowsNoBill) {
  for (const int code : {500, 4010, -1}) {
    SCOPED_TRACE(code);
    ShowClassCourseBillForm(kTrade);
    ClassCourseBillFormEx* window = GetClassCourseBillForm(kTrade);
    ASSERT_NE(window, nullptr);
    recorder.AnswerLast(RequestRecorder::Failure(code));
    EXPECT_EQ(window->IncomeLabel()->text(), QObject::tr("CLASS_COURSE_BILL_LB_INCOME"));
    EXPECT_EQ(window->GmtTimeLabel()->text(), QObject::tr("CLASS_COURSE_BILL_LB_GMTTIME"));
    EXPECT_EQ(window->PriceLabel()->text(), QObject::tr("CLASS_COURSE_BILL_LB_PRICE"));
    EXPECT_EQ(window->TotalTimeLabel()->text(), QObject::tr("CLASS_COURSE_BILL_LB_TOTAL_TIME"));
    // Searching for "0.00" catches a zero cost with or without a sign in front of it.
    EXPECT_FALSE(window->ServiceCostLabel()->text().contains("0.00"));
    EXPECT_TRUE(window->StudentRows().isEmpty());
    // The next pass needs a fresh window with its placeholders; Show would otherwise find this one
    // open and send no new request.
    delete window;
  }
}

TEST_F(BillWindows, ExclusiveListIsReplacedByEveryAnswer) {
  auto* window = new ExclusiveBillFormEx();
  window->Create();
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Last().request.path, "/account/rel-accounts/teacher");
  ExclusiveBillInfoVec accounts(3);
  accounts[0].name = std::u16string(30, u'名');
  accounts[1].balance = 5;
  accounts[2].name = u"<i>x</i>";
  window->SlotShowExclusiveDetail(0, u"", accounts);
  // The same three accounts are delivered twice: a list that appended would now hold six rows.
  window->SlotShowExclusiveDetail(0, u"", accounts);
  EXPECT_EQ(window->RowCount(), 3);
  ASSERT_EQ(window->List()->count(), 3);
  auto row = [&](int i) {
    // The cast relies on each row's item widget being an ExclusiveItemFormEx.
    return static_cast<ExclusiveItemFormEx*>(window->List()->itemWidget(window->List()->item(i)));
  };
  EXPECT_TRUE(row(0)->NameLabel()->text().endsWith("..."));
  EXPECT_EQ(row(1)->BalanceLabel()->text(), "5.00");
  EXPECT_EQ(row(2)->NameLabel()->text(), "<i>x</i>");
  // A failed answer leaves the accounts shown; an empty success clears them.
  window->SlotShowExclusiveDetail(500, u"", {});
  EXPECT_EQ(window->RowCount(), 3);
  EXPECT_EQ(window->List()->count(), 3);
  window->SlotShowExclusiveDetail(0, u"", {});
  EXPECT_EQ(window->RowCount(), 0);
  EXPECT_EQ(window->List()->count(), 0);
  // A list that fits asks nothing more.
  EXPECT_EQ(recorder.Count(), 1u);
  // TearDown finds windows by trade number and does not reach this one, so the test frees it.
  delete window;
}

}  // namespace
