/*
 * Runs the settings page against a live demo service and compares what the page shows with what
 * the service reports. Replies arrive asynchronously, so the helpers wait for a visible result
 * before anything is checked. Control() both sets how the service answers and reads its state,
 * which shows that a switch really reached it or was refused.
 */
#include <QButtonGroup>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <json/value.h>

#include "e2e_environment.h"
#include "foundation/cache_settings.h"
#include "foundation/literal_text.h"
#include "settings/channel_line_manager.h"
#include "shell/startup/meta_type_list.h"
#include "settings/ui/channel_line_widget.h"
#include "settings/ui/main_setting_form_ex.h"
#include "tests/settings_pages/settings_pop_ups.h"
#include "tests/support/fresh_data_home.h"
#include "ui_kit/u_slider.h"

namespace {

class SettingsPageE2eTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The lines cross from the UI-helper thread as the program's own types.
    RegisterMetaTypes();
    ASSERT_TRUE(UseDemoSessionOnResetData());
  }
  void TearDown() override { CloseSettingsPopUps(); }

  // The page as the main window builds it, once its lines have come.
  void OpenPage() {
    page_ = std::make_unique<MainSettingFormEx>(nullptr);
    // The overlays appear with the lines, so their presence marks the list as arrived.
    ASSERT_TRUE(WaitUntil([this] { return !Lines()->Overlays().empty(); }));
  }
  ChannelLineWidget* Lines() const { return page_->LineWidget(); }
  QString CheckedName() const {
    QAbstractButton* checked = Lines()->Buttons()->checkedButton();
    return checked != nullptr ? checked->text() : QString();
  }
  // Picks line position, confirms and waits for the service's answer.
  QString Switch(int position) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the confirmation can be looked up on the
    // next line.
    QCoreApplication::sendEvent(Lines()->Overlays().at(position), &press);
    std::vector<ConfirmationPopUpForm*> open = OpenSettingsPopUps();
    // The ASSERT macros need a void function, so the empty case is handled by the explicit return
    // below.
    EXPECT_EQ(open.size(), 1u);
    if (open.empty()) {
      return QString();
    }
    open[0]->SlotBtnRightClicked();
    // Clears away the confirmed pop-up, so the wait below is not satisfied by it instead of the
    // one announcing the outcome.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(WaitUntil([] { return !OpenSettingsPopUps().empty(); }));
    open = OpenSettingsPopUps();
    const QString outcome = open.empty() ? QString() : open[0]->ContentLabel()->text();
    CloseSettingsPopUps();
    return outcome;
  }
  // Asks the service rather than the page, so a page that merely looks switched would be caught.
  std::vector<std::string> InUse() const {
    std::vector<std::string> channels;
    const Json::Value state = Control().GetJson("/_control/settings/state");
    for (const Json::Value& line : state["lines"]) {
      if (line["status"].asInt() == 1) {
        channels.push_back(line["channel"].asString());
      }
    }
    return channels;
  }

  std::unique_ptr<MainSettingFormEx> page_;
};

}  // namespace

TEST_F(SettingsPageE2eTest, ListsTheServicesLinesAndSwitchesOne) {
  OpenPage();
  EXPECT_EQ(Lines()->Overlays().size(), 4u);
  EXPECT_EQ(CheckedName(), QString::fromUtf8("电信线路"));
  EXPECT_EQ(page_->NetSelectPanel()->height(), 240);
  EXPECT_EQ(Switch(1), GetLiteralText("switch_success"));
  EXPECT_EQ(CheckedName(), QString::fromUtf8("联通线路"));
  EXPECT_EQ(InUse(), std::vector<std::string>{"cu-bj-02"});
  const Json::Value switches = Control().GetJson("/_control/settings/state")["switches"];
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_EQ(switches[0]["recommend"].asString(), "false");
}

TEST_F(SettingsPageE2eTest, RefusedSwitchKeepsTheLineInUse) {
  OpenPage();
  // Sent after the page has its lines, so it affects the switch and not the list.
  Control().Post("/_control/settings/channels", R"({"switch": "fail"})");
  EXPECT_EQ(Switch(2), QString::fromUtf8("线路切换失败，请稍后重试"));
  EXPECT_EQ(CheckedName(), QString::fromUtf8("电信线路"));
  EXPECT_EQ(Lines()->CurrentIndex(), 0);
  EXPECT_EQ(InUse(), std::vector<std::string>{"ct-sh-01"});
}

TEST_F(SettingsPageE2eTest, RepliesWithoutALineListBuildNoItems) {
  for (const char* mode : {R"({"list": "object"})", R"({"list": "fail"})"}) {
    SCOPED_TRACE(mode);
    Control().Post("/_control/settings/channels", mode);
    // Created before the page, because the page asks for the list as it is built and a later
    // listener could miss the signal.
    SignalWaiter listed(ChannelLineManager::GetInstance(), &ChannelLineManager::SignalGetChannelList);
    page_ = std::make_unique<MainSettingFormEx>(nullptr);
    ASSERT_TRUE(listed.Wait());
    // Gives queued deliveries to the page a chance to run; otherwise the checks for no items could
    // pass too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Lines()->Overlays().empty());
    EXPECT_EQ(page_->NetSelectPanel()->height(), 100);
    CloseSettingsPopUps();
  }
}

TEST_F(SettingsPageE2eTest, CacheSettingsAreKeptForTheNextPage) {
  OpenPage();
  page_->CacheSlider()->setValue(75);
  page_->PeriodButtons()->button(2)->click();
  // Destroying the page leaves the stored settings as the one source for the next: step 75 is 75 *
  // 0.06 = 4.5 GB, and button 2 is 7 days.
  page_.reset();
  OpenPage();
  EXPECT_DOUBLE_EQ(GetCacheMaximumSize(), 4.5);
  EXPECT_EQ(GetCacheCleaningFrequency(), 7);
  EXPECT_EQ(page_->CacheMaximumLabel()->text(), "4.5/6G");
  EXPECT_EQ(page_->PeriodButtons()->checkedId(), 2);
}
