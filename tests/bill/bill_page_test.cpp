/*
 * Drives the real bill page with a fixed clock and hand-made replies, and checks the requests it
 * sends and the list it builds. Reload asks for balance, first bills and banner; an answer turns
 * into month bars and bill entries; scrolling to the end asks for the next page, and the month
 * filter starts a list of its own. The fixture keeps the recorder and the page and offers helpers
 * that count bill-list requests only, so the other requests don't shift the numbering. The last
 * test goes through the main window's page slot instead of the fixture.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>

#include "bill/bill_manager.h"
#include "bill/bill_start_up.h"
#include "bill/ui/bill_banner.h"
#include "bill/ui/bill_entrance.h"
#include "bill/ui/bill_item_form_ex.h"
#include "bill/ui/bill_list_entry.h"
#include "bill/ui/bill_main_form_ex.h"
#include "bill/ui/bill_texts.h"
#include "bill/ui/month_bar.h"
#include "foundation/literal_text.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/msg_box_texts.h"
#include "tests/support/request_recorder.h"
#include "ui_kit/u_combo_box.h"
#include "ui_kit/windowed_row_list.h"

namespace {

using Kind = BillListEntry::Kind;

// Picks the bill-list requests out from the balance and banner requests that the page sends
// through the same recorder.
constexpr char kBillsPath[] = "/trade/v1/teacher/bills";
// 2026-03-15 12:00 +08:00.
constexpr int64_t kNow = 1773547200;

// Bills one hour apart going back from the time.
Json::Value BillRows(int64_t newest, int count, int hours_apart = 1) {
  // Ids start above the 32-bit range. Row i lies i * hours_apart hours before the newest, so rows
  // run from new to old; int64_t{i} makes the whole product 64 bits wide.
  Json::Value rows(Json::arrayValue);
  for (int i = 0; i < count; ++i) {
    Json::Value row(Json::objectValue);
    row["recordId"] = Json::Int64(5000000000LL + i);
    row["execTime"] = Json::Int64(newest - int64_t{i} * 3600 * hours_apart);
    row["amount"] = 10.5;
    row["courseType"] = "online-course";
    rows.append(row);
  }
  return rows;
}

// Wraps rows in a full reply. The sums are in fen, so the page shows 1234.56 in all and 500.50 for
// March 2026; no other month gets a statistic, so its bar has no income.
ApiResult BillsReply(const Json::Value& rows) {
  Json::Value data(Json::objectValue);
  data["record"] = rows;
  data["courseTotalIncome"] = 123456;
  Json::Value march(Json::objectValue);
  march["year"] = 2026;
  march["month"] = 3;
  march["courseMonthlyIncome"] = 50050;
  data["statistic"].append(march);
  return RequestRecorder::Success(data);
}

class BillPage : public ::testing::Test {
protected:
  void SetUp() override {
    // Boxes other suites left open are theirs, not this page's.
    TakeMsgBoxTexts();
    RegisterMetaTypes();
    // The clock is replaced before any Reload, because the filter's years and months and the month
    // it asks for depend on the current time.
    page.SetNowSeconds([] { return kNow; });
    page.resize(830, 700);
    // A widget only counts as visible when its parents are shown, and the row checks below ask for
    // visible rows.
    page.show();
  }
  void TearDown() override { TakeMsgBoxTexts(); }

  // The bill-list requests in the order they were sent.
  std::vector<ApiRequest> BillRequests() const {
    std::vector<ApiRequest> requests;
    for (size_t i = 0; i < recorder.Count(); ++i) {
      if (recorder.At(i).request.path == kBillsPath) {
        requests.push_back(recorder.At(i).request);
      }
    }
    return requests;
  }
  // Turns the nth bill request, counted from 0, into its place among all recorded ones. After one
  // Reload, bill request 0 is record 1, between balance and banner. seen only grows on a matching
  // path, since the && stops earlier otherwise.
  void AnswerBills(size_t nth, const ApiResult& result) {
    size_t seen = 0;
    for (size_t i = 0; i < recorder.Count(); ++i) {
      if (recorder.At(i).request.path == kBillsPath && seen++ == nth) {
        recorder.Answer(i, result);
        return;
      }
    }
    ADD_FAILURE() << "no bill request " << nth;
  }
  std::vector<Kind> Kinds() const {
    std::vector<Kind> kinds;
    for (size_t i = 0; i < page.List()->EntryCount(); ++i) {
      kinds.push_back(page.ListEntryAt(i)->GetKind());
    }
    return kinds;
  }
  void ScrollToEnd() {
    // Lays the list out first, so that the scroll bar's maximum covers the entries just added.
    page.List()->LayOut();
    QScrollBar* bar = page.List()->verticalScrollBar();
    bar->setValue(bar->maximum());
  }
  QStringList Items(UComboBox* combo) const {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
      items << QString::number(combo->itemData(i).toInt());
    }
    return items;
  }

  // Declared before the page, so it is built earlier and destroyed later and can catch requests
  // during the page's whole life.
  RequestRecorder recorder;
  BillMainFormEx page;
};

TEST_F(BillPage, ReloadAsksBalanceThirtyBillsAndBannerThenTwentyMore) {
  page.Reload();
  ASSERT_EQ(recorder.Count(), 3u);
  EXPECT_EQ(recorder.At(0).request.path, "/account/balance/teacher");
  EXPECT_EQ(recorder.At(2).request.path, "/announce");
  ASSERT_EQ(BillRequests().size(), 1u);
  EXPECT_EQ(BillRequests()[0].params, (ApiParams{{"offset", "0"}, {"limit", "30"}}));
  EXPECT_TRUE(page.IsBusy());

  // 30 bills: twenty in March, ten in February (one exactly at midnight of 1 March).
  Json::Value rows = BillRows(kNow, 20, 24 * 0 + 1);
  // Starts one second before March and goes back two hours a row, so all ten stay on 28 February.
  Json::Value february = BillRows(BillManager::MakeMonthKey(2026, 3) - 1, 10, 2);
  for (const Json::Value& row : february) {
    rows.append(row);
  }
  // Midnight of 1 March belongs to March. The row is still a second newer than the first February
  // one, so the order from new to old holds.
  rows[19]["execTime"] = Json::Int64(BillManager::MakeMonthKey(2026, 3));
  AnswerBills(0, BillsReply(rows));
  EXPECT_EQ(BillRequests().size(), 1u);
  EXPECT_FALSE(page.IsBusy());
  EXPECT_EQ(page.Offset(), 30);
  // The list this gives: bar at 0, bills at 1 to 20, the February bar at 21, bills at 22 to 31,
  // then the blank entry at 32 and the bottom at 33.
  std::vector<Kind> expected{Kind::kMonthBar};
  expected.insert(expected.end(), 20, Kind::kBill);
  expected.push_back(Kind::kMonthBar);
  expected.insert(expected.end(), 10, Kind::kBill);
  expected.push_back(Kind::kBlank);
  expected.push_back(Kind::kBottom);
  EXPECT_EQ(Kinds(), expected);
  EXPECT_EQ(page.ListEntryAt(0)->Height(), MonthBar::kHeight);
  EXPECT_EQ(page.ListEntryAt(1)->Height(), BillItemFormEx::kHeight);
  // The blank entry stays in the list but has no height as long as there are bills.
  EXPECT_EQ(page.ListEntryAt(32)->Height(), 0);
  EXPECT_TRUE(page.ListEntryAt(0)->hasIncome);
  EXPECT_DOUBLE_EQ(page.ListEntryAt(0)->income, 500.5);
  EXPECT_FALSE(page.ListEntryAt(21)->hasIncome);
  EXPECT_EQ(page.HistoryIncomeLabel()->text(),
            GetLiteralText("total_historical_income") + "1234.56" + GetLiteralText("element"));
  // Entries are plain data; EnsureRow provides the widget for one of them so that its labels can
  // be read.
  auto* bar = qobject_cast<MonthBar*>(page.List()->EnsureRow(page.ListEntryAt(0)));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->IncomeLabel()->text(), "500.50" + GetLiteralText("element"));
  EXPECT_EQ(bar->TitleLabel()->text(),
            "2026" + GetLiteralText("year") + "3" + GetLiteralText("monthly_income"));

  ScrollToEnd();
  ScrollToEnd();
  // Reaching the end twice has asked for one more page only. It starts at offset 30, the number of
  // bills already received, and later pages ask for 20.
  ASSERT_EQ(BillRequests().size(), 2u);
  EXPECT_EQ(BillRequests()[1].params, (ApiParams{{"offset", "30"}, {"limit", "20"}}));
  // A later bill in the last bar's month joins that bar.
  AnswerBills(1, BillsReply(BillRows(BillManager::MakeMonthKey(2026, 2) + 3600, 1)));
  EXPECT_EQ(Kinds().size(), expected.size() + 1);
  EXPECT_EQ(page.Offset(), 31);

  ScrollToEnd();
  ASSERT_EQ(BillRequests().size(), 3u);
  AnswerBills(2, BillsReply(Json::Value(Json::arrayValue)));
  // An empty page means the history has ended: the bottom text says so and the offset stays at 31.
  EXPECT_EQ(page.BottomText(), GetLiteralText("list_only_shows_bills_last"));
  EXPECT_EQ(page.Offset(), 31);
}

TEST_F(BillPage, OnlyTheNewestRequestsAnswerCountsAndEndsBusy) {
  page.Reload();
  page.Reload();
  ASSERT_EQ(BillRequests().size(), 2u);
  // Answers the request that the second Reload replaced. Its five bills are dropped, and the page
  // stays busy until the newer answer comes.
  AnswerBills(0, BillsReply(BillRows(kNow, 5)));
  EXPECT_TRUE(page.IsBusy());
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::kBlank, Kind::kBottom}));
  AnswerBills(1, BillsReply(Json::Value(Json::arrayValue)));
  EXPECT_FALSE(page.IsBusy());
  // A successful but empty first list gives the blank entry its full height; after a failure it
  // stays at 0.
  EXPECT_EQ(page.ListEntryAt(0)->Height(), BillMainFormEx::kBlankHeight);
}

TEST_F(BillPage, TheMonthFilterWaitsWhileAListIsAskedFor) {
  page.Reload();
  page.SlotGetBillByMonth();
  // The filter was used while the first list was still awaited, so no second request went out.
  EXPECT_EQ(BillRequests().size(), 1u);
  AnswerBills(0, BillsReply(Json::Value(Json::arrayValue)));
  page.SlotGetBillByMonth();
  EXPECT_EQ(BillRequests().size(), 2u);
}

// March 2026 by its keys, then an empty later page says so.
TEST_F(BillPage, TheMonthFilterAsksForItsMonthAndSaysWhenItsPagesEnd) {
  page.Reload();
  AnswerBills(0, BillsReply(Json::Value(Json::arrayValue)));
  page.SlotGetBillByMonth();
  ASSERT_EQ(BillRequests().size(), 2u);
  EXPECT_TRUE(page.IsMonthMode());
  // The range runs from the start of March to the start of April, and the first page of a month is
  // already 20 bills, not 30.
  EXPECT_EQ(BillRequests()[1].params,
            (ApiParams{{"offset", "0"},
                       {"limit", "20"},
                       {"gmt_begin", std::to_string(BillManager::MakeMonthKey(2026, 3))},
                       {"gmt_end", std::to_string(BillManager::MakeMonthKey(2026, 4))}}));
  // Twenty bills ten hours apart reach back 190 hours, to 7 March, so they all lie in the month
  // asked for.
  AnswerBills(1, BillsReply(BillRows(kNow, 20, 10)));
  EXPECT_EQ(page.Offset(), 20);
  ScrollToEnd();
  ASSERT_EQ(BillRequests().size(), 3u);
  EXPECT_EQ(BillRequests()[2].params.at("offset"), "20");
  AnswerBills(2, BillsReply(Json::Value(Json::arrayValue)));
  EXPECT_EQ(page.BottomText(), GetLiteralText("stop_pulling_its_over"));
}

// The filter empties the list when it asks; a failed answer leaves it so.
TEST_F(BillPage, AFailedMonthLeavesTheListEmptyAndTheFilterFree) {
  page.Reload();
  // Loads bills first, so that the empty list further down shows that the filter cleared it.
  AnswerBills(0, BillsReply(BillRows(kNow, 5)));
  page.SlotGetBillByMonth();
  AnswerBills(1, RequestRecorder::Failure(500));
  EXPECT_FALSE(page.IsBusy());
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::kBlank, Kind::kBottom}));
  EXPECT_EQ(page.ListEntryAt(0)->Height(), 0) << "no word that there are no bills";
  EXPECT_EQ(TakeMsgBoxTexts(), std::vector<QString>{"failed"});
  page.SlotGetBillByMonth();
  EXPECT_EQ(BillRequests().size(), 3u);
}

// A first list that fails says so, claims no empty history and lets the
// teacher ask again.
TEST_F(BillPage, AFailedFirstLoadShowsTheMessageAndLetsTheTeacherAskAgain) {
  page.Reload();
  AnswerBills(0, RequestRecorder::Failure(500));
  EXPECT_FALSE(page.IsBusy());
  EXPECT_EQ(TakeMsgBoxTexts(), std::vector<QString>{"failed"});
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::kBlank, Kind::kBottom}));
  EXPECT_EQ(page.ListEntryAt(0)->Height(), 0) << "no word that there are no bills";
  EXPECT_EQ(page.Offset(), 0);
  EXPECT_TRUE(page.BottomText().isEmpty());

  page.SlotGetBillByMonth();
  ASSERT_EQ(BillRequests().size(), 2u);
  AnswerBills(1, BillsReply(BillRows(kNow, 3)));
  EXPECT_EQ(page.Offset(), 3);
  // Reload leaves the month mode: offset 0, limit 30 and no time range again.
  page.Reload();
  ASSERT_EQ(BillRequests().size(), 3u);
  EXPECT_EQ(BillRequests()[2].params, (ApiParams{{"offset", "0"}, {"limit", "30"}}));
}

TEST_F(BillPage, FilterListsNeverReachAMonthAfterNow) {
  page.Reload();
  // Years run from 2015 to the current one, 12 entries in 2026, and the current year offers only
  // months up to March.
  EXPECT_EQ(page.YearCombo()->count(), 2026 - 2015 + 1);
  EXPECT_EQ(Items(page.MonthCombo()), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(page.MonthCombo()->currentIndex(), 2);
  // Index 3 is 2018, a past year, so all twelve months appear and March stays chosen.
  page.YearCombo()->setCurrentIndex(3);
  EXPECT_EQ(page.MonthCombo()->count(), 12);
  EXPECT_EQ(page.MonthCombo()->currentIndex(), 2);
  // August 2026 is still to come, so choosing August takes 2026 off the year list, while 2018
  // stays chosen. February, chosen next, brings 2026 back.
  page.MonthCombo()->setCurrentIndex(7);
  EXPECT_EQ(page.YearCombo()->count(), 2025 - 2015 + 1);
  EXPECT_EQ(page.YearCombo()->currentIndex(), 3);
  page.MonthCombo()->setCurrentIndex(1);
  EXPECT_EQ(page.YearCombo()->count(), 2026 - 2015 + 1);
  page.YearCombo()->setCurrentIndex(11);
  EXPECT_EQ(Items(page.MonthCombo()), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(page.MonthCombo()->currentIndex(), 1);
}

TEST_F(BillPage, JanuaryOffersOnlyJanuaryThisYear) {
  // Replaces the fixture's clock with 2 January 2027, the first month's key plus one day.
  page.SetNowSeconds([] { return BillManager::MakeMonthKey(2027, 1) + 86400; });
  page.Reload();
  EXPECT_EQ(Items(page.MonthCombo()), QStringList{"1"});
  page.YearCombo()->setCurrentIndex(0);
  EXPECT_EQ(page.MonthCombo()->count(), 12);
}

TEST_F(BillPage, ThousandsOfBillsMakeRowsOnlyNearTheView) {
  page.Reload();
  AnswerBills(0, BillsReply(BillRows(kNow, 3000, 3)));
  page.List()->LayOut();
  EXPECT_EQ(page.Offset(), 3000);
  // Of more than 3000 entries only those near the view own a widget.
  EXPECT_LT(page.List()->LiveEntries().size(), 100u);
  // Rows are refilled as they scroll by: each shows its own bill.
  QScrollBar* bar = page.List()->verticalScrollBar();
  // Moves one page at a time. The scroll bar limits the value to its maximum, which ends the loop.
  while (bar->value() < bar->maximum()) {
    bar->setValue(bar->value() + bar->pageStep());
    for (const RowListEntry* live : page.List()->LiveEntries()) {
      const auto* entry = static_cast<const BillListEntry*>(live);
      if (entry->GetKind() == Kind::kBill) {
        ASSERT_EQ(static_cast<BillItemFormEx*>(entry->Row())->TimeLabel()->text(),
                  BillTexts::LocalMinuteText(entry->bill.execTime));
        ASSERT_TRUE(entry->Row()->isVisible());
      }
    }
  }
}

TEST_F(BillPage, BalancesFilterAndRowsFitThePageAreaOfTheDefaultWindow) {
  page.resize(826, 700);
  page.Reload();
  AnswerBills(0, BillsReply(BillRows(kNow, 30)));
  page.List()->LayOut();
  const int width = page.List()->viewport()->width();
  for (QWidget* child : page.List()->widget()->findChildren<QWidget*>()) {
    if (child->isVisible()) {
      // Maps each visible child into the viewport's coordinates, since its own position is
      // relative to its direct parent.
      const QRect seen(child->mapTo(page.List()->viewport(), QPoint()), child->size());
      EXPECT_LE(seen.right(), width)
          << child->metaObject()->className() << " " << child->objectName().toStdString();
    }
  }
}

TEST(BillPageSlot, ActivationReloadsAndLeavingStopsTheBanner) {
  RegisterMetaTypes();
  RequestRecorder recorder;
  StartBill();
  // A reference into the global page table, which StartBill has filled with the functions to
  // create, activate and leave the page.
  const MainWindowPage& slot = GetMainWindowPages()[kPageBill];
  ASSERT_TRUE(slot.create && slot.activate && slot.leave);
  std::unique_ptr<QWidget> page(slot.create(nullptr));
  slot.activate(page.get(), 0, nullptr);
  EXPECT_EQ(recorder.Count(), 3u);
  BillMainFormEx* form = static_cast<BillEntrance*>(page.get())->MainForm();
  Json::Value notes(Json::arrayValue);
  Json::Value note(Json::objectValue);
  // Long enough to be wider than the banner, as a note that fits would not start the animation.
  note["content"] = std::string(300, 'x');
  notes.append(note);
  recorder.Answer(2, RequestRecorder::Success(notes));
  ASSERT_EQ(form->Banner()->FirstOutAnimation()->state(), QAbstractAnimation::Running);
  slot.leave(page.get());
  EXPECT_EQ(form->Banner()->FirstOutAnimation()->state(), QAbstractAnimation::Stopped);
  // The table outlives the test, so the slot is emptied again for the tests that run after it in
  // the same process.
  GetMainWindowPages()[kPageBill] = MainWindowPage();
}

}  // namespace
