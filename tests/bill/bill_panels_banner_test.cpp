/*
 * Checks the two balance panels and the banner above the bills without real time passing. The
 * panels get a test clock, and each figure shown while counting up is collected; the banner's
 * animations are moved by setting their current time, so each phase ends at once and starts the
 * next. Answers go directly into the panels' and the banner's slots, and the recorder only shows
 * whether a request went out. Links go to a replaced opener that notes them down.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>

#include "bill/ui/banner_button.h"
#include "bill/ui/basic_bill_info_form_ex.h"
#include "bill/ui/bill_banner.h"
#include "bill/ui/exclusive_bill_widget.h"
#include "foundation/app_config.h"
#include "foundation/widgets/text_measure.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_delay_timer.h"
#include "ui_kit/msg_box.h"

namespace {

// Runs the panel's count-up on a test clock and collects the figures shown.
std::vector<QString> CountUp(BalancePanel& panel, const BillBasicInfo& info, int ticks) {
  // The panel takes over the timer, so a plain pointer is kept to move its clock afterwards.
  auto timer = std::make_unique<TestDelayTimer>();
  TestDelayTimer* clock = timer.get();
  panel.SetCountUpTimer(std::move(timer));
  std::vector<QString> shown;
  QObject::connect(&panel, &BalancePanel::SignalSetLbBalanceVal,
                   [&] { shown.push_back(panel.BalanceLabel()->text()); });
  panel.SlotShowTeaBalance(0, u"", info);
  // Puts what the label shows right after the slot call at the front. The entries behind it are
  // the figures announced by the signal, in order.
  shown.insert(shown.begin(), panel.BalanceLabel()->text());
  for (int i = 0; i < ticks; ++i) {
    // Each tick moves the clock on by 25, in two parts.
    clock->Advance(24);
    clock->Advance(1);
  }
  return shown;
}

QString Yuan(const char* figure) { return QString(figure) + QObject::tr("COMMON_YUAN"); }

TEST(BalancePanels, GeneralBalanceCountsUpInTwentySteps) {
  BasicBillInfoFormEx panel;
  BillBasicInfo info;
  info.balance = 1234.5;
  info.balanceTips = u"周二结算";
  const std::vector<QString> shown = CountUp(panel, info, 40);
  // 23 figures: the final amount at once, 0.00 as the start, twenty steps, and the exact amount
  // once more. Forty ticks are twice what is needed, so the count also shows that it stops.
  ASSERT_EQ(shown.size(), 23u);
  EXPECT_EQ(shown[0], Yuan("1234.50"));
  EXPECT_EQ(shown[1], Yuan("0.00"));
  // One step is 1234.5 / 20 = 61.725, shown as 61.73. Entry 11 follows ten steps, 617.25, and
  // entry 21 all twenty.
  EXPECT_EQ(shown[2], Yuan("61.73"));
  EXPECT_EQ(shown[11], Yuan("617.25"));
  EXPECT_EQ(shown[21], Yuan("1234.50"));
  EXPECT_EQ(shown.back(), Yuan("1234.50"));
  // The tip text was sent, but it is only shown when showTips is set.
  EXPECT_EQ(panel.NoteLabel()->text(), "");
  info.showTips = true;
  panel.SlotShowTeaBalance(0, u"", info);
  EXPECT_EQ(panel.NoteLabel()->text(), "周二结算");
}

TEST(BalancePanels, ZeroAndNegativeShowOnce) {
  for (const double balance : {0.0, -5.0}) {
    BasicBillInfoFormEx panel;
    BillBasicInfo info;
    info.balance = balance;
    const std::vector<QString> shown = CountUp(panel, info, 5);
    // One entry from the label and one from the signal: without a positive amount nothing is
    // counted up.
    ASSERT_EQ(shown.size(), 2u) << balance;
    EXPECT_EQ(shown[1], Yuan(balance == 0 ? "0.00" : "-5.00"));
  }
}

TEST(BalancePanels, ExclusiveButtonOnlyForANonZeroTotal) {
  // A total as small as 0.0000005 counts as zero, while a negative one does get the button.
  const struct {
    double total;
    bool button;
  } cases[] = {{0.0000005, false}, {0.01, true}, {0, false}, {-3, true}};
  for (const auto& c : cases) {
    ExclusiveBillWidget panel;
    BillBasicInfo info;
    info.totalRelBalance = c.total;
    CountUp(panel, info, 30);
    // The panel itself is never shown, so isVisible would be false either way; isVisibleTo asks
    // whether the child would appear along with its panel. The space label shows whenever the
    // button doesn't.
    EXPECT_EQ(panel.ActionButton()->isVisibleTo(&panel), c.button) << c.total;
    EXPECT_EQ(panel.SpaceLabel()->isVisibleTo(&panel), !c.button) << c.total;
  }
}

// A failed balance, before or after one arrived, must not read as a zero
// balance: the panels keep what they show.
TEST(BalancePanels, FailedBalanceKeepsWhatIsShown) {
  for (const int code : {500, 4011, -1}) {
    SCOPED_TRACE(code);
    BasicBillInfoFormEx general;
    ExclusiveBillWidget exclusive;
    general.SlotShowTeaBalance(code, u"failed", BillBasicInfo());
    exclusive.SlotShowTeaBalance(code, u"failed", BillBasicInfo());
    // Before the first good balance the panels show dashes, and a failure leaves them there. The
    // record passed along is a default one and must not be displayed.
    EXPECT_EQ(general.BalanceLabel()->text(), "--元");
    EXPECT_EQ(exclusive.BalanceLabel()->text(), "--元");
    EXPECT_TRUE(exclusive.ActionButton()->isVisibleTo(&exclusive));

    BillBasicInfo info;
    info.balance = 88;
    info.totalRelBalance = 12.5;
    info.showTips = true;
    info.balanceTips = u"周二结算";
    for (BalancePanel* panel : {static_cast<BalancePanel*>(&general),
                                static_cast<BalancePanel*>(&exclusive)}) {
      auto timer = std::make_unique<TestDelayTimer>();
      TestDelayTimer* clock = timer.get();
      panel->SetCountUpTimer(std::move(timer));
      panel->SlotShowTeaBalance(0, u"", info);
      // Thirty ticks go beyond the twenty steps, so both panels have reached their final figure
      // before the next failure.
      for (int i = 0; i < 30; ++i) {
        clock->Advance(25);
      }
    }
    general.SlotShowTeaBalance(code, u"failed", BillBasicInfo());
    exclusive.SlotShowTeaBalance(code, u"failed", BillBasicInfo());
    EXPECT_EQ(general.BalanceLabel()->text(), Yuan("88.00"));
    EXPECT_EQ(general.NoteLabel()->text(), "周二结算");
    EXPECT_EQ(exclusive.BalanceLabel()->text(), Yuan("12.50"));
    EXPECT_TRUE(exclusive.ActionButton()->isVisibleTo(&exclusive));
    // Closes message boxes that are still open, so that none is carried into the next error code.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<MsgBox*>(widget) != nullptr) {
        widget->close();
      }
    }
  }
}

// Sets the service address, port included, that links are compared with, and records links in
// opened instead of opening them. RequestRecorder comes first among the members, so it is there
// before the banner and until after it.
class BillBannerTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterMetaTypes();
    AppConfig::SetHost("API_HOST_TEST_BANNER", "https://svc.test:8443");
    banner.SetLinkOpener([this](const std::string& link) { opened.push_back(link); });
  }

  static BillBannerInfo Note(const std::u16string& content, const std::string& link = {}) {
    BillBannerInfo note;
    note.content = content;
    note.link = link;
    return note;
  }
  // Works out the expected text width from what a button shows: its number from 1, the mark "、"
  // and the note. The number is a single character, so this holds for the first nine notes only.
  static int ButtonWidth(int index, const std::u16string& content) {
    QString text;
    return MeasureTextWidth(std::u16string(1, char16_t(u'1' + index)) + u"、" + content, text, 0,
                            14, false);
  }
  std::vector<BannerButton*> Buttons(QWidget* strip) {
    std::vector<BannerButton*> buttons;
    for (BannerButton* button : strip->findChildren<BannerButton*>()) {
      buttons.push_back(button);
    }
    return buttons;
  }

  RequestRecorder recorder;
  BillBanner banner;
  std::vector<std::string> opened;
};

TEST_F(BillBannerTest, ShortNotesStandStillLongOnesLoopInTwoPhases) {
  banner.Reload();
  banner.Reload();
  // The second Reload sent nothing because the first was still unanswered; once an answer has
  // arrived, Reload may ask again.
  EXPECT_EQ(recorder.Count(), 1u);
  banner.SlotGetBannerEnd(0, u"", {Note(u"短通知")});
  EXPECT_FALSE(banner.isHidden());
  EXPECT_EQ(banner.FirstStrip()->width(), ButtonWidth(0, u"短通知") + 34 + 40);
  EXPECT_TRUE(banner.SecondStrip()->isHidden());
  EXPECT_EQ(banner.FirstOutAnimation()->state(), QAbstractAnimation::Stopped);

  banner.Reload();
  const std::u16string long_text(60, u'长');
  banner.SlotGetBannerEnd(0, u"", {Note(long_text), Note(u"二")});
  // Both strips are as wide as all their buttons and margins together, and the margins of the
  // first note differ from those of the later ones.
  const int width = ButtonWidth(0, long_text) + 34 + 40 + ButtonWidth(1, u"二") + 16 + 40;
  ASSERT_EQ(banner.FirstStrip()->width(), width);
  ASSERT_GT(width, BillBanner::kVisibleWidth);
  EXPECT_EQ(banner.SecondStrip()->width(), width);
  EXPECT_EQ(banner.FirstStrip()->findChildren<QLabel*>("lb_bill_speaker_icon").size(), 1);
  EXPECT_EQ(banner.SecondStrip()->findChildren<QLabel*>("lb_bill_speaker_icon").size(), 1);
  EXPECT_EQ(Buttons(banner.FirstStrip()).size(), 2u);

  QPropertyAnimation* out = banner.FirstOutAnimation();
  ASSERT_EQ(out->state(), QAbstractAnimation::Running);
  // The first phase ends when the strip's right edge meets the right edge of the visible part. It
  // takes 30 ms a pixel, so its length depends on how much of the strip is hidden.
  EXPECT_EQ(out->endValue().toPoint(), QPoint(BillBanner::kVisibleWidth - width, 0));
  EXPECT_EQ(out->duration(), (width - BillBanner::kVisibleWidth) * 30);
  // Half the time gives half the way, so the strip moves at an even speed.
  out->setCurrentTime(out->duration() / 2);
  EXPECT_EQ(banner.FirstStrip()->x(), (BillBanner::kVisibleWidth - width) / 2);

  // Going to the end finishes the first phase, which starts the second: the first strip leaves to
  // the left while its copy comes in from the right.
  out->setCurrentTime(out->duration());
  QPropertyAnimation* leave = banner.FirstLeaveAnimation();
  QPropertyAnimation* enter = banner.SecondEnterAnimation();
  ASSERT_EQ(leave->state(), QAbstractAnimation::Running);
  ASSERT_EQ(enter->state(), QAbstractAnimation::Running);
  EXPECT_EQ(leave->endValue().toPoint(), QPoint(-width, 0));
  // The way from kVisibleWidth - width to -width is one visible width, 760 pixels, so 760 * 30 =
  // 22800 ms at the same speed as before.
  EXPECT_EQ(leave->duration(), 760 * 30);
  EXPECT_EQ(enter->startValue().toPoint(), QPoint(760, 0));

  // Hovering pauses what runs, leaving resumes exactly that.
  QEvent enter_event(QEvent::Enter);
  QApplication::sendEvent(&banner, &enter_event);
  EXPECT_EQ(leave->state(), QAbstractAnimation::Paused);
  EXPECT_EQ(enter->state(), QAbstractAnimation::Paused);
  EXPECT_EQ(out->state(), QAbstractAnimation::Stopped);
  QEvent leave_event(QEvent::Leave);
  QApplication::sendEvent(&banner, &leave_event);
  EXPECT_EQ(leave->state(), QAbstractAnimation::Running);
  EXPECT_EQ(out->state(), QAbstractAnimation::Stopped);

  // The next round waits for both animations. When only the leaving one is done nothing starts;
  // when the entering one ends too, the strips go back to 0 and 760 and the first phase runs
  // again.
  leave->setCurrentTime(leave->duration());
  EXPECT_EQ(out->state(), QAbstractAnimation::Stopped);
  enter->setCurrentTime(enter->duration());
  EXPECT_EQ(out->state(), QAbstractAnimation::Running);
  EXPECT_EQ(banner.FirstStrip()->pos(), QPoint(0, 0));
  EXPECT_EQ(banner.SecondStrip()->pos(), QPoint(760, 0));

  banner.CloseButton()->click();
  EXPECT_TRUE(banner.isHidden());
  EXPECT_EQ(out->state(), QAbstractAnimation::Stopped);
}

TEST_F(BillBannerTest, EmptyListHidesAndFailureKeepsTheBanner) {
  banner.show();
  banner.Reload();
  banner.SlotGetBannerEnd(0, u"", {Note(u"一")});
  banner.Reload();
  // The answer has an empty list as well, but with an error code, so the earlier note stays. Only
  // a successful empty list hides the banner.
  banner.SlotGetBannerEnd(500, u"失败", {});
  EXPECT_FALSE(banner.isHidden());
  banner.Reload();
  banner.SlotGetBannerEnd(0, u"", {});
  EXPECT_TRUE(banner.isHidden());
}

TEST_F(BillBannerTest, OnlyServiceHttpsLinksOpen) {
  // Only the first link matches the service in scheme, host and port. The fifth names the right
  // host but no port, which means 443 for https and not 8443.
  const std::string links[] = {
      "https://svc.test:8443/pages/advert.html",
      "http://svc.test:8443/pages/advert.html",
      "javascript:alert(1)",
      "https://evil.test/pages/advert.html",
      "https://svc.test/pages/advert.html",
      "file:///etc/passwd",
      "",
  };
  std::vector<BillBannerInfo> notes;
  for (const std::string& link : links) {
    notes.push_back(Note(u"通知", link));
  }
  banner.Reload();
  banner.SlotGetBannerEnd(0, u"", notes);
  // Clicks the button of each note in the first strip; the rejected links must leave no trace in
  // opened.
  for (BannerButton* button : Buttons(banner.FirstStrip())) {
    button->click();
  }
  EXPECT_EQ(opened, std::vector<std::string>{links[0]});
}

}  // namespace
