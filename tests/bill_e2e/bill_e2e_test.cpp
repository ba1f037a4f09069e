/*
 * Runs the bill page against a service with demo data and checks what arrives in its list and
 * windows. Each test starts from reset data, calls Reload and waits until the page is idle at an
 * expected offset before reading entries. Paging, filtering by month and opening a class course
 * window then build on that loaded list.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>

#include "bill/bill_manager.h"
#include "bill/ui/basic_bill_info_form_ex.h"
#include "bill/ui/bill_list_entry.h"
#include "bill/ui/bill_main_form_ex.h"
#include "bill/ui/bill_windows.h"
#include "bill/ui/class_course_bill_form_ex.h"
#include "bill/ui/exclusive_bill_widget.h"
#include "bill/ui/student_item_form_ex.h"
#include "e2e_environment.h"
#include "foundation/time_fields.h"
#include "foundation/time_value.h"
#include "shell/startup/meta_type_list.h"
#include "ui_kit/u_combo_box.h"
#include "ui_kit/windowed_row_list.h"

namespace {

using Kind = BillListEntry::Kind;

class BillE2eTest : public ::testing::Test {
protected:
  // A failed assertion here makes gtest skip the test body, so no test runs without its session.
  void SetUp() override {
    RegisterMetaTypes();
    ASSERT_TRUE(UseDemoSessionOnResetData());
    page.resize(830, 700);
    page.show();
  }

  // The list mixes month bars and bills as entries of one sequence, so each kind has to be counted
  // apart.
  size_t Count(Kind kind) const {
    size_t count = 0;
    for (size_t i = 0; i < page.List()->EntryCount(); ++i) {
      count += page.ListEntryAt(i)->GetKind() == kind ? 1 : 0;
    }
    return count;
  }
  bool LoadedWithin(int offset) {
    // Both conditions are needed: an idle page may not have started loading yet, and the offset
    // tells which load has finished. The match is exact, so a page that loads more than expected
    // times out.
    return WaitUntil([&] { return !page.IsBusy() && page.Offset() == offset; });
  }

  // Built with the fixture, so before SetUp registers the meta types and opens the session.
  BillMainFormEx page;
};

TEST_F(BillE2eTest, PageShowsBalancesAndBillsByMonthThenMoreThenAMonth) {
  page.Reload();
  ASSERT_TRUE(LoadedWithin(30));
  EXPECT_TRUE(WaitUntil([&] {
    return page.BasicPanel()->BalanceLabel()->text().startsWith("3268.45") &&
           page.ExclusivePanel()->BalanceLabel()->text().startsWith("1520.30");
  }));
  // Eight bills a month: thirty bills fall under four or five month bars.
  EXPECT_EQ(Count(Kind::kBill), 30u);
  // With six to eight bills in the newest month, thirty bills end in the fourth month; with five,
  // 5 + 8 + 8 + 8 = 29 and a fifth bar is needed.
  EXPECT_GE(Count(Kind::kMonthBar), 4u);
  EXPECT_TRUE(page.ListEntryAt(0)->hasIncome);
  EXPECT_FALSE(page.HistoryIncomeLabel()->text().contains("--"));

  QScrollBar* bar = page.List()->verticalScrollBar();
  // The rows must be laid out before the maximum is read, or the bar's range would not cover them.
  // Reaching the bottom loads the next twenty bills, 30 + 20 = 50.
  page.List()->LayOut();
  bar->setValue(bar->maximum());
  ASSERT_TRUE(LoadedWithin(50));
  EXPECT_EQ(Count(Kind::kBill), 50u);

  // The month before this one holds eight bills.
  page.YearCombo()->setCurrentIndex(page.YearCombo()->count() - 1);
  const int month_index = page.MonthCombo()->currentIndex();
  // In January the month before is December of the previous year: the second to last year entry
  // and month index 11.
  if (month_index == 0) {
    page.YearCombo()->setCurrentIndex(page.YearCombo()->count() - 2);
    page.MonthCombo()->setCurrentIndex(11);
  } else {
    page.MonthCombo()->setCurrentIndex(month_index - 1);
  }
  page.SlotGetBillByMonth();
  // The offset starts again at 8 instead of growing from 50, since the month's bills replace the
  // list.
  ASSERT_TRUE(LoadedWithin(8));
  EXPECT_EQ(Count(Kind::kMonthBar), 1u);
  EXPECT_EQ(Count(Kind::kBill), 8u);
  page.List()->LayOut();
  EXPECT_EQ(page.ListEntryAt(0)->month, page.MonthCombo()->currentData().toInt());
}

TEST_F(BillE2eTest, ClassCourseBillWindowShowsItsStudents) {
  page.Reload();
  ASSERT_TRUE(LoadedWithin(30));
  int64_t trade = 0;
  for (size_t i = 0; i < page.List()->EntryCount() && trade == 0; ++i) {
    const BillListEntry* entry = page.ListEntryAt(i);
    if (entry->GetKind() == Kind::kBill && entry->bill.courseType == "class-course") {
      trade = entry->bill.recordId;
    }
  }
  // Fails when no class course bill was found, as trade is then 0, and also makes sure that the id
  // needs more than 32 bits.
  ASSERT_GT(trade, int64_t{1} << 32);
  ShowClassCourseBillForm(trade);
  ClassCourseBillFormEx* window = GetClassCourseBillForm(trade);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return window->StudentRows().size() == 3; }));
  EXPECT_EQ(window->TotalTimeLabel()->text(), "90" + QObject::tr("COMMON_MINUTES"));
  EXPECT_FALSE(window->StudentRows()[0]->NameLabel()->text().isEmpty());
  delete window;
}

}  // namespace
