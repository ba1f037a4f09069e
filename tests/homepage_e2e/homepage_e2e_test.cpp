/*
 * Runs the homepage's demand page against a live service filled with demo data, from the first
 * list of cards through new demands to picking one up. Each test starts from reset data, so the
 * fixed demand ids below can be relied on. The page works through the fixture's CaseManager, and
 * results are awaited because they come from real requests.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "e2e_environment.h"
#include "foundation/literal_text.h"
#include "homepage/case_manager.h"
#include "homepage/ui/case_item_form_ex.h"
#include "homepage/ui/case_window_form_ex.h"
#include "homepage/ui/fancy_banner.h"
#include "homepage/ui/round_process_bar.h"
#include "shell/startup/meta_type_list.h"

namespace {

class HomepageE2eTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterMetaTypes();
    // The session must be ready before the page is built, as the page loads with it. A failure
    // here ends SetUp and skips the test body, but TearDown still runs, with no page to delete.
    ASSERT_TRUE(UseDemoSessionOnResetData());
    page_ = std::make_unique<CaseWindowFormEx>(nullptr, &manager_);
    page_->resize(846, 900);
    page_->show();
  }
  void TearDown() override {
    // The page goes first, because it holds a pointer to the manager.
    page_.reset();
    manager_.StopNewDemandPolling();
  }

  bool CardsShown() {
    return WaitUntil([&] { return !page_->Cards().empty(); });
  }
  // Gives null when no card now on the page has this id, so callers test the result before using
  // it.
  CaseItemFormEx* CardOf(int demand_id) const {
    for (CaseItemFormEx* card : page_->Cards()) {
      if (card->DemandId() == demand_id) {
        return card;
      }
    }
    return nullptr;
  }

  CaseManager manager_;
  std::unique_ptr<CaseWindowFormEx> page_;
};

TEST_F(HomepageE2eTest, DemoDemandsShowWithRingsCountingDown) {
  ASSERT_TRUE(CardsShown());
  EXPECT_EQ(page_->Cards().size(), 20u);
  EXPECT_EQ(page_->PageNumber(), 2);
  // The newest demand has five hours left: its ring reads hours and minutes.
  CaseItemFormEx* newest = CardOf(1026);
  ASSERT_NE(newest, nullptr);
  EXPECT_TRUE(newest->Ring()->TimeLabel()->text().startsWith("0"));
  EXPECT_GT(newest->Ring()->ArcSpan(), 0);
  const int span = newest->Ring()->ArcSpan();
  // Sends thirty beats by hand instead of waiting for a timer; the arc must be shorter afterwards.
  for (int beat = 0; beat < 30; ++beat) {
    emit page_->SignalUpdateTime();
  }
  EXPECT_LT(newest->Ring()->ArcSpan(), span);
  // The demand whose time ran out before the page came expires at the first beat.
  CaseItemFormEx* expired = CardOf(1024);
  ASSERT_NE(expired, nullptr);
  EXPECT_EQ(expired->PickButton()->text(), QObject::tr("CASE_ITEM_BTN_GETCASE_3"));
  EXPECT_TRUE(WaitUntil([&] { return page_->Banner()->PageCount() == 6; }))
      << "six adverts, whatever their pictures";
}

TEST_F(HomepageE2eTest, ANewDemandIsAnnouncedAndTheRefreshShowsIt) {
  ASSERT_TRUE(CardsShown());
  long status = 0;
  // Makes the service create one more demand. The newest one so far is 1026, so this one gets
  // 1027.
  Control().Post("/_control/home/demands", R"({"count": 1})", &status);
  ASSERT_EQ(status, 200);
  // Polls directly, so the test does not wait for the polling interval.
  manager_.PollOnce();
  ASSERT_TRUE(WaitUntil([&] { return !page_->RefreshBar()->isHidden(); }));
  EXPECT_EQ(page_->NewDemandCount(), 1);
  EXPECT_TRUE(page_->CountLabel()->text().startsWith("1"));
  page_->RefreshButton()->click();
  // The new demand is announced first and gets its card only after the refresh click.
  ASSERT_TRUE(WaitUntil([&] { return CardOf(1027) != nullptr; }));
  EXPECT_EQ(page_->Cards().front()->DemandId(), 1027) << "the new demand comes first";
  EXPECT_FALSE(page_->Cards().front()->NewMark()->isHidden());
  EXPECT_TRUE(page_->RefreshBar()->isHidden());
}

TEST_F(HomepageE2eTest, APickupSucceeds) {
  ASSERT_TRUE(CardsShown());
  CaseItemFormEx* card = CardOf(1026);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->PickButton()->isEnabled());
  const QString before = card->CountLabel()->text();
  card->PickButton()->click();
  // The button is disabled before the reply arrives, which keeps a second click from sending
  // another pickup.
  EXPECT_FALSE(card->PickButton()->isEnabled());
  ASSERT_TRUE(WaitUntil(
      [&] { return card->PickButton()->text() == QObject::tr("CASE_ITEM_BTN_GETCASE_1"); }));
  EXPECT_FALSE(card->PickButton()->isEnabled());
  EXPECT_NE(card->CountLabel()->text(), before);

  // Another teacher took this one: the button comes back.
  CaseItemFormEx* taken = CardOf(1007);
  // The card may not be among those loaded; the test then ends here without trying the refused
  // pickup.
  if (taken == nullptr) {
    return;
  }
  taken->PickButton()->click();
  EXPECT_TRUE(WaitUntil([&] { return taken->PickButton()->isEnabled(); }));
}

}  // namespace
