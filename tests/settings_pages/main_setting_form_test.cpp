/*
 * Checks the main settings page: cache limits and cleaning dates, the confirmation before
 * clearing, the network lines, and the hooks through which the main window shows and leaves it.
 * Creating the page already has effects, since it stores settings and sends the request for the
 * lines, so tests prepare stored values first and open afterwards. The clock is fixed, which makes
 * dates exact, and requests stay in a recorder until a test answers them by hand.
 */
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <json/value.h>

#include "foundation/cache_cleaner.h"
#include "foundation/cache_settings.h"
#include "foundation/global_setting.h"
#include "foundation/literal_text.h"
#include "settings/ui/channel_line_widget.h"
#include "settings/ui/main_device_setting_form_ex.h"
#include "settings/ui/main_setting_form_ex.h"
#include "settings/ui/setting_page_slot.h"
#include "tests/settings_pages/settings_pop_ups.h"
#include "tests/support/request_recorder.h"
#include "tests/support/fresh_data_home.h"
#include "tests/ui_kit/open_boxes.h"
#include "ui_kit/u_slider.h"

namespace {

// In seconds, like the day below: a date three days ahead is 1700000000 + 3 * 86400 = 1700259200.
constexpr int64_t kSettingsNow = 1700000000;
constexpr int64_t kSettingsDay = 86400;

class MainSettingFormTest : public ::testing::Test {
protected:
  // The settings singleton outlives the fixture, so without this clearing the values stored by one
  // test would decide what the next page shows.
  void SetUp() override {
    for (const char* key :
         {"cache_cleaning_date", "cache_cleaning_frequency", "cache_maximum_size"}) {
      GlobalSetting::GetInstance()->SetString(key, "");
    }
    SetCacheCleaningClock([] { return kSettingsNow; });
  }
  void TearDown() override {
    CloseSettingsPopUps();
    SetCacheCleaningClock(nullptr);
  }

  // The new page is built before the old one is destroyed, so for a moment both exist when a test
  // opens twice.
  void Open() { page_ = std::make_unique<MainSettingFormEx>(nullptr); }
  std::string Stored(const char* key) const { return GlobalSetting::GetInstance()->GetString(key); }

  // Declared before the page so that it is created first and destroyed last, and covers requests
  // made during the page's whole life.
  RequestRecorder recorder_;
  std::unique_ptr<MainSettingFormEx> page_;
};

}  // namespace

TEST_F(MainSettingFormTest, FirstOpeningStoresThreeDaysAndThreeGigabytes) {
  Open();
  EXPECT_EQ(GetCacheCleaningFrequency(), 3);
  EXPECT_EQ(GetCacheCleaningDate(), kSettingsNow + 3 * kSettingsDay);
  EXPECT_DOUBLE_EQ(GetCacheMaximumSize(), 3.0);
  EXPECT_EQ(page_->PeriodButtons()->checkedButton()->text(), QString::fromUtf8("3天"));
  // The slider runs to 100 for 6 GB, 0.06 GB a step, so 3 GB sits at 50.
  EXPECT_EQ(page_->CacheSlider()->value(), 50);
  EXPECT_EQ(page_->CacheMaximumLabel()->text(), "3/6G");
}

// Opening the page rewrites the stored maximum in the slider's 0.06-GB steps.
TEST_F(MainSettingFormTest, StoredMaximumBySliderStep) {
  struct Case {
    const char* stored;
    int slider;
    const char* label;
    const char* stored_after;
  };
  // 2 / 0.06 is 33.3, cut to step 33 and stored as 33 * 0.06 = 1.98. 9 is held at 100 steps. 0.3
  // would be step 5, which is raised to the minimum of 10, or 0.6. 0.05 is less than one step: the
  // slider shows 0 and the stored value is left alone.
  const Case cases[] = {
      {"2.000000", 33, "1.98/6G", "1.980000"}, {"9.000000", 100, "6/6G", "6.000000"},
      {"0.050000", 0, "0", "0.050000"},        {"0.300000", 10, "0.6/6G", "0.600000"},
      {"6.000000", 100, "6/6G", "6.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    GlobalSetting::GetInstance()->SetString("cache_maximum_size", c.stored);
    Open();
    EXPECT_EQ(page_->CacheSlider()->value(), c.slider);
    EXPECT_EQ(page_->CacheMaximumLabel()->text(), c.label);
    EXPECT_EQ(Stored("cache_maximum_size"), c.stored_after);
  }
}

TEST_F(MainSettingFormTest, SliderBelowTheMinimumIsPushedBack) {
  Open();
  // Step 4 would be 0.24 GB; the page moves the slider itself to 10 while setValue is still
  // running, so no waiting is needed.
  page_->CacheSlider()->setValue(4);
  EXPECT_EQ(page_->CacheSlider()->value(), 10);
  EXPECT_EQ(page_->CacheMaximumLabel()->text(), "0.6/6G");
  EXPECT_DOUBLE_EQ(GetCacheMaximumSize(), 0.6);
  page_->CacheSlider()->setValue(75);
  EXPECT_EQ(page_->CacheMaximumLabel()->text(), "4.5/6G");
}

TEST_F(MainSettingFormTest, PeriodButtonsStoreTheirDays) {
  Open();
  // Indexed by button id: id 4 means 0 days, which makes the date equal to now, and id 5 means
  // 365.
  const int days[] = {1, 3, 7, 30, 0, 365};
  for (int id = 0; id < 6; ++id) {
    SCOPED_TRACE(id);
    page_->PeriodButtons()->button(id)->click();
    EXPECT_EQ(Stored("cache_cleaning_frequency"), std::to_string(days[id]));
    EXPECT_EQ(GetCacheCleaningDate(), kSettingsNow + days[id] * kSettingsDay);
  }
  // A second click on the checked button stores the period again from now.
  SetCacheCleaningDate(1);
  // Button 5 is still checked from the loop, and the date was just set to 1, so the expected date
  // can come from this click alone.
  page_->PeriodButtons()->button(5)->click();
  EXPECT_EQ(GetCacheCleaningDate(), kSettingsNow + 365 * kSettingsDay);
}

TEST_F(MainSettingFormTest, StoredPeriodChecksItsButtonOrNone) {
  // 14 days has no button, and QButtonGroup reports -1 when none is checked. The unusual period
  // must stay stored rather than be replaced by a default.
  const std::pair<const char*, int> cases[] = {{"1", 0}, {"0", 4}, {"365", 5}, {"14", -1}};
  for (const auto& [days, id] : cases) {
    SCOPED_TRACE(days);
    GlobalSetting::GetInstance()->SetString("cache_cleaning_date", "5");
    GlobalSetting::GetInstance()->SetString("cache_cleaning_frequency", days);
    Open();
    EXPECT_EQ(page_->PeriodButtons()->checkedId(), id);
    EXPECT_EQ(Stored("cache_cleaning_frequency"), days);
  }
}

// Confirming only makes the cleaning due; the folders go at exit.
TEST_F(MainSettingFormTest, ClearCacheMovesTheDateOnlyWhenConfirmed) {
  Open();
  // Read after opening, because opening the page is what plans the date.
  const int64_t planned = GetCacheCleaningDate();
  // Declining goes first, while the planned date is still in place; confirming overwrites it with
  // now.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    page_->ClearCacheButton()->click();
    const std::vector<ConfirmationPopUpForm*> open = OpenSettingsPopUps();
    // Stops the test when the count is wrong, as open[0] is used right after.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->TitleLabel()->text(), GetLiteralText("clear_cache"));
    EXPECT_EQ(open[0]->ContentLabel()->text(),
              QString::fromStdU16String(CacheCleaner::GetInstance().CleaningNotice()));
    confirm ? open[0]->SlotBtnRightClicked() : open[0]->SlotBtnLeftClicked();
    EXPECT_EQ(GetCacheCleaningDate(), confirm ? kSettingsNow : planned);
    // Leaves no pop-up behind, so the next pass again finds exactly one.
    CloseSettingsPopUps();
  }
}

TEST_F(MainSettingFormTest, LinesArriveAndGrowTheNetworkPanel) {
  Open();
  ASSERT_EQ(recorder_.Count(), 1u);
  EXPECT_EQ(recorder_.At(0).request.path, "/v3/common/channels");
  EXPECT_EQ(page_->NetSelectPanel()->height(), 100);
  Json::Value lines(Json::arrayValue);
  for (int i = 0; i < 4; ++i) {
    Json::Value line;
    line["name"] = "line";
    line["channel"] = "c" + std::to_string(i);
    line["status"] = i == 0 ? 1 : 0;
    lines.append(line);
  }
  recorder_.Answer(0, RequestRecorder::Success(lines));
  // Four lines add 140 to the empty height of 100, or 35 a line; the two lines of the next test
  // give 170.
  EXPECT_EQ(page_->NetSelectPanel()->height(), 240);
}

// The page is built with the main window, so a list that failed at sign-in left the
// network panel empty until the program restarted: showing the page asks again, once.
TEST_F(MainSettingFormTest, ShowingThePageAsksAgainForLinesThatFailedOnlyWhenNoneAreOnTheWay) {
  const MainWindowPage slot = SettingPageSlot();
  std::unique_ptr<QWidget> page(slot.create(nullptr));
  const auto show_page = [&slot, &page] { slot.activate(page.get(), 0, nullptr); };
  ASSERT_EQ(recorder_.Count(), 1u);
  show_page();
  // The first request is still unanswered, so showing the page must not send another.
  EXPECT_EQ(recorder_.Count(), 1u);
  recorder_.Answer(0, RequestRecorder::Failure(500));
  CloseOpenMsgBoxes();
  show_page();
  // Shown twice in a row after the failure: the first showing sends the retry, the second finds it
  // pending and adds nothing, hence two requests in total.
  show_page();
  ASSERT_EQ(recorder_.Count(), 2u);
  EXPECT_EQ(recorder_.At(1).request.path, "/v3/common/channels");
  Json::Value lines(Json::arrayValue);
  for (const char* channel : {"a", "b"}) {
    Json::Value line;
    line["name"] = "line";
    line["channel"] = channel;
    lines.append(line);
  }
  recorder_.Answer(1, RequestRecorder::Success(lines));
  show_page();
  // Once lines have arrived, showing the page no longer asks for them.
  EXPECT_EQ(recorder_.Count(), 2u);
  auto* settings = qobject_cast<MainSettingFormEx*>(page.get());
  EXPECT_EQ(settings->LineWidget()->Buttons()->buttons().size(), 2);
  EXPECT_EQ(settings->NetSelectPanel()->height(), 170);
}

// The main window's page 7: showing it starts the microphone tab afresh.
TEST_F(MainSettingFormTest, PageSlotShowsAndLeavesTheDeviceTests) {
  const MainWindowPage slot = SettingPageSlot();
  std::unique_ptr<QWidget> widget(slot.create(nullptr));
  auto* page = qobject_cast<MainSettingFormEx*>(widget.get());
  ASSERT_NE(page, nullptr);
  // Moves off the microphone tab first, so that the return to it can be credited to activate.
  page->DevicePanel()->SwitchTab(MainDeviceSettingFormEx::kTabVideo);
  slot.activate(page, 0, nullptr);
  EXPECT_EQ(page->DevicePanel()->CurrentTab(), MainDeviceSettingFormEx::kTabMicro);
  EXPECT_TRUE(page->DevicePanel()->TabButton(MainDeviceSettingFormEx::kTabMicro)->isChecked());
  slot.leave(page);
  slot.set_background_style(page, "wid_main_background");
  // findChild searches below the page and not the page itself, so the name must have been given to
  // a widget inside it.
  EXPECT_NE(page->findChild<QWidget*>("wid_main_background"), nullptr);
}
