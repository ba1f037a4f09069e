/*
 * Sends mouse presses to a star rating bar and reads back its signal and value, then opens the
 * bill window and reads its labels. The bill window is one shared instance: ShowBillForm opens it
 * and GetBillForm finds it until it is deleted. The bill tests therefore close it and flush the
 * pending deletes, so that the next show starts afresh.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include "lesson/window/ui/big_star_form_ex.h"
#include "lesson/window/ui/bill_form_ex.h"
#include "tests/support/flush_deletes.h"

namespace {

void PressAt(QWidget* widget, int x) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 16), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

TEST(BigStarFormExTest, APressChoosesTheStarsOfItsZone) {
  BigStarFormEx stars(true);
  EXPECT_EQ(stars.size(), QSize(210, 32));
  EXPECT_EQ(stars.Value(), 100);
  QSignalSpy chosen(&stars, &BigStarFormEx::SignalPercent);
  // Each pair of positions lies on both sides of a zone edge: 44 still gives one star and 45 gives
  // two. The star count is the index into values, so 45 expects values[2], which is 64.
  const int xs[] = {9, 10, 44, 45, 96, 97, 140, 141, 185, 186};
  const int expected_stars[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
  const int values[] = {0, 19, 42, 64, 85, 100};
  for (size_t i = 0; i < std::size(xs); ++i) {
    SCOPED_TRACE(xs[i]);
    PressAt(&stars, xs[i]);
    // A press that leaves the count unchanged still emits: 10 and 44 both give one star but two
    // signals.
    ASSERT_EQ(chosen.count(), static_cast<int>(i) + 1);
    EXPECT_EQ(chosen.last().at(0).toInt(), expected_stars[i]);
    EXPECT_EQ(stars.Value(), values[expected_stars[i]]);
  }
}

TEST(BigStarFormExTest, AFixedBarIgnoresPresses) {
  BigStarFormEx stars(false);
  QSignalSpy chosen(&stars, &BigStarFormEx::SignalPercent);
  PressAt(&stars, 50);
  EXPECT_EQ(chosen.count(), 0);
  EXPECT_EQ(stars.Value(), 100);
}

QString Yuan(const char* amount) {
  return QString::fromLatin1(amount) + QObject::tr("COMMON_YUAN");
}

struct BillCase {
  double real_income;
  double service_fee;
  double lesson_income;
  const char* real;
  const char* fee;
  const char* lesson;
};

// The window shows real income, fee and lesson income in that argument order.
TEST(BillFormExTest, AmountsShowWithoutSignAndTheFeeAsADeduction) {
  // Only the fee carries a minus, whichever sign it comes in with: 24 shows as -24.00 and -3 as
  // -3.00, while a fee of zero has no sign and an income of -12.5 shows as 12.50.
  const BillCase cases[] = {
      {96, 24, 120, "96.00", "-24.00", "120.00"},
      {96, 0, 96, "96.00", "0.00", "96.00"},
      {-12.5, -3, -15.5, "12.50", "-3.00", "15.50"},
  };
  for (const BillCase& c : cases) {
    SCOPED_TRACE(c.fee);
    ShowBillForm(c.real_income, c.service_fee, c.lesson_income);
    BillFormEx* bill = GetBillForm();
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->size(), QSize(380, 376));
    EXPECT_EQ(bill->HeadlineAmount()->text(), Yuan(c.real));
    EXPECT_EQ(bill->RealIncomeAmount()->text(), Yuan(c.real));
    EXPECT_EQ(bill->ServiceFeeAmount()->text(), Yuan(c.fee));
    EXPECT_EQ(bill->LessonIncomeAmount()->text(), Yuan(c.lesson));
    bill->OkButton()->click();
    FlushDeletes();
    EXPECT_EQ(GetBillForm(), nullptr);
  }
}

TEST(BillFormExTest, ASecondShowRaisesTheOpenWindowWithItsAmounts) {
  ShowBillForm(96, 24, 120);
  QPointer<BillFormEx> first = GetBillForm();
  ShowBillForm(1, 2, 3);
  EXPECT_EQ(GetBillForm(), first.data());
  // The amounts of the second call are dropped while the window is open.
  EXPECT_EQ(first->HeadlineAmount()->text(), Yuan("96.00"));
  first->CloseButton()->click();
  FlushDeletes();
  EXPECT_TRUE(first.isNull());
  ShowBillForm(1, 2, 3);
  ASSERT_NE(GetBillForm(), nullptr);
  EXPECT_EQ(GetBillForm()->HeadlineAmount()->text(), Yuan("1.00"));
  GetBillForm()->close();
  FlushDeletes();
}

}  // namespace
