/*
 * Checks how an evaluation score turns into a verdict band, and how one detail window presents it.
 * ShowEvaluateDetailForm hands back the same window while it is open and refills it, so a test can
 * keep the first pointer and watch later calls change it. The row tests reach that window through
 * the rows' own buttons.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "my_student/ui/evaluate_detail_form_ex.h"
#include "my_student/ui/my_stu_eva_form_ex.h"
#include "ui_kit/custom_star_form_ex.h"

namespace {

// Bands do not touch: 1 is still band 0 and 1.5 is band 1, while 1.05 and 1.1 between them give
// -1, as do negatives and scores above 5.
TEST(EvaluateVerdict, BandsLeaveTheirGaps) {
  struct Case {
    double score;
    int band;
  } const cases[] = {{-1, -1}, {0, 0},    {1, 0},    {1.05, -1}, {1.1, -1}, {1.5, 1},
                     {2, 1},   {2.1, -1}, {3, 2},    {3.1, -1},  {4, 3},    {4.1, -1},
                     {5, 4},   {5.1, -1}, {6, -1},   {-3, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(EvaluateVerdictBand(c.score), c.band) << c.score;
  }
  for (int band = 0; band <= 4; ++band) {
    EXPECT_FALSE(EvaluateVerdictText(band).isEmpty()) << band;
  }
}

class EvaluateWindow : public ::testing::Test {
protected:
  // Asking for the window is the way to get hold of it for closing; the flush then runs a posted
  // deletion now, not during the next test.
  void TearDown() override {
    if (auto* window = ShowEvaluateDetailForm(0, u"")) {
      window->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(EvaluateWindow, OneWindowRefilledUnratedCoversRatedShows) {
  EvaluateDetailFormEx* window = ShowEvaluateDetailForm(5, u"讲得很清楚");
  EXPECT_EQ(window->Verdict()->text(), EvaluateVerdictText(4));
  EXPECT_EQ(window->ScoreLabel()->text(), QString::fromUtf8("5.00分"));
  EXPECT_TRUE(window->BlankNotice()->isHidden());
  EXPECT_EQ(window->Comment()->toPlainText(), QString::fromUtf8("讲得很清楚"));

  // A score of -1 has no band, so the verdict from the 5 stays while score and comment are
  // rewritten.
  EXPECT_EQ(ShowEvaluateDetailForm(-1, u""), window);
  EXPECT_FALSE(window->BlankNotice()->isHidden());
  EXPECT_EQ(window->BlankNotice()->size(), QSize(322 - 12, 382 - 48));
  EXPECT_EQ(window->Verdict()->text(), EvaluateVerdictText(4));  // kept under the notice
  EXPECT_EQ(window->ScoreLabel()->text(), QString::fromUtf8("-1.00分"));
  EXPECT_EQ(window->Comment()->toPlainText(), QObject::tr("EVALUATE_DETAIL_TX_COMMENT"));

  ShowEvaluateDetailForm(1, u"");
  EXPECT_TRUE(window->BlankNotice()->isHidden());
  EXPECT_EQ(window->Verdict()->text(), EvaluateVerdictText(0));
}

TEST_F(EvaluateWindow, RowsOpenTheOneWindowWithTheirOwnScore) {
  MyStuEvaFormEx first;
  MyStuEvaFormEx second;
  first.SetEvaluateInfo({1, 2, 0, u"还行", u"一次函数", u"初二", u""});
  second.SetEvaluateInfo({2, -1, 1700000000, u"", u"几何", u"初二", u"数学"});
  EXPECT_EQ(first.Subject()->text(), "##");
  EXPECT_EQ(second.Subject()->text(), QString::fromUtf8("#数学#"));
  // 1700000000 is 22:13 UTC on 14 November, hence 06:13 the next day at UTC+8.
  EXPECT_EQ(second.Time()->text(), "2023/11/15 06:13");  // TZ Asia/Shanghai
  first.AppraiseButton()->click();
  second.AppraiseButton()->click();
  std::vector<EvaluateDetailFormEx*> windows;
  // The two parentless rows are top-level widgets too, so the cast picks out the detail windows.
  // The visible notice shows that the second row's -1 arrived last.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<EvaluateDetailFormEx*>(widget)) {
      windows.push_back(window);
    }
  }
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_FALSE(windows[0]->BlankNotice()->isHidden());
}

}  // namespace
